/*
 * Tests movie probing, the decoding of audio tracks into low-rate level envelopes in one pass or
 * in parallel segments, the background extractor that runs this decoding and posts a completion
 * notification, and the on-disk envelope cache. Fixture files are made by ffmpeg, and a test skips
 * when its file could not be made. Helpers build a store at the envelope rate and collect its
 * per-channel bytes, so that different decoding strategies can be compared byte for byte. A scoped
 * cache directory sends cache entries into a temporary folder and waits for background work before
 * that folder goes away.
 */
#include "MediaFixtures.h"

#include "media/EnvelopeExtraction.h"
#include "media/MovieAudioExtractor.h"
#include "media/MovieProbe.h"
#include "media/WaveformEnvelopeCache.h"
#include "model/NotificationNames.h"
#include "platform/NotificationCenter.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

using mediafixtures::fixtures;

// The do/while wrapper lets the macro be used as a single statement. GTEST_SKIP returns from the
// test body, so nothing after the macro runs on a missing fixture.
#define REQUIRE_FIXTURE(path)                                                                      \
    do {                                                                                           \
        if ((path).isEmpty())                                                                      \
            GTEST_SKIP() << "ffmpeg could not make the fixture";                                   \
    } while (0)

// The target copies the source description and changes only the sample rate. The store therefore
// keeps the track's channel count and reduces it to envelope values over the probed duration.
// Throws through at() if the track index is out of range.
std::shared_ptr<WaveformAudioDataStore> storeFor(const MovieInfo& info, unsigned track) {
    AudioStreamDescription source = info.audioTracks.at(track).description;
    AudioStreamDescription target = source;
    target.sampleRate = WaveformAudioDataStore::kEnvelopeRate;
    auto store = std::make_shared<WaveformAudioDataStore>(source, target, info.duration);
    store->setTrackNumber(track);
    return store;
}

// The envelope of a track decoded by `segments` decoders, which must all have been used
// unless `decoders` says otherwise.
std::vector<std::vector<uint8_t>> envelope(const QString& path, unsigned track, int segments,
                                           int decoders = 0) {
    // Probes again on each call, so the store length always matches the file being decoded.
    const MovieInfo info = probeMovie(path);
    auto store = storeFor(info, track);
    ExtractionControl control;
    EXPECT_EQ(extractTrackEnvelope(path, track, *store, control, segments),
              ExtractionResult::Complete);
    // A quiet fall-back to one pass would prove nothing.
    EXPECT_EQ(control.decodersUsed.load(), decoders > 0 ? decoders : segments)
        << path.toStdString();
    std::vector<std::vector<uint8_t>> channels;
    // Copies each channel out, so the result stays valid after the store is released on return.
    for (uint32_t c = 0; c < store->channelCount(); ++c) {
        channels.push_back(store->channelData(c));
    }
    return channels;
}

class ScopedCacheDirectory {
public:
    // The cache is global, so the redirect lasts for the object's lifetime.
    ScopedCacheDirectory() { WaveformEnvelopeCache::setDirectory(dir_.path()); }
    ~ScopedCacheDirectory() {
        // A worker that had just finished may still be writing into the folder.
        MovieAudioExtractor::waitForRunningExtractions(10000);
        // Clears the redirect so later tests do not write into a deleted folder.
        WaveformEnvelopeCache::setDirectory({});
    }
    // The one entry written so far.
    QFileInfo entry() const {
        const QFileInfoList entries = QDir(dir_.path()).entryInfoList(QDir::Files);
        // Returns an empty QFileInfo for zero or several files, so a test that expects exactly one
        // entry fails on its size or path.
        return entries.size() == 1 ? entries.front() : QFileInfo();
    }

private:
    QTemporaryDir dir_;
};

