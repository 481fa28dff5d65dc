/*
 * Tests how `MQMediaPane` opens movies: one audio extractor per track feeding a single waveform
 * layer, and a second movie replacing the layer and abandoning the first extraction. Each test
 * points the waveform cache at its own temporary folder. Teardown destroys the pane, waits for
 * extraction workers, and only then clears the cache setting.
 */
#include "MediaFixtures.h"

#include "media/WaveformEnvelopeCache.h"
#include "media/views/MQMediaPane.h"
#include "model/MQTimeUtility.h"
#include "model/NotificationNames.h"
#include "platform/NotificationCenter.h"

#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using mediafixtures::fixtures;

class MediaPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping rather than failing keeps machines without ffmpeg green.
        if (fixtures().twoTrackAac.isEmpty() || fixtures().movie12s.isEmpty()) {
            GTEST_SKIP() << "ffmpeg could not make the fixtures";
        }
        WaveformEnvelopeCache::setDirectory(cache.path());
    }
    void TearDown() override {
        // The pane goes first, so that no worker writes into the cache folder being dropped.
        panePtr.reset();
        // Waits up to 10 s for extraction threads started by the pane to end before the cache
        // setting goes.
        EXPECT_TRUE(MovieAudioExtractor::waitForRunningExtractions(10000));
        WaveformEnvelopeCache::setDirectory({});
    }

    // Declared before `panePtr`, so the folder is created first and removed last, after the pane.
    QTemporaryDir cache;
    std::unique_ptr<MQMediaPane> panePtr = std::make_unique<MQMediaPane>(
        MQMoviePlayerViewController::Options{false, QStringLiteral("null")}, nullptr);
    // Valid only until `TearDown` resets `panePtr`.
    MQMediaPane& pane = *panePtr;
};

TEST_F(MediaPaneTest, OneExtractorPerTrackFeedingOneLayer) {
    int finished = 0;
    ObserverGuard guard(NotificationCenter::defaultCenter().addObserver(
        kLoadWaveFormFinishedNotification, [&](const Notification&) { ++finished; }));
    int loaded = 0;
    QObject::connect(&pane, &MQMediaPane::movieLoaded, [&] { ++loaded; });
    ASSERT_TRUE(pane.openMovie(fixtures().twoTrackAac));
    EXPECT_EQ(loaded, 1);
    ASSERT_EQ(pane.extractors().size(), 2u);
    EXPECT_EQ(pane.waveformLayer()->getDataStoreArray().size(), 2u);
    EXPECT_EQ(pane.waveformLayer()->displayStyle(), 1);
    EXPECT_EQ(pane.waveFormView()->waveFormLayer(), pane.waveformLayer());
    // One finish notification is expected per audio track.
    ASSERT_TRUE(mediafixtures::waitFor([&] { return finished == 2; }));
    // A condition that never holds just spins events for 100 ms, giving late duplicate
    // notifications time to arrive before the count is checked.
    mediafixtures::waitFor([] { return false; }, 100);
    EXPECT_EQ(finished, 2);
}

TEST_F(MediaPaneTest, AnotherMovieStopsTheRunningExtraction) {
    ASSERT_TRUE(pane.openMovie(fixtures().twoTrackAac));
    // Keeps the first track's store alive to check afterwards that its load was never completed.
    const auto oldStore = pane.extractors().at(0)->mDataStore();
    const QPointer<WaveformLayer> oldLayer = pane.waveformLayer();
    ASSERT_TRUE(pane.openMovie(fixtures().movie12s));
    // A new layer: the old one is gone (comparing addresses would not tell, as the new one
    // may be made where the old one was).
    EXPECT_TRUE(oldLayer.isNull());
    EXPECT_NE(pane.waveformLayer(), nullptr);
    EXPECT_EQ(pane.extractors().size(), 1u);
    EXPECT_TRUE(MovieAudioExtractor::waitForRunningExtractions(10000));
    EXPECT_FALSE(oldStore->isLoadComplete());
    // 25 fps is `movie12s`' rate, so the time utility follows the new movie.
    EXPECT_DOUBLE_EQ(MQTimeUtility::sharedInstance().getFPS(), 25.0);
}

} // namespace
