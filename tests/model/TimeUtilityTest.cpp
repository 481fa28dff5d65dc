/*
 * Checks MQTimeUtility's conversions between seconds, bracketed frame time codes and MediaTime at
 * the shared frame rate, along with drop-frame counts, arrow-key nudging, single-precision
 * rounding of times, duration strings, and the splitting done by TimeCode and ITTime. The shared
 * instance is one object across tests, so each test sets its rate with ScopedFrameRate before
 * calling. atRate builds a separate utility whose rate leaves the shared one alone.
 */
#include "TestSupport.h"

#include "model/MQSetting.h"
#include "model/MQTimeUtility.h"
#include "model/TimeCode.h"

#include <gtest/gtest.h>

#include <limits>

using testsupport::ScopedFrameRate;

namespace {

MQTimeUtility& tu() {
    return MQTimeUtility::sharedInstance();
}

struct PrintCase {
    double fps;
    double seconds;
    const char* expected;
};

class RawTimeString : public ::testing::TestWithParam<PrintCase> {};

TEST_P(RawTimeString, PrintsFramesWithCarry) {
    const PrintCase c = GetParam();
    ScopedFrameRate rate(c.fps);
    EXPECT_EQ(tu().rawTimeStringFromTimeInterval(c.seconds), QString::fromLatin1(c.expected));
}

// The frames after the point are the fraction of a second times the rate, rounded, and they carry
// into the seconds when they reach the rate: at 25 fps, 1.98 s gives 0.98 × 25 = 24.5, rounded to
// 25, so 00:00:02.00; at 23.976 fps, 10.5 s gives 11.988, printed as 12.
INSTANTIATE_TEST_SUITE_P(
    Cases, RawTimeString,
    ::testing::Values(PrintCase{25, 1.98, "00:00:02.00"}, PrintCase{30, 59.99, "00:01:00.00"},
                      PrintCase{30, 3599.99, "01:00:00.00"}, PrintCase{30, 0, "00:00:00.00"},
                      PrintCase{30, 1.5, "00:00:01.15"}, PrintCase{25, 1.6, "00:00:01.15"},
                      PrintCase{30, 0.034000001847744, "00:00:00.01"},
                      PrintCase{23.976, 10.5, "00:00:10.12"},
                      PrintCase{29.97, 0.999, "00:00:01.00"}, // 29.94 rounds to 30 ≥ 29.97: carry
                      PrintCase{30, 36000, "10:00:00.00"}, PrintCase{30, 360000, "100:00:00.00"}));

// The timescale is the rate times 1000, so 30 gives 30000, just as 25 gives 25000 elsewhere.
TEST(TimeUtility, ZeroRateStoresThirty) {
    ScopedFrameRate rate(0);
    EXPECT_EQ(tu().getFPS(), 30.0);
    EXPECT_EQ(tu().timescale(), 30000);
}

TEST(TimeUtility, BracketedStringIsEmptyForNegativeTimes) {
    ScopedFrameRate rate(30);
    EXPECT_EQ(tu().timeStringFromTimeInterval(-1), QString());
    EXPECT_EQ(tu().timeStringFromTimeInterval(-0.001), QString());
    EXPECT_EQ(tu().timeStringFromTimeInterval(1.5), QStringLiteral("[00:00:01.15]"));
}

struct ParseCase {
    double fps;
    const char* timecode;
    double seconds;
    double floored;
};

class TimeIntervalFromString : public ::testing::TestWithParam<ParseCase> {};

TEST_P(TimeIntervalFromString, ReadsFramesAtTheCurrentRate) {
    const ParseCase c = GetParam();
    ScopedFrameRate rate(c.fps);
    EXPECT_DOUBLE_EQ(tu().timeIntervalFromString(QString::fromLatin1(c.timecode)), c.seconds);
    EXPECT_DOUBLE_EQ(tu().timeIntervalFromStringWithFloor(QString::fromLatin1(c.timecode)),
                     c.floored);
}

// A time code reads as seconds plus frames over the rate, so .15 is 0.5 s at 30 fps and 0.6 s at
// 25. The frame field is not bounded by the rate, so 123 frames at 30 fps add 4.1 s. Empty fields
// in "::.3" read as 0, leaving 3 frames, or 0.1 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeIntervalFromString,
    ::testing::Values(ParseCase{30, "[00:00:01.15]", 1.5, 1.5},
                      ParseCase{25, "[00:00:01.15]", 1.6, 1.6},
                      ParseCase{30, "00:00:01.15", 1.5, 1.5}, ParseCase{30, "[00:00:01]", -1, -1},
                      // 123/30 × 100 is 409.99… in double, so the floor drops a hundredth.
                      ParseCase{30, "[00:00:01.123]", 1 + 123.0 / 30, 5.09},
                      ParseCase{30, "[01:02:03.01]", 3723 + 1.0 / 30, 3723.03},
                      ParseCase{30, "[00:01.5]", -1, -1}, // too few fields: refused, not read
                      // Only the third field must split at one point; a fourth is ignored.
                      ParseCase{30, "[00:00:01.15:07]", 1.5, 1.5},
                      ParseCase{30, "[00:00:01.1.5]", -1, -1}, ParseCase{30, "::.3", 0.1, 0.1},
                      ParseCase{30, "", -1, -1}));