TEST(MovieProbe, TracksRatesAndDurations) {
    const auto& f = fixtures();
    REQUIRE_FIXTURE(f.twoTrackAac);
    const MovieInfo two = probeMovie(f.twoTrackAac);
    ASSERT_TRUE(two.opened);
    ASSERT_EQ(two.audioTracks.size(), 2u);
    EXPECT_EQ(two.audioTracks[1].description.sampleRate, 48000);
    EXPECT_EQ(two.audioTracks[1].description.channelCount, 2u);
    EXPECT_TRUE(two.hasVideo);
    EXPECT_DOUBLE_EQ(editorFrameRateForMovie(two), 25.0);

    const MovieInfo audioOnly = probeMovie(f.audioOnlyAac);
    EXPECT_FALSE(audioOnly.hasVideo);
    EXPECT_DOUBLE_EQ(editorFrameRateForMovie(audioOnly), 30.0);

    EXPECT_DOUBLE_EQ(editorFrameRateForMovie(probeMovie(f.ntscMovie)), 29.97);
    EXPECT_DOUBLE_EQ(probeMovie(f.wav10s).duration, 10.0);
    // EXPECT_NEAR allows for the duration 10.04 not being exact in binary floating point.
    EXPECT_NEAR(probeMovie(f.wav10_04s).duration, 10.04, 1e-6);

    // A path that cannot be opened is reported through the opened flag, not by a throw.
    EXPECT_FALSE(probeMovie(QStringLiteral("/nonexistent/movie.mov")).opened);
}

TEST(MovieProbe, NtscRatesAsTheEditorWritesThem) {
    // The NTSC ratios 24000/1001 ≈ 23.976024, 30000/1001 ≈ 29.970030 and 60000/1001 ≈ 59.940060
    // become the short values the editor writes. A zero denominator gives 0 instead of dividing by
    // zero.
    EXPECT_DOUBLE_EQ(editorFrameRate(24000, 1001), 23.976);
    EXPECT_DOUBLE_EQ(editorFrameRate(30000, 1001), 29.97);
    EXPECT_DOUBLE_EQ(editorFrameRate(60000, 1001), 59.94);
    EXPECT_DOUBLE_EQ(editorFrameRate(25, 1), 25.0);
    EXPECT_DOUBLE_EQ(editorFrameRate(0, 0), 0.0);
}

TEST(AudioExtraction, KnownLevelsAndLengths) {
    const auto& f = fixtures();
    REQUIRE_FIXTURE(f.monoWav44k);
    const auto mono = envelope(f.monoWav44k, 0, 1);
    ASSERT_EQ(mono.size(), 1u);
    ASSERT_EQ(mono[0].size(), 1200u);
    EXPECT_EQ(mono[0][0], 100);
    EXPECT_EQ(mono[0][598], 100);
    // The level drops from 100 to 0 near the middle. The indices just around the change are left
    // unchecked, since a block can straddle it.
    EXPECT_EQ(mono[0][601], 0);
    EXPECT_EQ(mono[0][1100], 0);

    const auto stereo = envelope(f.stereoWav48k, 0, 1);
    ASSERT_EQ(stereo.size(), 2u);
    ASSERT_EQ(stereo[0].size(), 900u);
    EXPECT_EQ(stereo[0][450], 100);
    // The second stereo channel holds half the level of the first.
    EXPECT_EQ(stereo[1][450], 50);
    // The track's last block is carried over and never written.
    EXPECT_EQ(stereo[0][898], 100);
    EXPECT_EQ(stereo[0][899], 0);
}

TEST(AudioExtraction, SegmentsGiveTheBytesOfOnePass) {
    const auto& f = fixtures();
    REQUIRE_FIXTURE(f.twoTrackAac);
    // Only twoTrackAac was required above, so the ASSERT_FALSE below catches any other fixture
    // that failed to be made.
    for (const QString& path :
         {f.twoTrackAac, f.longAac, f.longMp3, f.longAc3, f.stereoWav48k, f.monoWav44k}) {
        ASSERT_FALSE(path.isEmpty());
        // Each track of each file is compared, because the tracks of the two-track file are
        // decoded separately.
        for (unsigned track = 0; track < probeMovie(path).audioTracks.size(); ++track) {
            const auto onePass = envelope(path, track, 1);
            for (int segments : {2, 3}) {
                const auto parallel = envelope(path, track, segments);
                ASSERT_EQ(parallel.size(), onePass.size());
                for (size_t c = 0; c < onePass.size(); ++c) {
                    // std::mismatch with both end iterators also stops at the shorter range, so a
                    // length difference shows up as a mismatch at the shorter size.
                    const auto mismatch = std::mismatch(onePass[c].begin(), onePass[c].end(),
                                                        parallel[c].begin(), parallel[c].end());
                    EXPECT_TRUE(mismatch.first == onePass[c].end())
                        << path.toStdString() << " track " << track << " segments " << segments
                        << " channel " << c << " differs at "
                        << (mismatch.first - onePass[c].begin()) << " of " << onePass[c].size();
                }
            }
        }
    }
}

