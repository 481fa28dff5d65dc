/*
 * Reads and writes YouTube SBV subtitles, where each cue is a line with its start and end times
 * joined by a comma, then text lines, then a blank line. loadSubtitle passes every line, with the
 * line after it, to SbvReader. SbvReader alternates between expecting a timing line and gathering
 * text, and counts lines it cannot place. Cue lines are then joined with kReturnSymbol, which
 * appendCue turns back into CRLF.
 */
#include "formats/RegisteredFormats.h"

#include "model/ClockTime.h"
#include "model/MQStringUtility.h"
#include "model/Regex.h"
#include "model/Subtitle.h"

using MQStringUtility::integerValue;
using MQStringUtility::trimWhitespaceAndNewlines;

namespace {

// The pattern is matched after tryReadTimeCodesLine's replacements, and against trimmed lines in
// isText and endsCue.
const Regex& timingPattern() {
    static const Regex pattern(
        QStringLiteral("^-?\\d+:-?\\d+:-?\\d+[:,.]-?\\d+,\\d+:-?\\d+:-?\\d+[:,.]-?\\d+$"));
    return pattern;
}

} // namespace

QString YouTubeSbv::formatTime(const TimeCode& time) {
    return clockTimeString(ClockFields::fromTimeCode(time),
                           ClockStyle::ShortHoursPointMilliseconds);
}

QString YouTubeSbv::head(const QString&) const {
    return QString();
}

void YouTubeSbv::appendCue(QString& out, const SubtitleLine& line, const QString& text) const {
    QString lines = text;
    // The file uses CRLF line ends and an empty line after each cue.
    lines.replace(QChar(kReturnSymbol), QLatin1String("\r\n"));
    out += formatTime(line.startTimeCode());
    out += u',';
    out += formatTime(line.endTimeCode());
    out += QLatin1String("\r\n");
    out += lines;
    out += QLatin1String("\r\n\r\n");
}

void YouTubeSbv::finish(QString& out) const {
    trimInPlace(out);
}

bool YouTubeSbv::tryReadTimeCodesLine(const QString& line, SubtitleLine& subtitleLine) {
    QString s = line;
    // Dots and look-alike characters are folded into the separators the pattern expects.
    s.replace(u'.', u':');
    s.replace(QChar(0x060C), u','); // Arabic comma
    s.replace(QChar(0x00A1), u':'); // inverted exclamation mark
    if (!timingPattern().matches(s)) {
        return false;
    }
    // With commas also turned into colons, the line splits into eight fields.
    // "0:01:02.500,0:01:04.000" gives 0, 01, 02, 500 for the start and 0, 01, 04, 000 for the end.
    s.replace(u',', u':');
    s.remove(u' ');
    const QStringList parts = s.split(u':');
    if (parts.size() < 8) {
        return false;
    }
    subtitleLine.setStartTimeCode(
        TimeCode::withComponents(integerValue(parts[0]), integerValue(parts[1]),
                                 integerValue(parts[2]), integerValue(parts[3])));
    subtitleLine.setEndTimeCode(
        TimeCode::withComponents(integerValue(parts[4]), integerValue(parts[5]),
                                 integerValue(parts[6]), integerValue(parts[7])));
    return true;
}

// A blank line followed by such a line stays inside the cue. One followed by a timing line, a bare
// number, a blank or nothing ends the cue.
bool YouTubeSbv::isText(const QString& text) {
    static const Regex digitsOnly(QStringLiteral("^\\d+$"));
    const QString trimmed = trimWhitespaceAndNewlines(text);
    return !trimmed.isEmpty() && !timingPattern().matches(trimmed) && !digitsOnly.matches(trimmed);
}

namespace {

// The state of one reading: the cue being filled and what the next line should be.
class SbvReader {
public:
    explicit SbvReader(Subtitle& subtitle) : subtitle_(subtitle) {}

    void readLine(const QString& line, const QString& nextLine) {
        if (expecting_ == Expecting::TimeCodes) {
            if (YouTubeSbv::tryReadTimeCodesLine(line, *cue_)) {
                cue_->setText(QString());
                expecting_ = Expecting::Text;
            } else if (!line.isEmpty()) {
                ++errors_;
            }
            return;
        }
        if (!line.isEmpty()) {
            QString text = cue_->text();
            if (!text.isEmpty()) {
                text += u'\n';
            }
            // A line that trims to nothing still adds a newline, and loadSubtitle collapses the
            // doubled newline it leaves.
            text += trimWhitespaceAndNewlines(SubtitleFormat::removeBadChars(line));
            cue_->setText(text);
        } else if (!YouTubeSbv::isText(nextLine)) {
            subtitle_.subtitles.push_back(cue_);
            cue_ = SubtitleLine::create();
            expecting_ = Expecting::TimeCodes;
        }
    }

    // A timing line straight after a cue's text ends that cue.
    bool endsCue(const QString& line) const {
        // loadSubtitle answers this with an empty line, which closes the cue before the timing
        // line starts the next one.
        return expecting_ == Expecting::Text && !cue_->text().isEmpty() &&
               timingPattern().matches(trimWhitespaceAndNewlines(line));
    }

    // The last cue, when the file ends inside it; the number of lines not understood.
    int finish() {
        // A cue whose text is still empty at the end of input is dropped.
        if (!cue_->text().isEmpty()) {
            subtitle_.subtitles.push_back(cue_);
        }
        return errors_;
    }

private:
    enum class Expecting { TimeCodes, Text };
    Subtitle& subtitle_;
    SubtitleLinePtr cue_ = SubtitleLine::create();
    Expecting expecting_ = Expecting::TimeCodes;
    int errors_ = 0;
};

} // namespace

int YouTubeSbv::loadSubtitle(Subtitle& subtitle, const QStringList& lines, const QString&) const {
    subtitle.subtitles.clear();
    SbvReader reader(subtitle);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const bool isLast = i == lines.size() - 1;
        if (!isLast && reader.endsCue(line)) {
            reader.readLine(QString(), QString());
        }
        // The last line has no successor, so an empty string stands in; isText rejects it, so a
        // trailing blank line closes the cue.
        reader.readLine(line, isLast ? QString() : lines[i + 1]);
    }
    const int errors = reader.finish();
    for (const SubtitleLinePtr& cue : subtitle.subtitles) {
        QString text = cue->text();
        text.replace(QStringLiteral("\n\n"), QStringLiteral("\n"));
        text.replace(u'\n', QChar(kReturnSymbol));
        cue->setText(text);
    }
    subtitle.renumber(1);
    return errors;
}
