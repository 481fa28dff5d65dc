#pragma once

#include <QString>

#include <cstdint>

class TimeCode;

// Writes `value` as printf's "%.Nlld" would: at least `digits` digits (up to 20), a leading "-"
// when negative. Returns the end; `out` needs room for 21 characters. Writers call it for every
// time field, where printf-style formatting is too slow.
inline char* writePaddedNumber(char* out, int64_t value, int digits) {
    char buffer[20];
    int length = 0;
    uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    do {
        buffer[length++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (length < digits && length < int(sizeof buffer)) {
        buffer[length++] = '0';
    }
    if (value < 0) {
        *out++ = '-';
    }
    while (length > 0) {
        *out++ = buffer[--length];
    }
    return out;
}

inline void appendPaddedNumber(QString& out, int64_t value, int digits) {
    char buffer[24];
    out += QLatin1StringView(buffer, writePaddedNumber(buffer, value, digits) - buffer);
}

// A time split into clock fields for printing. `fraction` holds milliseconds or frames, as the
// style that prints it says.
struct ClockFields {
    int64_t hours = 0;
    int64_t minutes = 0;
    int64_t seconds = 0;
    int64_t fraction = 0;

    // Whole seconds floored and the milliseconds within the second, as ITTime splits them.
    static ClockFields fromSeconds(double seconds);
    static ClockFields fromTimeCode(const TimeCode& time);
    // The milliseconds as frames at `fps`, halves away from zero, never carried into the seconds:
    // 999 ms at 30 fps is frame 30.
    ClockFields millisecondsAsFrames(double fps) const;
};

// How a clock time is printed. Every field takes at least the digits shown; a negative field
// gets a "-" before its digits.
enum class ClockStyle {
    CommaMilliseconds,           // HH:MM:SS,mmm (SRT)
    PointMilliseconds,           // HH:MM:SS.mmm (WebVTT, SubViewer 2.0)
    MinutesPointMilliseconds,    // MM:SS.mmm (WebVTT cues within the first hour)
    ShortHoursPointMilliseconds, // H:MM:SS.mmm (YouTube sbv)
    BracketedWholeSeconds,       // [HH:MM:SS], the fraction left out (SubViewer 1.0)
    ColonFrames,                 // HH:MM:SS:FF (STL)
    SemicolonFrames,             // HH;MM;SS;FF (Adobe Encore)
    PointFrames,                 // HH:MM:SS.FF (editor timecodes)
};

// Writes the time at `out`, which needs room for 96 characters, and returns the end.
char* writeClockTime(char* out, const ClockFields& time, ClockStyle style);
void appendClockTime(QString& out, const ClockFields& time, ClockStyle style);
QString clockTimeString(const ClockFields& time, ClockStyle style);