// The timescale is 29.97 × 1000 = 29970 and the value is (frames + seconds × rate) × 1000, here
// (15 + 299.7) × 1000; a time code with no frame field gives an indefinite time, not -1.
TEST(TimeUtility, MediaTimeFromTimecode) {
    ScopedFrameRate rate(29.97);
    const MediaTime t = tu().cmTimeFromTimeString(QStringLiteral("[00:00:10.15]"));
    EXPECT_EQ(t.timescale(), 29970);
    EXPECT_EQ(t.value(), int64_t((15 + 10 * 29.97) * 1000));
    EXPECT_TRUE(tu().cmTimeFromTimeString(QStringLiteral("[00:00:10]")).isIndefinite());
}

// One frame is 1000 units of the 25000 timescale; 1.5 s is 37500 units; 0.00002 s is 0.5 units,
// which becomes 1.
TEST(TimeUtility, MediaTimesFromFramesAndSeconds) {
    ScopedFrameRate rate(25);
    EXPECT_EQ(tu().getCMTimeWithFrame(3), MediaTime(3000, 25000));
    EXPECT_EQ(tu().getCMTimeWithTimeInteval(1.5), MediaTime(37500, 25000));
    EXPECT_EQ(tu().getCMTimeWithTimeInteval(0.00002), MediaTime(1, 25000)); // nearest unit
}

// The shared utility at 30 fps writes the 0.6 s of 1.6 s as 0.6 × 30 = 18 frames, while at25
// writes 15; MediaTime(40000, 25000) is the same 1.6 s.
TEST(TimeUtility, AUtilityAtItsOwnRateLeavesTheSharedRateAlone) {
    ScopedFrameRate rate(30);
    const MQTimeUtility at25 = MQTimeUtility::atRate(25);
    const QString code = QStringLiteral("[00:00:01.15]");
    EXPECT_EQ(at25.timescale(), 25000);
    EXPECT_EQ(at25.timeStringFromTimeInterval(1.6), code);
    EXPECT_EQ(at25.timeStringFromCMTime(MediaTime(40000, 25000)), code);
    EXPECT_DOUBLE_EQ(at25.timeIntervalFromString(code), 1.6);
    EXPECT_EQ(at25.cmTimeFromTimeString(code), MediaTime(40000, 25000));
    EXPECT_EQ(at25.getCMTimeWithFrame(3), MediaTime(3000, 25000));
    EXPECT_EQ(tu().getFPS(), 30.0);
    EXPECT_EQ(tu().timeStringFromTimeInterval(1.6), QStringLiteral("[00:00:01.18]"));
    // The rule for a rate of 0 holds here too.
    EXPECT_EQ(MQTimeUtility::atRate(0).getFPS(), 30.0);
}

// At timebase 30 the written count drops 2 per 2000 real frames, and at 60 it drops 4 per 4000.
// Reading back adds the correction once per full period of the written count, so 3996 holds one
// full 2000 and reads back as 3998, and 39960 holds nine 4000s and reads back as 39996.
TEST(TimeUtility, Fcp7DropFrameCountsBothWays) {
    struct Case {
        int32_t timebase;
        int64_t real;
        int64_t written;  // the count written for `real` frames
        int64_t readBack; // the real frames read from `written`
    };
    const Case cases[] = {
        {30, 0, 0, 0},
        {30, 1999, 1999, 1999}, // below one period nothing changes
        {30, 2000, 1998, 1998}, // 1998 is read back below one period
        {30, 4000, 3996, 3998}, // the two corrections are not exact inverses
        {30, 20000, 19980, 19998},
        {60, 3999, 3999, 3999},
        {60, 8000, 7992, 7996},
        {60, 40000, 39960, 39996},
        {25, 4000, 4000, 4000}, // other timebases count real frames
        {24, 100000, 100000, 100000},
        {29, 4000, 4000, 4000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MQTimeUtility::fcp7DropFrameCountFromFrames(c.real, c.timebase), c.written)
            << c.timebase << " " << c.real;
        EXPECT_EQ(MQTimeUtility::fcp7FramesFromDropFrameCount(c.written, c.timebase), c.readBack)
            << c.timebase << " " << c.written;
    }
    // A count read from a file cannot overflow.
    EXPECT_EQ(MQTimeUtility::fcp7FramesFromDropFrameCount(std::numeric_limits<int64_t>::max(), 30),
              std::numeric_limits<int64_t>::max());
}

