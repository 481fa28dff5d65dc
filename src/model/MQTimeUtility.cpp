/*
 * Converts between seconds, MediaTime values and HH:MM:SS.FF timecodes at a per-instance frame
 * rate fps_, with sharedInstance as the common default. Every parser uses splitTimecode, which
 * strips brackets and slices the four fields as views; the parsers then add frames divided by fps_
 * to the whole seconds. Formatters split seconds with ITTime and round the milliseconds to frames,
 * carrying a full second when needed. MediaTime values use a timescale of fps_ × 1000, so one
 * frame is 1000 units. Static helpers handle FCPX duration strings, trailing-zero trimming,
 * marquee numerators and FCP7 drop-frame counts.
 */
#include "model/MQTimeUtility.h"

#include "model/ClockTime.h"
#include "model/MQSetting.h"
#include "model/MQStringUtility.h"
#include "model/NumericCast.h"
#include "model/TimeCode.h"

#include <cmath>
#include <limits>

using MQStringUtility::integerValue;
using MQStringUtility::intValue;

namespace {

struct TimecodeFields {
    QStringView hours, minutes, seconds, frames;
};

// "[HH:MM:SS.FF]" or "HH:MM:SS.FF" split into its four fields; false when the third ":" field
// does not split into exactly two pieces at ".".
bool splitTimecode(const QString& timecode, TimecodeFields& fields) {
    QStringView s(timecode);
    // Any number of brackets is stripped from each end, so "[[01:02:03.04]]" parses like the bare
    // code.
    while (!s.isEmpty() && (s.front() == u'[' || s.front() == u']')) {
        s = s.mid(1);
    }
    while (!s.isEmpty() && (s.back() == u'[' || s.back() == u']')) {
        s.chop(1);
    }
    // Split by hand in one pass: this runs for both codes of every editor line.
    qsizetype colons[3] = {-1, -1, -1};
    int colonCount = 0;
    int points = 0;
    qsizetype point = -1;
    // Scanning stops at a third colon. Dots count only between the second and third colons, so a
    // dot in the hours or minutes stays inside that field.
    for (qsizetype i = 0; i < s.size() && colonCount < 3; ++i) {
        if (s[i] == u':') {
            colons[colonCount++] = i;
        } else if (s[i] == u'.' && colonCount == 2 && points++ == 0) {
            point = i;
        }
    }
    if (colonCount < 2 || points != 1) {
        return false;
    }
    // A third colon ends the frames field, dropping whatever follows: "01:02:03.04:99" gives
    // frames "04".
    const qsizetype thirdEnd = colonCount == 3 ? colons[2] : s.size();
    fields = {s.mid(0, colons[0]), s.mid(colons[0] + 1, colons[1] - colons[0] - 1),
              s.mid(colons[1] + 1, point - colons[1] - 1), s.mid(point + 1, thirdEnd - point - 1)};
    return true;
}

// FCP7's drop-frame correction: `frames` frames per `period` frames.
struct DropFrameRule {
    int64_t period;
    int64_t frames;
};

// Timebases 30 and 60 drop 2 frames per 2000 or 4 frames per 4000. Any other timebase gets period
// 1 and 0 frames, so both conversions return their input.
DropFrameRule fcp7DropFrameRule(int32_t timebase) {
    switch (timebase) {
    case 30:
        return {2000, 2};
    case 60:
        return {4000, 4};
    default:
        return {1, 0};
    }
}

} // namespace

MQTimeUtility& MQTimeUtility::sharedInstance() {
    static MQTimeUtility instance;
    return instance;
}

MQTimeUtility MQTimeUtility::atRate(double fps) {
    MQTimeUtility time;
    time.setFPS(fps);
    return time;
}

int32_t MQTimeUtility::timescale() const {
    // 29.97 fps gives timescale 29970, so 1000 units are one frame.
    return saturatingTrunc<int32_t>(fps_ * 1000.0);
}

QString MQTimeUtility::timeStringFromTimeInterval(double seconds) const {
    if (seconds < 0) {
        // Negative times give a null string; the raw variant has no such check.
        return QString();
    }
    char buffer[100];
    buffer[0] = '[';
    char* end = writeRawTimeString(seconds, buffer + 1);
    *end++ = ']';
    return QString::fromLatin1(buffer, end - buffer);
}

QString MQTimeUtility::rawTimeStringFromTimeInterval(double seconds) const {
    char buffer[100];
    return QString::fromLatin1(buffer, writeRawTimeString(seconds, buffer) - buffer);
}

