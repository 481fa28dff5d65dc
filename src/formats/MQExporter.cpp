/*
 * Turns editor text into SRT, STL and Adobe Encore text. Subtitles come from pairing each timecode
 * with the next one: the trimmed text between them is a subtitle, and text after the last timecode
 * runs to the movie duration. The three writers format the same extracted list with their own time
 * strings. save renders the chosen writer, drops the editor text and writes the file atomically.
 * forEachEditorLine serves the other writers by parsing the text line by line through one reused
 * buffer.
 */
#include "formats/MQExporter.h"

#include "formats/TextFileWriter.h"
#include "model/ClockTime.h"
#include "model/EditorText.h"
#include "model/MQStringUtility.h"
#include "model/MQTimeUtility.h"
#include "model/Regex.h"
#include "model/Subtitle.h"

const QString MQExporter::kApplicationName = QStringLiteral("Marquee");

namespace {

const QStringView kTrimmed = u"\r\n\t ";

QString withLineFeeds(const QString& text) {
    QString out = text;
    out.replace(QChar(kReturnSymbol), u'\n');
    return out;
}

} // namespace

MQExporter::MQExporter(QString editorText, double movieDuration, int32_t fcpxNumerator,
                       int32_t fcpxDenominator)
    : editorText_(std::move(editorText)), movieDuration_(movieDuration),
      fcpxNumerator_(fcpxNumerator), fcpxDenominator_(fcpxDenominator) {}

std::vector<ExtractedSubtitle> MQExporter::generateSubtitleLines(const QString& editorText,
                                                                 double movieDuration,
                                                                 int32_t fcpxNumerator,
                                                                 int32_t fcpxDenominator) {
    const MQTimeUtility& tu = MQTimeUtility::sharedInstance();
    // Outer CR, LF, tab and space are trimmed first, so every match offset below refers to the
    // trimmed text.
    const QString text = MQStringUtility::trimCharacters(editorText, kTrimmed);
    const QStringView view(text);
    std::vector<ExtractedSubtitle> subtitles;
    // -1 means no timecode has been seen yet; after each match, that code becomes the previous one
    // for the next pair.
    qsizetype previousStart = -1;
    qsizetype previousEnd = -1;
    editorTimecodePattern().forEachMatch(text, [&](const Regex::Match& match) {
        if (previousEnd >= 0) {
            // Only the stretch between two codes decides. For "[A]Hi[B]\n[C]Yo", the pair A–B
            // gives "Hi". The pair B–C encloses only "\n", which trims to nothing, so it makes no
            // subtitle, yet C still opens the next pair.
            const QString stretch = MQStringUtility::trimCharacters(
                view.mid(previousEnd, match.start() - previousEnd), kTrimmed);
            if (!stretch.isEmpty()) {
                const QString a = text.mid(previousStart, previousEnd - previousStart);
                const QString b = match.captured();
                ExtractedSubtitle subtitle;
                subtitle.startTime = tu.timeIntervalFromString(a);
                subtitle.endTime = tu.timeIntervalFromString(b);
                subtitle.startNumerator =
                    MQTimeUtility::numeratorFromMarqueeTimecode(a, fcpxNumerator, fcpxDenominator);
                subtitle.endNumerator =
                    MQTimeUtility::numeratorFromMarqueeTimecode(b, fcpxNumerator, fcpxDenominator);
                subtitle.text = stretch;
                subtitles.push_back(std::move(subtitle));
            }
        }
        previousStart = match.start();
        previousEnd = match.end();
        return true;
    });
    // Text after the last code, up to the first line break, is an open subtitle; nothing is made
    // when the trimmed text ends on a code. In the example above, "Yo" runs from C to the movie
    // duration.
    if (previousEnd >= 0 && previousEnd < text.size()) {
        qsizetype lineEnd = previousEnd;
        while (lineEnd < text.size() && text[lineEnd] != u'\r' && text[lineEnd] != u'\n') {
            ++lineEnd;
        }
        if (lineEnd > previousEnd) {
            const QString last = text.mid(previousStart, previousEnd - previousStart);
            ExtractedSubtitle subtitle;
            // The open start uses the floor variant of the conversion, and its end is the movie
            // duration. The end numerator is the denominator times the duration, truncated: 2400
            // and 10.5 s give 25200.
            subtitle.startTime = tu.timeIntervalFromStringWithFloor(last);
            subtitle.endTime = movieDuration;
            subtitle.startNumerator =
                MQTimeUtility::numeratorFromMarqueeTimecode(last, fcpxNumerator, fcpxDenominator);
            subtitle.endNumerator = int64_t(double(fcpxDenominator) * movieDuration);
            subtitle.text = text.mid(previousEnd, lineEnd - previousEnd);
            subtitles.push_back(std::move(subtitle));
        }
    }
    return subtitles;
}

