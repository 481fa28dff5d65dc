/*
 * Formats clock fields into fixed-width text without printf. shapeOf maps each ClockStyle to field
 * widths, separators and optional brackets. writeClockTime writes optional hours, then minutes and
 * seconds, then an optional fraction into a caller buffer, and the QString helpers wrap it around
 * a stack buffer. Separate helpers split seconds or a TimeCode into fields and turn milliseconds
 * into frame numbers.
 */
#include "model/ClockTime.h"

#include "model/NumericCast.h"
#include "model/TimeCode.h"

#include <cmath>

namespace {

// hourDigits and fractionDigits are minimum widths; wider values print in full.
struct Shape {
    int hourDigits; // 0: no hour field
    char separator;
    char fractionSeparator;
    int fractionDigits; // 0: no fraction field
    bool bracketed;
};

Shape shapeOf(ClockStyle style) {
    switch (style) {
    case ClockStyle::CommaMilliseconds:
        return {2, ':', ',', 3, false};
    case ClockStyle::PointMilliseconds:
        return {2, ':', '.', 3, false};
    case ClockStyle::MinutesPointMilliseconds:
        return {0, ':', '.', 3, false};
    case ClockStyle::ShortHoursPointMilliseconds:
        return {1, ':', '.', 3, false};
    case ClockStyle::BracketedWholeSeconds:
        return {2, ':', 0, 0, true};
    case ClockStyle::ColonFrames:
        return {2, ':', ':', 2, false};
    case ClockStyle::SemicolonFrames:
        return {2, ';', ';', 2, false};
    case ClockStyle::PointFrames:
        break;
    }
    // PointFrames, and any value not listed above, use the HH:MM:SS.FF shape.
    return {2, ':', '.', 2, false};
}

} // namespace

ClockFields ClockFields::fromSeconds(double seconds) {
    const ITTime split(seconds);
    return {split.getHours(), split.getMinutes(), split.getSeconds(), split.getMilliSeconds()};
}

ClockFields ClockFields::fromTimeCode(const TimeCode& time) {
    return {time.hours(), time.minutes(), time.seconds(), time.milliseconds()};
}

ClockFields ClockFields::millisecondsAsFrames(double fps) const {
    ClockFields frames = *this;
    // 500 ms at 25 fps gives 0.5 × 25 = 12.5, which rounds to frame 13.
    frames.fraction = saturatingTrunc<int64_t>(std::round(double(fraction) / 1000.0 * fps));
    return frames;
}

char* writeClockTime(char* out, const ClockFields& time, ClockStyle style) {
    const Shape shape = shapeOf(style);
    if (shape.bracketed) {
        *out++ = '[';
    }
    if (shape.hourDigits > 0) {
        out = writePaddedNumber(out, time.hours, shape.hourDigits);
        *out++ = shape.separator;
    }
    out = writePaddedNumber(out, time.minutes, 2);
    *out++ = shape.separator;
    out = writePaddedNumber(out, time.seconds, 2);
    if (shape.fractionDigits > 0) {
        *out++ = shape.fractionSeparator;
        out = writePaddedNumber(out, time.fraction, shape.fractionDigits);
    }
    if (shape.bracketed) {
        *out++ = ']';
    }
    return out;
}

void appendClockTime(QString& out, const ClockFields& time, ClockStyle style) {
    char buffer[96];
    // The returned end gives the length, so no terminator is written or needed.
    out += QLatin1StringView(buffer, writeClockTime(buffer, time, style) - buffer);
}

QString clockTimeString(const ClockFields& time, ClockStyle style) {
    QString out;
    appendClockTime(out, time, style);
    return out;
}