char* MQTimeUtility::writeRawTimeString(double seconds, char* out) const {
    const ITTime split(seconds);
    int32_t hours = split.getHours();
    int32_t minutes = split.getMinutes();
    int32_t secs = split.getSeconds();
    // The milliseconds pass through float before rounding. At 25 fps, 1.999 s gives 0.999 × 25 =
    // 24.975, which rounds to 25; that is not below 25, so frames become 0 and the seconds carry
    // to 2.
    const double fraction = double(float(split.getMilliSeconds()) / 1000.0f);
    int32_t frames = saturatingTrunc<int32_t>(std::round(fraction * fps_));
    if (double(frames) >= fps_) {
        frames = 0;
        if (++secs == 60) {
            secs = 0;
            if (++minutes == 60) {
                // Hours are never wrapped, so they grow past 99 and print in full.
                minutes = 0;
                ++hours;
            }
        }
    }
    return writeClockTime(out, {hours, minutes, secs, frames}, ClockStyle::PointFrames);
}

QString MQTimeUtility::timeStringFromCMTime(const MediaTime& time) const {
    return timeStringFromTimeInterval(time.seconds());
}

QString MQTimeUtility::rawTimeStringFromCMTime(const MediaTime& time) const {
    return rawTimeStringFromTimeInterval(time.seconds());
}

double MQTimeUtility::timeIntervalFromString(const QString& timecode) const {
    TimecodeFields f;
    if (!splitTimecode(timecode, f)) {
        return -1;
    }
    // Fields are summed in 64 bits, and the frames are divided by fps_: 00:01:02.15 at 30 fps is
    // 62.5 s. A malformed code returns -1.
    const int64_t whole =
        int64_t(intValue(f.hours)) * 3600 + int64_t(intValue(f.minutes)) * 60 + intValue(f.seconds);
    return double(whole) + double(intValue(f.frames)) / fps_;
}

double MQTimeUtility::timeIntervalFromStringWithFloor(const QString& timecode) const {
    TimecodeFields f;
    if (!splitTimecode(timecode, f)) {
        return -1;
    }
    const int64_t whole =
        int64_t(intValue(f.hours)) * 3600 + int64_t(intValue(f.minutes)) * 60 + intValue(f.seconds);
    // The frame fraction floors to hundredths: 1 frame at 30 fps is 0.0333, which gives 0.03.
    return double(whole) + std::floor(double(intValue(f.frames)) / fps_ * 100.0) / 100.0;
}

MediaTime MQTimeUtility::cmTimeFromTimeString(const QString& timecode) const {
    TimecodeFields f;
    if (!splitTimecode(timecode, f)) {
        return MediaTime::indefinite();
    }
    const double whole = double(integerValue(f.hours)) * 3600.0 +
                         double(integerValue(f.minutes)) * 60.0 + double(integerValue(f.seconds));
    // Units are (frames + seconds × fps_) × 1000, matching timescale. 00:00:01.05 at 25 fps gives
    // 30000 units at timescale 25000. When checkedTrunc yields nothing, the result is indefinite.
    const std::optional<int64_t> units =
        checkedTrunc<int64_t>((double(integerValue(f.frames)) + whole * fps_) * 1000.0);
    if (!units) {
        return MediaTime::indefinite();
    }
    return MediaTime(*units, timescale());
}

MediaTime MQTimeUtility::getCMTimeWithFrame(int64_t frames) const {
    return MediaTime(frames * 1000, timescale());
}

MediaTime MQTimeUtility::getCMTimeWithTimeInteval(double seconds) const {
    return MediaTime::fromSeconds(seconds, timescale());
}

MediaTime MQTimeUtility::nudgeStep() const {
    // The nudge setting counts frames, so the step is that many frames at the current rate.
    return MediaTime(int64_t(MQSetting::shareInstance().timecodeAdjustmentPerArrowKey()) * 1000,
                     timescale());
}

MediaTime MQTimeUtility::increasedCMTime(const MediaTime& time) const {
    return time + nudgeStep();
}

MediaTime MQTimeUtility::decreasedCMTime(const MediaTime& time) const {
    const MediaTime step = nudgeStep();
    // A step that would go below zero clamps to zero instead.
    if (time < step) {
        return MediaTime::zero();
    }
    return time - step;
}