// A setting of 5 frames at 25 fps steps by 5000 of the 25000 timescale, and a decrease that would
// pass below zero stops at zero.
TEST(TimeUtility, NudgeStepsByTheSettingAndNeverBelowZero) {
    testsupport::ScopedSettingsFile settings;
    ScopedFrameRate rate(25);
    MQSetting::shareInstance().setTimecodeAdjustmentPerArrowKey(5);
    const MediaTime one = MediaTime(25000, 25000);
    EXPECT_EQ(tu().increasedCMTime(one), MediaTime(30000, 25000));
    EXPECT_EQ(tu().decreasedCMTime(one), MediaTime(20000, 25000));
    EXPECT_EQ(tu().decreasedCMTime(MediaTime(4999, 25000)), MediaTime::zero());
    EXPECT_EQ(tu().decreasedCMTime(MediaTime(5000, 25000)), MediaTime::zero());
}

// The result is a three-decimal value stored as a float and widened back: 1/30 becomes 0.034,
// whose float is 0.034000001847744, and 0.04 becomes the float 0.039999999105930.
TEST(TimeUtility, RoundedTimeIntervalIsSinglePrecisionCeiling) {
    EXPECT_EQ(MQTimeUtility::roundedTimeInteval(1.0 / 30), double(0.034f));
    EXPECT_NEAR(MQTimeUtility::roundedTimeInteval(1.0 / 30), 0.034000001847744, 1e-15);
    EXPECT_EQ(MQTimeUtility::roundedTimeInteval(1.2345), double(1.235f));
    EXPECT_NEAR(MQTimeUtility::roundedTimeInteval(0.04), 0.039999999105930, 1e-15);
    EXPECT_EQ(MQTimeUtility::roundedTimeInteval(-1), -1.0);
    // Idempotent: a stored time passes through again unchanged.
    const double once = MQTimeUtility::roundedTimeInteval(12.3456789);
    EXPECT_EQ(MQTimeUtility::roundedTimeInteval(once), once);
}

// "N/Ds" keeps N and D as written, so 100/2500 is not reduced to 1/25; a bare "5s" gets timescale
// 1, an empty string gives zero, and a zero denominator gives an invalid time.
TEST(TimeUtility, DurationStrings) {
    EXPECT_EQ(MQTimeUtility::getCMTimeWithDurationString(QStringLiteral("1001/30000s")),
              MediaTime(1001, 30000));
    EXPECT_EQ(MQTimeUtility::getCMTimeWithDurationString(QStringLiteral("5s")), MediaTime(5, 1));
    EXPECT_EQ(MQTimeUtility::getCMTimeWithDurationString(QString()), MediaTime::zero());
    EXPECT_FALSE(MQTimeUtility::getCMTimeWithDurationString(QStringLiteral("1/0s")).isValid());
    const MediaTime t = MQTimeUtility::getCMTimeWithDurationString(QStringLiteral("100/2500s"));
    EXPECT_EQ(t.value(), 100);
    EXPECT_EQ(t.timescale(), 2500);
}

TEST(TimeUtility, ChangeFloat) {
    // Trailing zeros after a point and a trailing point are removed; an empty or all-zero input
    // gives "0".
    const std::pair<const char*, const char*> cases[] = {
        {"25.000", "25"}, {"29.970", "29.97"}, {"30.", "30"}, {"000", "0"},
        {"25.5", "25.5"}, {"0.000", "0"},      {"100", "1"},  {"", "0"}};
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(MQTimeUtility::changeFloat(QString::fromLatin1(in)), QString::fromLatin1(out))
            << in;
    }
}