std::vector<ExtractedSubtitle> MQExporter::generateSubtitleLines() const {
    return generateSubtitleLines(editorText_, movieDuration_, fcpxNumerator_, fcpxDenominator_);
}

void MQExporter::forEachEditorLine(const QString& editorText,
                                   const std::function<void(const SubtitleLine&)>& visit) {
    QString text; // one buffer for every line
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = editorText.indexOf(u'\n', start);
        // Truncating rather than reassigning keeps the buffer's allocation for the next line.
        text.truncate(0);
        // A length of -1 takes the rest of the text for the last line. A text ending in "\n"
        // therefore yields a final empty line, and an empty text yields one empty line.
        text += QStringView(editorText).mid(start, end < 0 ? -1 : end - start);
        const SubtitleLinePtr line = parseEditorLine(text, 0, 0);
        visit(*line);
        if (end < 0) {
            break;
        }
        start = end + 1;
    }
}

QString MQExporter::srtTimeStringFromTimeInterval(double seconds) {
    return clockTimeString(ClockFields::fromSeconds(seconds), ClockStyle::CommaMilliseconds);
}

QString MQExporter::stlTimeStringFromTimeInterval(double seconds) {
    // STL and Encore times turn the milliseconds into frames at the shared frame rate; the two
    // differ only in separator style.
    return clockTimeString(ClockFields::fromSeconds(seconds).millisecondsAsFrames(
                               MQTimeUtility::sharedInstance().getFPS()),
                           ClockStyle::ColonFrames);
}

QString MQExporter::textScriptTimeStringFromTimeInterval(double seconds) {
    return clockTimeString(ClockFields::fromSeconds(seconds).millisecondsAsFrames(
                               MQTimeUtility::sharedInstance().getFPS()),
                           ClockStyle::SemicolonFrames);
}

QString MQExporter::getSRTFileContent() const {
    QString out;
    int index = 0;
    for (const ExtractedSubtitle& subtitle : generateSubtitleLines()) {
        // Each cue ends in "\n", and this separator adds one more, leaving a blank line between
        // cues; the first cue gets none.
        if (!out.isEmpty()) {
            out += u'\n';
        }
        // Cue numbers start at 0.
        out += QString::number(index++);
        out += u'\n';
        out += srtTimeStringFromTimeInterval(subtitle.startTime);
        out += QLatin1String(" --> ");
        out += srtTimeStringFromTimeInterval(subtitle.endTime);
        out += u'\n';
        // Return markers become line feeds, so one subtitle can span several lines of the cue.
        out += withLineFeeds(subtitle.text);
        out += u'\n';
    }
    return out;
}

QString MQExporter::getSTLFileContent() const {
    QString out = QStringLiteral("//This STL file is genetated by %1").arg(kApplicationName);
    for (const ExtractedSubtitle& subtitle : generateSubtitleLines()) {
        out += u'\n';
        out += stlTimeStringFromTimeInterval(subtitle.startTime);
        out += QLatin1String(", ");
        out += stlTimeStringFromTimeInterval(subtitle.endTime);
        out += QLatin1String(", ");
        // STL keeps the return markers as they are, so each cue stays on one line.
        out += subtitle.text;
    }
    return out;
}

QString MQExporter::getTextScriptFileContent() const {
    QString out;
    int index = 0;
    for (const ExtractedSubtitle& subtitle : generateSubtitleLines()) {
        if (!out.isEmpty()) {
            out += u'\n';
        }
        // One script entry is index, start, end and text, separated by spaces; markers become line
        // feeds.
        out += QStringLiteral("%1 %2 %3 %4")
                   .arg(index++)
                   .arg(textScriptTimeStringFromTimeInterval(subtitle.startTime),
                        textScriptTimeStringFromTimeInterval(subtitle.endTime),
                        withLineFeeds(subtitle.text));
    }
    return out;
}

Status MQExporter::save(const QString& path, QString (MQExporter::*content)() const) {
    const QString text = (this->*content)();
    // The content is rendered before editorText_ is released because every writer reads it;
    // releasing it first would yield empty output.
    editorText_ = QString();
    return writeTextFileAtomically(path, text);
}

// Rvalue-qualified, so only a temporary or moved-from exporter can save, since saving empties its
// text.
Status MQExporter::saveSrtFile(const QString& path) && {
    return save(path, &MQExporter::getSRTFileContent);
}

Status MQExporter::saveStlFile(const QString& path) && {
    return save(path, &MQExporter::getSTLFileContent);
}

Status MQExporter::saveTextScriptFile(const QString& path) && {
    return save(path, &MQExporter::getTextScriptFileContent);
}
