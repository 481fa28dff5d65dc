#pragma once

#include "model/MediaTime.h"

#include <QString>

#include <cstdint>

// The process-wide frame rate and every conversion between seconds, frames, media times and
// the editor's bracketed timecodes [HH:MM:SS.FF] (FF counts frames at the current rate).
class MQTimeUtility {
public:
    static MQTimeUtility& sharedInstance();

    void setFPS(double fps) { fps_ = fps == 0.0 ? 30.0 : fps; }
    double getFPS() const { return fps_; }

    // Every conversion that depends on the rate comes twice: at a rate given by the caller, for
    // readers that work at the rate of their own document, and at the shared rate.

    // Media times are built at trunc(rate × 1000).
    static int32_t timescale(double fps);
    int32_t timescale() const { return timescale(fps_); }

    static QString timeStringFromTimeInterval(double seconds, double fps); // "" when negative
    QString timeStringFromTimeInterval(double seconds) const {
        return timeStringFromTimeInterval(seconds, fps_);
    }
    static QString rawTimeStringFromTimeInterval(double seconds, double fps); // HH:MM:SS.FF
    QString rawTimeStringFromTimeInterval(double seconds) const {
        return rawTimeStringFromTimeInterval(seconds, fps_);
    }
    static QString timeStringFromCMTime(const MediaTime& time, double fps);
    QString timeStringFromCMTime(const MediaTime& time) const {
        return timeStringFromCMTime(time, fps_);
    }
    static QString rawTimeStringFromCMTime(const MediaTime& time, double fps);
    QString rawTimeStringFromCMTime(const MediaTime& time) const {
        return rawTimeStringFromCMTime(time, fps_);
    }

    // Seconds of an editor timecode, with or without brackets; -1 when malformed.
    static double timeIntervalFromString(const QString& timecode, double fps);
    double timeIntervalFromString(const QString& timecode) const {
        return timeIntervalFromString(timecode, fps_);
    }
    // The same with the frame part floored to hundredths of a second.
    static double timeIntervalFromStringWithFloor(const QString& timecode, double fps);
    double timeIntervalFromStringWithFloor(const QString& timecode) const {
        return timeIntervalFromStringWithFloor(timecode, fps_);
    }
    // The indefinite time when malformed.
    static MediaTime cmTimeFromTimeString(const QString& timecode, double fps);
    MediaTime cmTimeFromTimeString(const QString& timecode) const {
        return cmTimeFromTimeString(timecode, fps_);
    }

    static MediaTime getCMTimeWithFrame(int64_t frames, double fps);
    MediaTime getCMTimeWithFrame(int64_t frames) const { return getCMTimeWithFrame(frames, fps_); }
    static MediaTime getCMTimeWithTimeInteval(double seconds, double fps);
    MediaTime getCMTimeWithTimeInteval(double seconds) const {
        return getCMTimeWithTimeInteval(seconds, fps_);
    }
    // One nudge step is `timecodeAdjustmentPerArrowKey` frames; decreasing never goes below 0.
    MediaTime increasedCMTime(const MediaTime& time) const;
    MediaTime decreasedCMTime(const MediaTime& time) const;

    // Seconds rounded up to a whole millisecond in single precision. Every stored subtitle time
    // passes through here, so equal times compare equal after repeated conversion.
    static double roundedTimeInteval(double seconds);

    // "N/Ds" or "Ns" → N/D; a null string gives zero.
    static MediaTime getCMTimeWithDurationString(const QString& duration);
    // Drops trailing zeros, then a trailing "." ("29.970" → "29.97", "000" → "0").
    static QString changeFloat(const QString& number);

    // The frame-exact FCPX numerator over `denominator` of an editor timecode, counting 29.97 and
    // 59.94 timecodes as drop-frame; -1 when malformed.
    static int32_t numeratorFromMarqueeTimecode(const QString& timecode, int32_t numerator,
                                                int32_t denominator);

    // Frame positions of an FCP7 drop-frame sequence: at timebase 30 (60) two (four) frames per
    // 2000 (4000) are added to the count read, and taken from the real frames written; other
    // timebases count real frames. The two are not exact inverses: at 30, 4000 real frames are
    // written as 3996 and read back as 3998.
    static int64_t fcp7FramesFromDropFrameCount(int64_t count, int32_t timebase);
    static int64_t fcp7DropFrameCountFromFrames(int64_t frames, int32_t timebase);

private:
    MQTimeUtility() = default;
    MediaTime nudgeStep() const;
    // Writes HH:MM:SS.FF at `out` (room for 96 characters) and returns the end.
    static char* writeRawTimeString(double seconds, double fps, char* out);
    double fps_ = 30.0;
};
