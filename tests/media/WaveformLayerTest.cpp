/*
 * Draws a WaveformLayer into QImages and counts the pixels of each colour in a column to check
 * which envelope value a column shows, how display styles pick channels, how played and unplayed
 * columns are coloured, where the visible window moves as the pointer advances, and the limits of
 * vertical zoom. Each test gives the layer a FakePlayer for time and play state and a store from
 * storeWith, then either renders or calls setCurrentTime and reads mCurrentDrawRect.
 */
#include "media/views/WaveformLayer.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Its answers come from public fields that the tests change between calls; hasCurrentItem returns
// true every time, so only time, play state, direction and the sync flag vary.
class FakePlayer : public WaveformPlayerSource {
public:
    double time = 0;
    bool playing = false;
    bool forward = true;
    bool sync = false;
    double currentTimeSeconds() const override { return time; }
    bool hasCurrentItem() const override { return true; }
    bool isPlaying() const override { return playing; }
    bool isPlayingForward() const override { return forward; }
    bool shouldSyncWaveForm() const override { return sync; }
};

// Pads each given channel with zeros to mTotalLength before setChannelData, since the store
// refuses a vector longer than its envelope; a channel longer than that would overrun values in
// the copy. With no data the store keeps its full length of zeros, 3600 values for 12 s.
std::shared_ptr<WaveformAudioDataStore> storeWith(uint32_t channels, double seconds,
                                                  const std::vector<std::vector<uint8_t>>& data) {
    AudioStreamDescription source{48000, channels, 32};
    AudioStreamDescription target = source;
    target.sampleRate = WaveformAudioDataStore::kEnvelopeRate;
    auto store = std::make_shared<WaveformAudioDataStore>(source, target, seconds);
    for (uint32_t c = 0; c < data.size(); ++c) {
        std::vector<uint8_t> values(store->mTotalLength(), 0);
        std::copy(data[c].begin(), data[c].end(), values.begin());
        store->setChannelData(c, values);
    }
    return store;
}

// Height in pixels of the line drawn in a column, in the given colour.
int lineHeight(const QImage& image, int column, const QColor& colour) {
    // Counts every pixel of exactly that colour anywhere in the column, not one unbroken run.
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        count += image.pixelColor(column, y) == colour;
    }
    return count;
}

QImage render(WaveformLayer& layer, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    layer.setBoundsSize(width, height);
    QPainter painter(&image);
    layer.draw(painter);
    return image;
}

// At 200 pixels of height a value v draws v pixels. Zoom 0.5 makes column c stand for values 2c
// and 2c+1: column 1 covers 40 and 90 and is 40 high, column 3 covers 20 and 90 and is 20 high,
// and column 10 covers zeros past the written values.
TEST(WaveformLayer, ColumnsShowTheFirstValueTheyStandFor) {
    FakePlayer player;
    WaveformLayer layer;
    layer.setPlayer(&player);
    std::vector<uint8_t> values(20, 0);
    values[2] = 40;
    values[3] = 90;
    values[6] = 20;
    values[7] = 90;
    layer.addDataStore(storeWith(1, 1, {values}));
    layer.setZoomRate(0.5, false); // 150 columns per second, two values per column
    layer.setDisplayStyle(1);
    const QImage image = render(layer, 40, 200);
    EXPECT_NEAR(lineHeight(image, 1, WaveformLayer::kUnplayedColor), 40, 1);
    EXPECT_NEAR(lineHeight(image, 3, WaveformLayer::kUnplayedColor), 20, 1);
    EXPECT_EQ(lineHeight(image, 0, WaveformLayer::kPointerColor), 200); // pointer at 0 s
    EXPECT_EQ(lineHeight(image, 10, WaveformLayer::kUnplayedColor), 0);
}

// Column 5 reads value 5 of the ten written: style 0 averages 80 and 40 to 60, style 1 shows the
// first channel and style 2 the second, so a mono store draws nothing in style 2.
TEST(WaveformLayer, DisplayStylesPickChannels) {
    FakePlayer player;
    struct Case {
        uint32_t channels;
        int style;
        int expected;
    };
    const std::vector<Case> cases = {
        {2, 0, 60}, {2, 1, 80}, {2, 2, 40}, {1, 2, 0}, {1, 1, 80},
    };
    for (const Case& c : cases) {
        WaveformLayer layer;
        layer.setPlayer(&player);
        std::vector<std::vector<uint8_t>> data = {std::vector<uint8_t>(10, 80)};
        if (c.channels == 2) {
            data.push_back(std::vector<uint8_t>(10, 40));
        }
        layer.addDataStore(storeWith(c.channels, 1, data));
        layer.setZoomRate(1.0, false);
        layer.setDisplayStyle(c.style);
        const QImage image = render(layer, 20, 200);
        EXPECT_NEAR(lineHeight(image, 5, WaveformLayer::kUnplayedColor), c.expected, 1)
            << c.channels << " channels, style " << c.style;
    }
}

