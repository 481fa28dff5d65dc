/*
 * Reads and writes WebVTT subtitles. loadSubtitle walks the lines once. Each timing line starts a
 * new cue, and shortened times first get a zero hour. The text lines that follow are appended
 * until an empty line, and a cue is stored when the next timing line or the end of input comes.
 * For writing, head gives the opening, appendCue adds one cue and finish trims the whole output.
 * removeNativeFormatting strips the tags named in kTags through removeTag.
 */
#include "formats/RegisteredFormats.h"

#include "model/ClockTime.h"
#include "model/MQStringUtility.h"
#include "model/Regex.h"
#include "model/Subtitle.h"

#include <algorithm>

using MQStringUtility::trimWhitespaceAndNewlines;

namespace {

const QString kArrow = QStringLiteral("-->");

// Writes into the caller's buffer and returns the position after the time, so the writes chain.
char* writeVttTime(char* out, const TimeCode& time, bool withHours) {
    return writeClockTime(out, ClockFields::fromTimeCode(time),
                          withHours ? ClockStyle::PointMilliseconds
                                    : ClockStyle::MinutesPointMilliseconds);
}

} // namespace

int WebVTTFormat::loadSubtitle(Subtitle& subtitle, const QStringList& lines, const QString&) const {
    // The start time lacks hours but the end has them, so only the start needs a zero hour.
    static const Regex startWithoutHours(
        QStringLiteral("^-?\\d+:-?\\d+\\.-?\\d+\\s*-->\\s*-?\\d+:-?\\d+:-?\\d+\\.-?\\d+"));
    static const Regex bothWithoutHours(
        QStringLiteral("^-?\\d+:-?\\d+\\.-?\\d+\\s*-->\\s*-?\\d+:-?\\d+\\.-?\\d+"));
    static const Regex timingLine(
        QStringLiteral("^-?\\d+:-?\\d+:-?\\d+\\.-?\\d+\\s*-->\\s*-?\\d+:-?\\d+:-?\\d+\\.-?\\d+"));

    SubtitleLinePtr cue;
    bool cueClosed = true;
    for (const QString& raw : lines) {
        QString t = raw;
        const bool hasArrow = raw.contains(kArrow);
        if (hasArrow) {
            if (startWithoutHours.contains(t)) {
                t = QStringLiteral("00:") + t;
            }
            if (bothWithoutHours.contains(t)) {
                // The end gains its hour only where a space follows the arrow, then the start
                // does: "01:02.500 --> 01:04.000" becomes "00:01:02.500 --> 00:01:04.000".
                t.replace(QStringLiteral("--> "), QStringLiteral("--> 00:"));
                t = QStringLiteral("00:") + t;
            }
        }
        // Only lines holding the arrow are tested. Only the part timingLine matched is split, so
        // anything after the end time is not read.
        const std::optional<Regex::Match> timing =
            hasArrow ? timingLine.firstMatch(t) : std::nullopt;
        if (timing) {
            // The previous cue is stored only now, once all its text lines have been read.
            if (cue) {
                subtitle.subtitles.push_back(cue);
            }
            cue.reset();
            const QStringList parts = timing->captured().split(kArrow);
            if (parts.size() == 2) {
                cue = SubtitleLine::create();
                cue->setStartTimeCode(
                    TimeCode::timeCodeFromString(trimWhitespaceAndNewlines(parts[0])));
                cue->setEndTimeCode(
                    TimeCode::timeCodeFromString(trimWhitespaceAndNewlines(parts[1])));
            }
            // Text is taken until an empty line. Lines after it, such as an identifier before the
            // next timing line, are skipped.
            cueClosed = false;
            continue;
        }
        const QString trimmed = trimWhitespaceAndNewlines(raw);
        // The header is recognised only while no cue has been stored yet.
        if (subtitle.subtitles.empty() && trimmed == QLatin1String("WEBVTT")) {
            subtitle.header = QStringLiteral("WEBVTT");
            continue;
        }
        if (cue && !trimmed.isEmpty()) {
            if (!cueClosed) {
                // Trimming the joined text keeps the first line from starting with a newline.
                cue->setText(trimWhitespaceAndNewlines(cue->text() + u'\n' + trimmed));
            }
            continue;
        }
        // Only a truly empty line closes the cue; a line of spaces does not.
        if (raw.isEmpty()) {
            cueClosed = true;
        }
    }
    if (cue) {
        subtitle.subtitles.push_back(cue);
    }
    // Cues are numbered from 1 in file order, and identifiers in the file are not used.
    subtitle.renumber(1);
    return 0;
}

void WebVTTFormat::removeNativeFormatting(Subtitle& subtitle, const SubtitleFormat*) {
    static const char* const kTags[] = {"v", "rt", "ruby", "c", "span"};
    for (const SubtitleLinePtr& line : subtitle.subtitles) {
        if (!line->text().contains(u'<')) {
            continue;
        }
        QString text = line->text();
        for (const char* tag : kTags) {
            text = removeTag(QLatin1String(tag), text);
        }
        line->setText(text);
    }
}

QString WebVTTFormat::removeTag(const QString& tag, const QString& text) {
    // Removes only the first opening tag of that name that has a space after the name, plus every
    // matching closing tag. For "<v Bob>Hi</v>" the tag opens at 0 and '>' is at 6, so 7
    // characters go, then "</v>", leaving "Hi".
    const qsizetype open = text.indexOf(QStringLiteral("<%1 ").arg(tag));
    if (open < 0) {
        return text;
    }
    const qsizetype close = text.indexOf(u'>', open, Qt::CaseInsensitive);
    if (close < 0) {
        return text;
    }
    QString out = text;
    out.remove(open, close - open + 1);
    out.remove(QStringLiteral("</%1>").arg(tag));
    return out;
}

QString WebVTTFormat::head(const QString&) const {
    return QStringLiteral("WEBVTT\n\n");
}

void WebVTTFormat::appendCue(QString& out, const SubtitleLine& line, const QString& text) const {
    // withHours is set when either time reaches an hour, so 0:59:58 to 1:00:01 writes both times
    // with hours.
    const TimeCode& start = line.startTimeCode();
    const TimeCode& end = line.endTimeCode();
    // A cue never mixes the forms with and without hours.
    const bool withHours = !(start.hours() < 1 && end.hours() < 1);
    // The timing line is formatted as bytes and appended at once: this runs for every cue.
    char timing[200]; // room for the longest numbers
    char* at = writeVttTime(timing, start, withHours);
    at = std::copy_n(" --> ", 5, at);
    at = writeVttTime(at, end, withHours);
    *at++ = '\n';
    out += QLatin1StringView(timing, at - timing);
    out += collapseBlankLines(text); // a blank line would end the cue
    out += QLatin1String("\n\n");
}

void WebVTTFormat::finish(QString& out) const {
    trimInPlace(out);
}