struct NumeratorCase {
    const char* timecode;
    int32_t n, d;
    int32_t expected;
};

class FcpxNumerator : public ::testing::TestWithParam<NumeratorCase> {};

TEST_P(FcpxNumerator, CountsDropFrameAt2997And5994) {
    const NumeratorCase c = GetParam();
    EXPECT_EQ(
        MQTimeUtility::numeratorFromMarqueeTimecode(QString::fromLatin1(c.timecode), c.n, c.d),
        c.expected);
}

// At 1001/30000, ten minutes are 18000 frames less 2 dropped in each of the nine minutes not
// divisible by ten, and 17982 × 1001 = 17999982. One minute and 2 frames is 1802 - 2 = 1800
// counts, as it also is at 2002/60000, while at 1001/60000 four frames are dropped. Other rates
// count frames plainly, such as 10 + 2 × 25 at 1/25.
INSTANTIATE_TEST_SUITE_P(
    Cases, FcpxNumerator,
    ::testing::Values(NumeratorCase{"[00:10:00.00]", 1001, 30000, 17999982},
                      NumeratorCase{"[00:01:00.02]", 1001, 30000, 1801800},
                      NumeratorCase{"[00:01:00.02]", 2002, 60000, 2002 * 1800},
                      NumeratorCase{"[00:01:00.02]", 1001, 24000, 1001 * (2 + 60 * 24)},
                      NumeratorCase{"[00:01:00.04]", 1001, 60000, 1001 * (4 + 3600 - 4)},
                      NumeratorCase{"[00:00:02.10]", 1, 25, 10 + 2 * 25},
                      NumeratorCase{"[00:00:02.10]", 100, 2500, 100 * 10 + 2 * 2500},
                      NumeratorCase{"[00:00:02]", 1001, 30000, -1}));

// The fourth field is a count of milliseconds, not a decimal fraction, so "01,5" is 1005; a comma,
// point or colon may precede it, and three or five fields give -1.
TEST(TimeCode, ParseToMilliseconds) {
    const std::pair<const char*, double> cases[] = {
        {"00:00:01,5", 1005},   {"01:02:03.456", 3723456}, {"00:00:01:020", 1020},
        {"00:00:01", -1},       {"1,2,3,4,5", -1},         {"", -1},
        {"-0:00:01,000", 1000},
    };
    for (const auto& [in, ms] : cases) {
        EXPECT_EQ(TimeCode::parseToMilliseconds(QString::fromLatin1(in)), ms) << in;
    }
}

// fromSeconds(-1) keeps its -1000 ms in the seconds alone; 3723456.7 ms splits into 1 h 2 min 3 s
// 456 ms, and description pads each field to width two with spaces. withComponents keeps 75
// minutes as given: 75 × 60000 + 5 = 4500005.
TEST(TimeCode, ComponentsFollowTheTotal) {
    TimeCode unset = TimeCode::fromSeconds(-1);
    EXPECT_EQ(unset.totalMilliseconds(), -1000);
    EXPECT_EQ(unset.seconds(), -1);
    EXPECT_EQ(unset.hours(), 0);
    EXPECT_EQ(unset.minutes(), 0);
    EXPECT_EQ(unset.milliseconds(), 0);

    TimeCode t = TimeCode::withTotalMilliseconds(3723456.7);
    EXPECT_EQ(t.hours(), 1);
    EXPECT_EQ(t.minutes(), 2);
    EXPECT_EQ(t.seconds(), 3);
    EXPECT_EQ(t.milliseconds(), 456);
    EXPECT_EQ(t.description(), QStringLiteral(" 1: 2: 3,456"));
    t.addTimeMilliseconds(-3723457);
    EXPECT_EQ(t.seconds(), 0);
    EXPECT_EQ(t.milliseconds(), 0);

    const TimeCode built = TimeCode::withComponents(0, 75, 0, 5);
    EXPECT_EQ(built.minutes(), 75); // kept as given
    EXPECT_EQ(built.totalMilliseconds(), 4500005);
}

// 3723.4567 s gives 456 ms: the fraction is cut, not rounded up to 457.
TEST(ITTime, SplitsSecondsForPrinting) {
    const ITTime t(3723.4567);
    EXPECT_EQ(t.getHours(), 1);
    EXPECT_EQ(t.getMinutes(), 2);
    EXPECT_EQ(t.getSeconds(), 3);
    EXPECT_EQ(t.getMilliSeconds(), 456);
}

} // namespace
