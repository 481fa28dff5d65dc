/*
 * Reads and writes the two SubViewer layouts for the cue-by-cue export. Each loader rebuilds the
 * subtitle list from the file's lines with a small state machine, converts the formats' line-break
 * and style codes into editor text, and renumbers from 1. Each writer gives a fixed header, one
 * block per cue, and an ending. For SubViewer 1.0 the ending is an end marker; for SubViewer 2.0
 * it is trimming the finished text.
 */
#include "formats/RegisteredFormats.h"

#include "model/ClockTime.h"
#include "model/MQStringUtility.h"
#include "model/Regex.h"
#include "model/Subtitle.h"

using MQStringUtility::integerValue;
using MQStringUtility::trimWhitespaceAndNewlines;

namespace {

// [HH:MM:SS]: the milliseconds are dropped, not rounded.
void appendClockSeconds(QString& out, const TimeCode& time) {
    appendClockTime(out, ClockFields::fromTimeCode(time), ClockStyle::BracketedWholeSeconds);
}

// SubViewer 2.0 writes its times with milliseconds, with start and end on one line.
void appendClockMilliseconds(QString& out, const TimeCode& time) {
    appendClockTime(out, ClockFields::fromTimeCode(time), ClockStyle::PointMilliseconds);
}

} // namespace

int SubViewer10::loadSubtitle(Subtitle& subtitle, const QStringList& lines, const QString&) const {
    // The time lines alternate between start and end. The text belongs to the first non-empty line
    // after a start, and any other lines before the end are ignored. A cue with no end time is
    // never added.
    static const Regex timeLine(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\]$"));
    enum class Mode { Start, Text, End } mode = Mode::Start;
    subtitle.subtitles.clear();
    SubtitleLinePtr line = SubtitleLine::create();
    for (const QString& raw : lines) {
        const QString trimmed = trimWhitespaceAndNewlines(raw);
        // The cheap bracket checks keep most text lines away from the regular expression.
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']') && timeLine.matches(trimmed)) {
            QString clock = trimmed;
            clock.remove(u'[');
            clock.remove(u']');
            const QStringList parts = clock.split(u':');
            if (parts.size() != 3) {
                continue;
            }
            const TimeCode time = TimeCode::withComponents(
                integerValue(parts[0]), integerValue(parts[1]), integerValue(parts[2]), 0);
            // In Text mode a further time line is skipped, so a start followed directly by another
            // time keeps the first start.
            if (mode == Mode::Start) {
                line = SubtitleLine::create();
                line->setStartTimeCode(time);
                mode = Mode::Text;
            } else if (mode == Mode::End) {
                line->setEndTimeCode(time);
                subtitle.subtitles.push_back(line);
                mode = Mode::Start;
            }
            continue;
        }
        if (mode == Mode::Text && !trimmed.isEmpty()) {
            QString text = trimmed;
            // The whole cue text sits on one line with "|" between its lines, so each "|" becomes
            // an editor line break.
            text.replace(u'|', QChar(kReturnSymbol));
            line->setText(text);
            mode = Mode::End;
        }
    }
    // Loading always reports 0. Cues that never got an end are simply missing.
    subtitle.renumber(1);
    return 0;
}

QString SubViewer10::head(const QString& title) const {
    // The title is inserted as written on the line after "[TITLE]".
    return QStringLiteral("[TITLE]\n") + title +
           QStringLiteral("\n[AUTHOR]\n[SOURCE]\n[PRG]\n[FILEPATH]\n[DELAY]\n0\n[CD TRACK]\n0\n"
                          "[BEGIN]\n******** START SCRIPT ********\n");
}

void SubViewer10::appendCue(QString& out, const SubtitleLine& line, const QString& text) const {
    // Both kinds of line break become "|" so that the cue text stays one line, which loadSubtitle
    // reads back as one text.
    QString oneLine = text;
    oneLine.replace(u'\n', u'|');
    oneLine.replace(QChar(kReturnSymbol), u'|');
    appendClockSeconds(out, line.startTimeCode());
    out += u'\n';
    out += oneLine;
    out += u'\n';
    appendClockSeconds(out, line.endTimeCode());
    out += QLatin1String("\n\n");
}

void SubViewer10::finish(QString& out) const {
    out += QLatin1String("[end]\n******** END SCRIPT ********\n");
}