TEST(AudioExtraction, TimeStampsThatCannotPlaceChunksFallBackToOnePass) {
    const auto& f = fixtures();
    REQUIRE_FIXTURE(f.splicedTs);
    // Asks for 2 segments but expects only 1 decoder, because the time stamps cannot place the
    // chunks. The bytes must still equal a plain one-pass decode.
    EXPECT_EQ(envelope(f.splicedTs, 0, 2, 1), envelope(f.splicedTs, 0, 1));
}

TEST(AudioExtraction, StoppingSideBySideDecodersEndsThemAll) {
    const auto& f = fixtures();
    REQUIRE_FIXTURE(f.longAac);
    for (int decoders : {2, 3}) {
        auto store = storeFor(probeMovie(f.longAac), 0);
        ExtractionControl control;
        ExtractionResult result = ExtractionResult::Complete;
        // The extraction runs on its own thread so the main thread can set the stop flag while
        // decoders are working.
        std::thread run(
            [&] { result = extractTrackEnvelope(f.longAac, 0, *store, control, decoders); });
        // Spins until at least one frame is decoded, so the stop arrives mid-run and not before
        // the decoders have started.
        while (control.decodedFrames.load() == 0) {
            std::this_thread::yield();
        }
        control.stop.store(true);
        // join makes the write to result visible before it is read.
        run.join();
        EXPECT_EQ(result, ExtractionResult::Stopped) << decoders;
    }
}

TEST(AudioExtraction, MissingTrackFails) {
    const auto& f = fixtures();
    REQUIRE_FIXTURE(f.monoWav44k);
    const MovieInfo info = probeMovie(f.monoWav44k);
    auto store = storeFor(info, 0);
    ExtractionControl control;
    // Track 3 does not exist in a mono file. This call passes no segment count, so the decoder's
    // default count is used.
    EXPECT_EQ(extractTrackEnvelope(f.monoWav44k, 3, *store, control), ExtractionResult::Failed);
}

TEST(MovieAudioExtractor, OneCompletionPerTrackThenFromTheCache) {
    const auto& f = fixtures();
    REQUIRE_FIXTURE(f.twoTrackAac);
    ScopedCacheDirectory cache;
    const MovieInfo info = probeMovie(f.twoTrackAac);
    int finishedNotifications = 0;
    ObserverGuard guard(NotificationCenter::defaultCenter().addObserver(
        kLoadWaveFormFinishedNotification, [&](const Notification&) { ++finishedNotifications; }));

    std::vector<std::vector<uint8_t>> decoded;
    {
        // Both extractors are destroyed at the end of the block, which checks that the
        // notification count does not depend on their lifetime.
        MovieAudioExtractor first, second;
        std::vector<double> progress;
        QObject::connect(&first, &MovieAudioExtractor::progressChanged,
                         [&](double value) { progress.push_back(value); });
        first.setExtractTrackNumber(0);
        second.setExtractTrackNumber(1);
        // The two extractions of the same file run side by side, one for each track.
        first.DoStartMovieAudioExtraction(f.twoTrackAac, info);
        second.DoStartMovieAudioExtraction(f.twoTrackAac, info);
        ASSERT_TRUE(first.mDataStore());
        EXPECT_EQ(first.mDataStore()->mTotalLength(), static_cast<uint32_t>(info.duration * 300));
        ASSERT_TRUE(
            mediafixtures::waitFor([&] { return first.isFinished() && second.isFinished(); }));
        // Waits 100 ms on a condition that never holds, to give a late duplicate notification time
        // to arrive.
        mediafixtures::waitFor([] { return false; }, 100); // no late second notification
        EXPECT_EQ(finishedNotifications, 2);
        EXPECT_TRUE(first.mDataStore()->isLoadComplete());
        ASSERT_FALSE(progress.empty());
        // The last progress value must be 200, and the values must never decrease.
        EXPECT_EQ(progress.back(), 200);
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        decoded.push_back(first.mDataStore()->channelData(0));
        // At least one value must be non-zero, so an untouched, all-zero store cannot pass.
        EXPECT_NE(std::count(decoded[0].begin(), decoded[0].end(), 0),
                  static_cast<long>(decoded[0].size()));
    }

    // A new extractor for the same file must find the entry written above and report a load from
    // the cache. It still posts one completion, which makes the third.
    MovieAudioExtractor again;
    again.DoStartMovieAudioExtraction(f.twoTrackAac, info);
    ASSERT_TRUE(mediafixtures::waitFor([&] { return again.isFinished(); }));
    EXPECT_TRUE(again.isLoadedFromCache());
    EXPECT_EQ(again.mDataStore()->channelData(0), decoded[0]);
    EXPECT_EQ(finishedNotifications, 3);
}

