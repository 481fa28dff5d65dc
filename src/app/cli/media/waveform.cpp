// marquee waveform: every audio track of a movie decoded into waveform envelopes, printed,
// optionally written raw or drawn into a picture.
#include "app/cli/CommandRegistry.h"
#include "app/cli/MediaCommands.h"
#include "media/MovieAudioExtractor.h"
#include "media/MovieProbe.h"
#include "media/views/WaveformLayer.h"
#include "platform/AtomicFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

namespace {

const QString kName = QStringLiteral("waveform");

// Settings for one run. Width and height set the PNG's size in pixels, and --no-cache clears
// useCache.
struct Options {
    QString movie;
    QString rawPath;
    QString pngPath;
    int width = 1920;
    int height = 200;
    int segments = 0; // automatic
    bool useCache = true;
};

// The whole strip in `width` columns, both channels averaged, as PNG bytes.
QByteArray drawPng(const Options& options,
                   const std::vector<std::shared_ptr<WaveformAudioDataStore>>& stores) {
    // The image is Format_RGB32 and is painted only by the layer, so nothing else is drawn into it
    // first.
    QImage image(options.width, options.height, QImage::Format_RGB32);
    WaveformLayer layer;
    for (const auto& store : stores) {
        layer.addDataStore(store);
    }
    // The length comes from the first track's store only. With no store, or a length of zero, no
    // zoom rate is set.
    const uint32_t length = stores.empty() ? 0 : stores.front()->mTotalLength();
    if (length > 0) {
        // The zoom rate is the width divided by the envelope length, capped at 1. With 3840 values
        // and a width of 1920 it is 0.5; with 1000 values it stays 1.
        layer.setZoomRate(std::min(1.0, static_cast<double>(options.width) / length), false);
    }
    layer.setBoundsSize(options.width, options.height);
    layer.setDisplayStyle(0);
    QPainter painter(&image);
    layer.draw(painter);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The image is encoded as PNG into the byte array through the buffer, with no file written
    // here.
    image.save(&buffer, "PNG");
    return png;
}

// Every channel's envelope values, one channel after the other.
QByteArray rawValues(const std::vector<std::shared_ptr<WaveformAudioDataStore>>& stores) {
    // One byte per envelope value, in order: track after track, and within a track channel 0, then
    // 1 and so on. The bytes carry no header or separators.
    QByteArray raw;
    for (const auto& store : stores) {
        for (uint32_t c = 0; c < store->channelCount(); ++c) {
            const std::vector<uint8_t> values = store->channelData(c);
            raw.append(reinterpret_cast<const char*>(values.data()),
                       static_cast<qsizetype>(values.size()));
        }
    }
    return raw;
}

int run(const CliArguments& arguments) {
    Options options;
    options.movie = arguments.positional()[0];
    options.rawPath = arguments.value(QStringLiteral("--raw"));
    options.pngPath = arguments.value(QStringLiteral("--png"));
    options.width = arguments.count(QStringLiteral("--width"), options.width);
    options.height = arguments.count(QStringLiteral("--height"), options.height);
    options.segments = arguments.count(QStringLiteral("--segments"), options.segments);
    options.useCache = !arguments.has(QStringLiteral("--no-cache"));
    // A path that does not exist and one that exists but is not a regular file, such as a folder,
    // get different reasons.
    if (!QFileInfo(options.movie).isFile()) {
        return cliFail(kName,
                       QStringLiteral("Can not read %1: %2")
                           .arg(options.movie, QFileInfo::exists(options.movie)
                                                   ? QStringLiteral("it is not a regular file")
                                                   : QStringLiteral("No such file or directory")));
    }
    // FFmpeg's own diagnostics are not this command's output; failures are reported below.
    av_log_set_level(AV_LOG_QUIET);
    // The measured time covers probing, decoding and waiting, not the drawing or writing of
    // outputs.
    QElapsedTimer timer;
    timer.start();
    const MovieInfo movie = probeMovie(options.movie);
    if (!movie.opened) {
        return cliFail(
            kName, QStringLiteral("Can not read %1: not a movie or sound file").arg(options.movie));
    }
    if (movie.audioTracks.empty()) {
        return cliFail(kName,
                       QStringLiteral("Can not read %1: it has no sound").arg(options.movie));
    }
    // One extractor per audio track, with track numbers given as the 0-based positions in
    // movie.audioTracks.
    std::vector<std::unique_ptr<MovieAudioExtractor>> extractors;
    for (unsigned track = 0; track < movie.audioTracks.size(); ++track) {
        auto extractor = std::make_unique<MovieAudioExtractor>();
        extractor->setExtractTrackNumber(track);
        extractor->setUseCache(options.useCache);
        extractor->setSegmentCount(options.segments);
        extractor->DoStartMovieAudioExtraction(options.movie, movie);
        extractors.push_back(std::move(extractor));
    }
    // Sleeps in the event loop until every track has reported its end.
    QEventLoop loop;
    auto allFinished = [&] {
        return std::all_of(extractors.begin(), extractors.end(),
                           [](const auto& extractor) { return extractor->isFinished(); });
    };
    // Each track's finish signal quits the loop only once every extractor reports isFinished.
    for (const auto& extractor : extractors) {
        QObject::connect(extractor.get(), &MovieAudioExtractor::extractionFinished, &loop, [&] {
            if (allFinished()) {
                loop.quit();
            }
        });
    }
    // If every track finished before the connections were made, no signal would come to quit the
    // loop, so exec is skipped.
    if (!allFinished()) {
        loop.exec();
    }
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;

    std::printf("tracks: %zu\n", extractors.size());
    std::vector<std::shared_ptr<WaveformAudioDataStore>> stores;
    for (const auto& extractor : extractors) {
        // The stores are taken after the loop, once every extractor is finished.
        const auto store = extractor->mDataStore();
        stores.push_back(store);
        std::printf("track %u: channels %u, sample rate %.0f Hz, duration %.3f s, envelope %u "
                    "values per channel%s\n",
                    store->trackNumber(), store->channelCount(), store->mASBD().sampleRate,
                    store->mLength(), store->mTotalLength(),
                    extractor->isLoadedFromCache() ? " (cached)" : "");
    }
    std::printf("time: %.3f s\n", seconds);

    // Both outputs are collected first and then written together by AtomicFile::writeAll. With
    // neither --raw nor --png the list is empty, and the PNG is drawn only when it was asked for.
    std::vector<AtomicFile::Output> outputs;
    if (!options.rawPath.isEmpty()) {
        outputs.push_back({options.rawPath, rawValues(stores)});
    }
    if (!options.pngPath.isEmpty()) {
        outputs.push_back({options.pngPath, drawPng(options, stores)});
    }
    if (const Status written = AtomicFile::writeAll(outputs); !written.ok()) {
        return cliFail(kName, written);
    }
    return kExitOk;
}

const MediaCommands::Body body(kName, run);

} // namespace