int SubViewer20::loadSubtitle(Subtitle& subtitle, const QStringList& lines, const QString&) const {
    static const Regex timingLine(
        QStringLiteral("^\\d\\d:\\d\\d:\\d\\d.\\d+,\\d\\d:\\d\\d:\\d\\d.\\d+$"));
    enum class Mode { Timing, Text } mode = Mode::Timing;
    subtitle.subtitles.clear();
    SubtitleLinePtr line = SubtitleLine::create();
    for (const QString& raw : lines) {
        const QString trimmed = trimWhitespaceAndNewlines(raw);
        // The parts come from `raw`, not `trimmed`. The fourth and eighth fields are passed as
        // written, so "00:01:02.50,00:01:04.75" gives the components 0, 1, 2, 50 and 0, 1, 4, 75.
        if (timingLine.matches(trimmed)) {
            // The "." of the pattern stands for any character, so only ":", "," and "." split.
            QStringList parts;
            qsizetype from = 0;
            for (qsizetype i = 0; i <= raw.size(); ++i) {
                if (i == raw.size() || raw[i] == u':' || raw[i] == u',' || raw[i] == u'.') {
                    parts.append(raw.mid(from, i - from));
                    from = i + 1;
                }
            }
            // When the pattern's "." matched something else, as in "00:01:02;50,…", the split
            // gives only 7 parts and the line is skipped.
            if (parts.size() != 8) {
                continue;
            }
            // A second timing line before any text overwrites the times of the same pending line.
            line->setStartTimeCode(
                TimeCode::withComponents(integerValue(parts[0]), integerValue(parts[1]),
                                         integerValue(parts[2]), integerValue(parts[3])));
            line->setEndTimeCode(
                TimeCode::withComponents(integerValue(parts[4]), integerValue(parts[5]),
                                         integerValue(parts[6]), integerValue(parts[7])));
            mode = Mode::Text;
            continue;
        }
        // Only the first non-empty line after a timing line becomes the cue. Mode goes back to
        // Timing, so later text lines are dropped.
        if (mode != Mode::Text || trimmed.isEmpty()) {
            continue;
        }
        QString text = trimmed;
        static const std::pair<const char16_t*, const char16_t*> kCodes[] = {
            {u"[br]", u"\u23CE"}, {u"{\\i1}", u"<i>"},  {u"{\\i0}", u"</i>"}, {u"{\\i}", u"</i>"},
            {u"{\\b1}", u"<b>"},  {u"{\\b0}", u"</b>"}, {u"{\\b}", u"</b>"},  {u"{\\u1}", u"<u>"},
            {u"{\\u0}", u"</u>"}, {u"{\\u}", u"</u>"},
        };
        // The codes are replaced in table order. "{\i}" and "{\i0}" both close italic.
        for (const auto& [code, markup] : kCodes) {
            text.replace(QString::fromUtf16(code), QString::fromUtf16(markup));
        }
        line->setText(text);
        subtitle.subtitles.push_back(line);
        // A new line object is needed after the push, so that the next timing line does not change
        // the cue already stored.
        line = SubtitleLine::create();
        mode = Mode::Timing;
    }
    subtitle.renumber(1);
    return 0;
}

QString SubViewer20::head(const QString& title) const {
    // Only the first literal goes through arg(), so a "%" in the fixed header text is left alone.
    return QStringLiteral("[INFORMATION]\n[TITLE]%1\n").arg(title) +
           QStringLiteral("[AUTHOR]\n[SOURCE]\n[PRG]\n[FILEPATH]\n[DELAY]0\n[CD TRACK]0\n"
                          "[COMMENT]\n[END INFORMATION]\n[SUBTITLE]\n"
                          "[COLF]&H000000,[STYLE]bd,[SIZE]25,[FONT]Arial\n");
}

void SubViewer20::appendCue(QString& out, const SubtitleLine& line, const QString& text) const {
    static const std::pair<const char16_t*, const char16_t*> kMarkup[] = {
        {u"\n", u"[br]"},    {u"\u23CE", u"[br]"}, {u"<i>", u"{\\i1}"}, {u"</i>", u"{\\i0}"},
        {u"<b>", u"{\\b1}"}, {u"</b>", u"{\\b0}"}, {u"<u>", u"{\\u1}"}, {u"</u>", u"{\\u0}"},
    };
    QString coded = text;
    // Line breaks become "[br]" and the editor tags become brace codes, the reverse of the
    // loader's table.
    for (const auto& [markup, code] : kMarkup) {
        coded.replace(QString::fromUtf16(markup), QString::fromUtf16(code));
    }
    appendClockMilliseconds(out, line.startTimeCode());
    out += u',';
    appendClockMilliseconds(out, line.endTimeCode());
    out += u'\n';
    out += coded;
    out += QLatin1String("\n\n");
}

void SubViewer20::finish(QString& out) const {
    // Trimming removes the blank line that the last cue left behind.
    trimInPlace(out);
}