// 1 s of audio in a movie that declares 10^12 s: the envelope is as long as 48 hours but holds,
// and caches, only the second decoded.
TEST(MovieAudioExtractor, DeclaredLengthBeyondTheAudioTakesNoMemory) {
    const auto& f = fixtures();
    REQUIRE_FIXTURE(f.declaresEndlessLength);
    ScopedCacheDirectory cache;
    const MovieInfo info = probeMovie(f.declaresEndlessLength);
    ASSERT_EQ(info.duration, 1e12);
    MovieAudioExtractor extractor;
    extractor.DoStartMovieAudioExtraction(f.declaresEndlessLength, info);
    ASSERT_TRUE(mediafixtures::waitFor([&] { return extractor.isFinished(); }));
    const auto store = extractor.mDataStore();
    // The total is capped at 48 h: 48 × 3600 × 300 = 51,840,000 values, far below 10^12 s × 300.
    EXPECT_EQ(store->mTotalLength(), 51840000u);
    // Integer division gives 8000 / 26 = 307 whole blocks, so a partly filled last block is not
    // counted.
    EXPECT_EQ(store->decodedLength(), 8000u / store->mDataBlockSize()); // 307 blocks of 26 frames
    EXPECT_EQ(store->getData(0, 150), 100);
    EXPECT_EQ(store->getData(1, 150), 50);

    // The cache entry is written in the background, so its size is read only after every
    // extraction has finished.
    MovieAudioExtractor::waitForRunningExtractions(10000);
    // A 10^12-second envelope fits in under 1 KB because the entry holds only the decoded part.
    EXPECT_LT(cache.entry().size(), 1024);
    MovieAudioExtractor again;
    again.DoStartMovieAudioExtraction(f.declaresEndlessLength, info);
    ASSERT_TRUE(mediafixtures::waitFor([&] { return again.isFinished(); }));
    EXPECT_TRUE(again.isLoadedFromCache());
    EXPECT_EQ(again.mDataStore()->mTotalLength(), 51840000u);
    // The reload must rebuild the same capped length and the same decoded bytes from the small
    // entry.
    EXPECT_EQ(again.mDataStore()->decodedChannelData(1), store->decodedChannelData(1));
}

// What a cache entry holds, field by field, to write damaged ones.
struct CacheEntry {
    quint32 magic = 0x4D515746;
    quint32 version = 2;
    double sampleRate = 48000;
    quint32 channels = 2;
    double length = 10;
    // 10 s at 300 values per second gives 3000.
    quint32 totalLength = 3000;
    quint32 decodedLength = 100;
    qint64 valueBytes = 200; // channels × decodedLength when whole

    QByteArray bytes() const {
        QByteArray out;
        QDataStream stream(&out, QIODevice::WriteOnly);
        // QDataStream writes in big-endian by default and writes doubles as 8 bytes. The header is
        // 4+4+8+4+8+4+4 = 36 bytes, so cutting at 20 bytes lands inside it.
        stream << magic << version << sampleRate << channels << length << totalLength
               << decodedLength;
        // Every value byte is 0x40, the same byte the store saves below.
        return out + QByteArray(valueBytes, '\x40');
    }
};

