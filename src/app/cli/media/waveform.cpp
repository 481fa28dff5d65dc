// marquee waveform: every audio track of a movie decoded into waveform envelopes, printed,
// optionally written raw or drawn into a picture.
#include "app/cli/CommandRegistry.h"
#include "app/cli/MediaCommands.h"
#include "media/MovieAudioExtractor.h"
#include "media/MovieProbe.h"
#include "media/views/WaveformLayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const QString kName = QStringLiteral("waveform");

struct Options {
    QString movie;
    QString rawPath;
    QString pngPath;
    int width = 1920;
    int height = 200;
    int segments = 0; // automatic
    bool useCache = true;
};

// The whole strip in `width` columns, both channels averaged.
bool writePng(const Options& options,
              const std::vector<std::shared_ptr<WaveformAudioDataStore>>& stores) {
    QImage image(options.width, options.height, QImage::Format_RGB32);
    WaveformLayer layer;
    for (const auto& store : stores) {
        layer.addDataStore(store);
    }
    const uint32_t length = stores.empty() ? 0 : stores.front()->mTotalLength();
    if (length > 0) {
        layer.setZoomRate(std::min(1.0, static_cast<double>(options.width) / length), false);
    }
    layer.setBoundsSize(options.width, options.height);
    layer.setDisplayStyle(0);
    QPainter painter(&image);
    layer.draw(painter);
    painter.end();
    return image.save(options.pngPath, "PNG");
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
    if (!QFile::exists(options.movie)) {
        return cliFail(kName, QStringLiteral("no such file: %1").arg(options.movie));
    }
    QElapsedTimer timer;
    timer.start();
    const MovieInfo movie = probeMovie(options.movie);
    if (!movie.opened) {
        return cliFail(kName, QStringLiteral("cannot read %1").arg(options.movie));
    }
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
    for (const auto& extractor : extractors) {
        QObject::connect(extractor.get(), &MovieAudioExtractor::extractionFinished, &loop, [&] {
            if (allFinished()) {
                loop.quit();
            }
        });
    }
    if (!allFinished()) {
        loop.exec();
    }
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;

    std::printf("tracks: %zu\n", extractors.size());
    std::vector<std::shared_ptr<WaveformAudioDataStore>> stores;
    for (const auto& extractor : extractors) {
        const auto store = extractor->mDataStore();
        stores.push_back(store);
        std::printf("track %u: channels %u, sample rate %.0f Hz, duration %.3f s, envelope %u "
                    "values per channel%s\n",
                    store->trackNumber(), store->channelCount(), store->mASBD().sampleRate,
                    store->mLength(), store->mTotalLength(),
                    extractor->isLoadedFromCache() ? " (cached)" : "");
    }
    std::printf("time: %.3f s\n", seconds);

    if (!options.rawPath.isEmpty()) {
        QFile raw(options.rawPath);
        if (!raw.open(QIODevice::WriteOnly)) {
            return cliFail(kName, QStringLiteral("cannot write %1").arg(options.rawPath));
        }
        for (const auto& store : stores) {
            for (uint32_t c = 0; c < store->channelCount(); ++c) {
                const std::vector<uint8_t> values = store->channelData(c);
                raw.write(reinterpret_cast<const char*>(values.data()),
                          static_cast<qint64>(values.size()));
            }
        }
        if (!raw.flush()) {
            return cliFail(kName, QStringLiteral("cannot write %1").arg(options.rawPath));
        }
    }
    if (!options.pngPath.isEmpty() && !writePng(options, stores)) {
        return cliFail(kName, QStringLiteral("cannot write %1").arg(options.pngPath));
    }
    return kExitOk;
}

const MediaCommands::Body body(kName, run);

} // namespace
