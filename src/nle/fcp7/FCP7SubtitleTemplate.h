#pragma once

#include "model/MediaTime.h"
#include "nle/XMLElementUtility.h"
#include "platform/Status.h"

#include <QString>

// An FCP7 sequence document whose topmost video track carries the generator clips that the
// subtitles are cloned from. The first generator clip there is the template; every generator
// clip already on the track becomes one editor line.
struct FCP7SubtitleTemplate {
    XMLElementUtility::Document document;
    XMLElementUtility::Document templateElement; // a copy of the first generator clip
    QString seqName;                             // without an earlier " from Marquee" suffix
    bool isDropFrame = false;
    int32_t timebase = 0;
    float timebaseF = 0;
    MediaTime duration; // at timescale trunc(timebase)
    QString editorText; // one "[start]text[end]\n" line per generator clip, at frameRate()

    // The rate of the sequence, at which the editor text is written. Loading leaves the shared
    // rate alone: whoever takes the editor text makes this the shared rate.
    double frameRate() const { return double(timebaseF); }

    // The sequence, or why it cannot serve: text that is not XML (Malformed), a timebase that is
    // not a positive finite rate or a duration out of range (InvalidValue), no generator clip on
    // the last video track (Unsupported). The message is the alert the user reads; the detail
    // says what was wrong.
    static Result<FCP7SubtitleTemplate> load(const QString& xml);
    // How every refused load reads: the alert that the sample text cannot be loaded, and what
    // was wrong (also for a sequence file that cannot be read at all).
    static Status refusal(Status::Code code, const QString& detail);

    QString xmlString() const;
};