// A cache entry that is damaged, truncated or made up is not used, and reading it allocates
// no more than the entry's size allows.
TEST(WaveformEnvelopeCache, DamagedEntriesAreNotUsed) {
    ScopedCacheDirectory cache;
    QTemporaryDir dir;
    // A movie file must exist for the cache to key an entry to it. Its contents are never decoded.
    const QString movie = dir.filePath(QStringLiteral("movie.mov"));
    {
        QFile file(movie);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not decoded here");
    }
    AudioStreamDescription source{48000, 2, 32};
    AudioStreamDescription target = source;
    target.sampleRate = WaveformAudioDataStore::kEnvelopeRate;
    // Length 10 s with two channels of 100 values each matches the CacheEntry defaults.
    WaveformAudioDataStore store(source, target, 10);
    store.setChannelData(0, std::vector<uint8_t>(100, 0x40));
    store.setChannelData(1, std::vector<uint8_t>(100, 0x40));
    ASSERT_TRUE(WaveformEnvelopeCache::save(movie, store));
    const QString path = cache.entry().filePath();
    const CacheEntry whole;
    {
        QFile saved(path);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        ASSERT_EQ(saved.readAll(), whole.bytes()) << "the fields below no longer match";
    }

    // Each case copies the whole entry and changes one or two fields. Only the change under test
    // differs from a valid entry.
    const auto with = [&](auto change) {
        CacheEntry entry = whole;
        change(entry);
        return entry.bytes();
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        QByteArray bytes;
        bool used;
    };
    const Case cases[] = {
        {"as saved", whole.bytes(), true},
        {"empty", QByteArray(), false},
        {"cut in the header", whole.bytes().left(20), false},
        {"cut in the values", whole.bytes().chopped(1), false},
        {"a byte too many", whole.bytes() + 'x', false},
        {"another magic", with([](CacheEntry& e) { e.magic = 0; }), false},
        {"the first version", with([](CacheEntry& e) { e.version = 1; }), false},
        {"no channels", with([](CacheEntry& e) { e.channels = 0; }), false},
        {"2^32-1 channels", with([](CacheEntry& e) { e.channels = 0xFFFFFFFF; }), false},
        {"a sample rate of 0", with([](CacheEntry& e) { e.sampleRate = 0; }), false},
        {"a sample rate that is not a number", with([&](CacheEntry& e) { e.sampleRate = nan; }),
         false},
        {"a length that is not a number", with([&](CacheEntry& e) { e.length = nan; }), false},
        {"a length that does not give its value count", with([](CacheEntry& e) { e.length = 11; }),
         false},
        {"more values decoded than the length holds",
         with([](CacheEntry& e) { e.decodedLength = 3001; }), false},
        {"2^32-1 values decoded in a small file",
         with([](CacheEntry& e) { e.decodedLength = 0xFFFFFFFF; }), false},
        {"10^12 s and 2^32-1 values", with([](CacheEntry& e) {
             // 10^12 s with a total of 2^32−1 is rejected, while the same length with the 48-hour
             // cap of 51,840,000 is accepted.
             e.length = 1e12;
             e.totalLength = 0xFFFFFFFF;
         }),
         false},
        {"10^12 s, capped, with 100 values", with([](CacheEntry& e) {
             e.length = 1e12;
             e.totalLength = 51840000;
         }),
         true},
    };
    // The same file is overwritten for each case, so load always finds exactly this entry for the
    // movie.
    for (const Case& c : cases) {
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.bytes);
        }
        const auto loaded = WaveformEnvelopeCache::load(movie, 0);
        EXPECT_EQ(loaded != nullptr, c.used) << c.name;
        if (loaded) {
            // An accepted entry must come back whole: 100 values, the stored byte in the last
            // value of channel 1, and marked complete.
            EXPECT_EQ(loaded->decodedLength(), 100u) << c.name;
            EXPECT_EQ(loaded->getData(1, 99), 0x40) << c.name;
            EXPECT_TRUE(loaded->isLoadComplete()) << c.name;
        }
    }
}

TEST(MovieAudioExtractor, StoppedExtractionReportsNothing) {
    const auto& f = fixtures();
    REQUIRE_FIXTURE(f.twoTrackAac);
    ScopedCacheDirectory cache;
    int finishedNotifications = 0;
    ObserverGuard guard(NotificationCenter::defaultCenter().addObserver(
        kLoadWaveFormFinishedNotification, [&](const Notification&) { ++finishedNotifications; }));
    MovieAudioExtractor extractor;
    extractor.DoStartMovieAudioExtraction(f.twoTrackAac, probeMovie(f.twoTrackAac));
    // Stops right after starting, before the background work can finish.
    extractor.stopExtracting();
    EXPECT_TRUE(MovieAudioExtractor::waitForRunningExtractions(5000));
    // Waits another 200 ms so that a late notification would be counted.
    mediafixtures::waitFor([] { return false; }, 200);
    EXPECT_FALSE(extractor.isFinished());
    EXPECT_EQ(finishedNotifications, 0);
    // A stopped store must not be marked complete, and the extractor must not report that it
    // finished.
    EXPECT_FALSE(extractor.mDataStore()->isLoadComplete());
}

} // namespace