double MQTimeUtility::roundedTimeInteval(double seconds) {
    // Rounds up to the next whole millisecond at float precision: 1.2341 s gives 1.235 s.
    const float milliseconds = std::ceil(float(seconds * 1000.0));
    return double(milliseconds / 1000.0f);
}

MediaTime MQTimeUtility::getCMTimeWithDurationString(const QString& duration) {
    if (duration.isNull()) {
        return MediaTime::zero();
    }
    // Every "s" is removed and a missing denominator means 1, so "1001/30000s" gives 1001/30000
    // and "5s" gives 5/1.
    QString s = duration;
    s.remove(u's');
    const QStringList pieces = s.split(u'/');
    const int64_t numerator = integerValue(pieces.value(0));
    const int32_t denominator = pieces.size() == 2 ? intValue(pieces[1]) : 1;
    return MediaTime(numerator, denominator);
}

QString MQTimeUtility::changeFloat(const QString& number) {
    // Trims trailing zeros and then one trailing point, so "2.500" becomes "2.5" and "0.000"
    // becomes "0".
    qsizetype end = number.size();
    while (end > 0) {
        const QChar c = number[end - 1];
        if (c == u'0') {
            --end;
        } else {
            if (c == u'.') {
                --end;
            }
            break;
        }
    }
    return end == 0 ? QStringLiteral("0") : number.left(end);
}

int32_t MQTimeUtility::numeratorFromMarqueeTimecode(const QString& timecode, int32_t numerator,
                                                    int32_t denominator) {
    TimecodeFields f;
    if (!splitTimecode(timecode, f)) {
        return -1;
    }
    // 32-bit arithmetic that wraps like the integers it was defined with.
    const uint32_t h = uint32_t(intValue(f.hours));
    const uint32_t m = uint32_t(intValue(f.minutes));
    const uint32_t s = uint32_t(intValue(f.seconds));
    const uint32_t frames = uint32_t(intValue(f.frames));
    const uint32_t N = uint32_t(numerator);
    const uint32_t D = uint32_t(denominator);
    // totalMinutes counts the whole minutes that the drop correction below works on.
    const uint32_t totalSeconds = h * 3600u + m * 60u + s;
    const int32_t totalMinutes = int32_t(h * 60u + m);

    uint32_t base;
    // For the NTSC numerators, the per-second term is the denominator times 1.001, truncated:
    // 30000 gives 30030.
    if (numerator == 1001 || numerator == 2002) {
        const float nominal = float(denominator) * 1.001f;
        base = frames * N + uint32_t(saturatingTrunc<int32_t>(std::trunc(nominal))) * totalSeconds;
    } else {
        base = frames * N + totalSeconds * D;
    }

    uint32_t dropped = 0;
    if (numerator == 2002) {
        dropped = denominator == 60000 ? 2 : 0;
    } else if (numerator == 1001) {
        // Each minute drops 2 frames at 1001/30000, 4 at 1001/60000, 2 at 2002/60000, and none
        // otherwise. Every tenth minute is exempt, and each dropped frame is worth N units. At
        // 1001/30000, 00:10:00 has 9 dropping minutes, so 18 × 1001 units are removed.
        dropped = denominator == 30000 ? 2 : denominator == 60000 ? 4 : 0;
    }
    const uint32_t droppedMinutes = uint32_t(totalMinutes - totalMinutes / 10);
    return int32_t(base - droppedMinutes * dropped * N);
}

int64_t MQTimeUtility::fcp7FramesFromDropFrameCount(int64_t count, int32_t timebase) {
    const DropFrameRule rule = fcp7DropFrameRule(timebase);
    int64_t frames;
    // count / period counts whole periods: 4000 at timebase 30 is 2 periods, so 4 frames are added
    // for 4004. On int64 overflow the result saturates toward the sign of count.
    if (__builtin_add_overflow(count, rule.frames * (count / rule.period), &frames)) {
        return count > 0 ? std::numeric_limits<int64_t>::max()
                         : std::numeric_limits<int64_t>::min();
    }
    return frames;
}

int64_t MQTimeUtility::fcp7DropFrameCountFromFrames(int64_t frames, int32_t timebase) {
    const DropFrameRule rule = fcp7DropFrameRule(timebase);
    // The reverse direction subtracts the frames dropped over the whole periods: 4004 at timebase
    // 30 holds 2 periods and gives 4000.
    return frames - rule.frames * (frames / rule.period);
}