// Columns left of the pointer draw in kPlayedColor and those right of it in kUnplayedColor, each
// 50 pixels high for the value 50.
TEST(WaveformLayer, PlayedColumnsAreGrey) {
    FakePlayer player;
    player.time = 5.0 / 300; // pointer at column 5
    WaveformLayer layer;
    layer.setPlayer(&player);
    layer.addDataStore(storeWith(1, 1, {std::vector<uint8_t>(300, 50)}));
    layer.setZoomRate(1.0, false);
    layer.setDisplayStyle(1);
    const QImage image = render(layer, 20, 200);
    EXPECT_NEAR(lineHeight(image, 3, WaveformLayer::kPlayedColor), 50, 1);
    EXPECT_EQ(lineHeight(image, 5, WaveformLayer::kPointerColor), 200);
    EXPECT_NEAR(lineHeight(image, 8, WaveformLayer::kUnplayedColor), 50, 1);
}

TEST(WaveformLayer, FollowsThePointer) {
    FakePlayer player;
    WaveformLayer layer;
    layer.setPlayer(&player);
    layer.addDataStore(storeWith(1, 12, {})); // 3600 columns at zoom 1
    layer.setZoomRate(1.0, false);
    layer.setBoundsSize(1000, 100);
    struct Case {
        double origin;
        double time;
        bool forward;
        bool middle;
        double expected;
    };
    // With 300 columns a second and a 1000-wide window: 3.4 s is column 1020, so the origin
    // becomes 1020 - 200 = 820; backwards, 5 s is column 1500 and 1500 - 800 = 700; 11.5 s would
    // give 3250 but stops at 3600 - 1000 = 2600; centring 6 s gives 1800 - 500 = 1300; 0.5 s gives
    // -50, kept at 0.
    const std::vector<Case> cases = {
        {0, 0, true, false, 0},       // start: window at 0, pointer at the left edge
        {300, 0.5, true, false, 0},   // near the start, the window goes back to 0
        {0, 3.4, true, false, 820},   // ran off the right edge: one fifth from the left
        {500, 3.4, true, false, 500}, // still visible: kept
        {2000, 5, false, false, 700}, // backwards off the left edge: four fifths
        {0, 11.5, true, false, 2600}, // near the end: the last window
        {0, 6, true, true, 1300},     // centred on request
    };
    for (const Case& c : cases) {
        // The cases share one layer, so each first sets the window it starts from.
        layer.setMCurrentDrawRect(QRectF(c.origin, 0, 1000, 100));
        player.forward = c.forward;
        layer.setCurrentTime(c.time, c.middle);
        EXPECT_DOUBLE_EQ(layer.mCurrentDrawRect().x(), c.expected)
            << "origin " << c.origin << " time " << c.time;
    }
}

// Time 1.0 is column 300, inside the first window; after playing, 9.0 s is column 2700, and the
// origin is 2700 - 200 = 2500.
TEST(WaveformLayer, ScrolledByHandStaysUntilPlaybackTakesItBack) {
    FakePlayer player;
    WaveformLayer layer;
    layer.setPlayer(&player);
    layer.addDataStore(storeWith(1, 12, {}));
    layer.setZoomRate(1.0, false);
    player.time = 1.0;
    render(layer, 1000, 100);
    ASSERT_DOUBLE_EQ(layer.mCurrentDrawRect().x(), 0);

    // Scrolled far to the right while paused: the strip stays where it was put.
    layer.setIsScroll(true);
    layer.setNewOriginX(2600);
    render(layer, 1000, 100);
    EXPECT_DOUBLE_EQ(layer.mCurrentDrawRect().x(), 2600);

    // Playing follows the pointer again, and so does the paused strip after it.
    player.playing = true;
    render(layer, 1000, 100);
    EXPECT_DOUBLE_EQ(layer.mCurrentDrawRect().x(), 0);
    player.playing = false;
    player.time = 9.0; // a step while paused: the pointer one fifth from the left
    render(layer, 1000, 100);
    EXPECT_DOUBLE_EQ(layer.mCurrentDrawRect().x(), 2500);
}

// Twenty increases stop at 5.0; from 1.0, three decreases reach 0.1 and a fourth leaves it there.
TEST(WaveformLayer, VerticalZoomLimits) {
    WaveformLayer layer;
    for (int i = 0; i < 20; ++i) {
        layer.increaseWaveFormYAxisZoomRate();
    }
    EXPECT_DOUBLE_EQ(layer.yAxisZoomRate(), 5.0);
    layer.setYAxisZoomRate(1.0);
    for (int i = 0; i < 3; ++i) {
        layer.decreaseWaveFormYAxisZoomRate();
    }
    EXPECT_NEAR(layer.yAxisZoomRate(), 0.1, 1e-12);
    layer.decreaseWaveFormYAxisZoomRate();
    EXPECT_NEAR(layer.yAxisZoomRate(), 0.1, 1e-12);
}

} // namespace
