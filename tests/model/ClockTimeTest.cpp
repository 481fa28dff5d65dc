/*
 * Checks that clockTimeString writes ClockFields in each ClockStyle, that ClockFields built from
 * seconds or a TimeCode hold the expected fields, and that millisecondsAsFrames rounds to a frame
 * without carrying into the seconds.
 */
#include "model/ClockTime.h"
#include "model/TimeCode.h"

#include <gtest/gtest.h>

// Depending on the style, the fourth field prints as three-digit milliseconds or as two-digit
// frames, so 45 shows as 045 or as 45.
TEST(ClockTime, EveryStyleOfTheWriters) {
    const ClockFields time{1, 2, 3, 45};
    const ClockFields long_{123, 4, 5, 6};
    struct Case {
        ClockStyle style;
        const ClockFields& time;
        const char* expected;
    };
    const Case cases[] = {
        {ClockStyle::CommaMilliseconds, time, "01:02:03,045"},
        {ClockStyle::PointMilliseconds, time, "01:02:03.045"},
        {ClockStyle::MinutesPointMilliseconds, time, "02:03.045"},
        {ClockStyle::ShortHoursPointMilliseconds, time, "1:02:03.045"},
        {ClockStyle::BracketedWholeSeconds, time, "[01:02:03]"},
        {ClockStyle::ColonFrames, time, "01:02:03:45"},
        {ClockStyle::SemicolonFrames, time, "01;02;03;45"},
        {ClockStyle::PointFrames, time, "01:02:03.45"},
        // Fields grow past their width rather than being cut.
        {ClockStyle::CommaMilliseconds, long_, "123:04:05,006"},
        {ClockStyle::ShortHoursPointMilliseconds, long_, "123:04:05.006"},
        {ClockStyle::PointFrames, {0, 0, -1, 5}, "00:00:-01.05"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clockTimeString(c.time, c.style), QString::fromLatin1(c.expected)) << c.expected;
    }
}

TEST(ClockTime, FieldsFromSecondsAndTimeCodes) {
    struct Case {
        const char* name;
        ClockFields fields;
        const char* expected; // HH:MM:SS,mmm
    };
    // 90061.5 s is 25 h 1 min 1.5 s, so hours do not wrap at a day; the unset time code carries
    // its -1 s in the seconds field alone.
    const Case cases[] = {
        {"milliseconds are cut, not rounded", ClockFields::fromSeconds(1.0999), "00:00:01,099"},
        {"hours past a day", ClockFields::fromSeconds(90061.5), "25:01:01,500"},
        {"a time code as it holds its components",
         ClockFields::fromTimeCode(TimeCode::withComponents(0, 75, 3, 4)), "00:75:03,004"},
        {"the unset time code", ClockFields::fromTimeCode(TimeCode::fromSeconds(-1)),
         "00:00:-01,000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clockTimeString(c.fields, ClockStyle::CommaMilliseconds),
                  QString::fromLatin1(c.expected))
            << c.name;
    }
}

TEST(ClockTime, FramesAreRoundedWithoutCarry) {
    struct Case {
        double fps;
        int64_t milliseconds;
        int64_t frame;
    };
    // 500 ms at 25 fps is 12.5, rounded to 13; 999 ms at 30 fps is 29.97, rounded to 30 and kept
    // even though it equals the rate; 500 ms at 29.97 fps is 14.985, rounded to 15.
    const Case cases[] = {{25, 500, 13}, {30, 999, 30}, {25, 0, 0}, {29.97, 500, 15}};
    for (const Case& c : cases) {
        EXPECT_EQ((ClockFields{0, 0, 1, c.milliseconds}.millisecondsAsFrames(c.fps).fraction),
                  c.frame)
            << c.fps << " " << c.milliseconds;
    }
}
