/*
 * Keeps an editor's text together with a list of parsed subtitle lines, one per newline-separated
 * text line, and a table of each line's start offset. Edits come through applyEdit. An edit that
 * stays inside one line reparses that line and copies the new times and text into the existing
 * line object. An edit that adds or removes a newline, or reaches the end of the text, replaces
 * the affected span of lines and posts remove and add notifications to the waveform. The other
 * methods map between text offsets, line indices, line objects and media times, mostly by linear
 * scans under listMutex_.
 */
#include "editor/SubtitleTextModel.h"

#include "model/MQStringUtility.h"
#include "model/MQTimeUtility.h"
#include "model/TimeCode.h"
#include "platform/NotificationCenter.h"

#include <QVariant>

#include <algorithm>
#include <cmath>

// Starts with one empty line whose start is 0, matching the empty text, since a text always has
// one more line than it has newlines.
SubtitleTextModel::SubtitleTextModel() {
    subtitles_.push_back(SubtitleLine::create());
    lineStarts_.push_back(0);
}

// Parsing reads these values, so they should be set before text arrives; lines already parsed keep
// the numerators they had.
void SubtitleTextModel::setFcpxFrameDuration(int32_t numerator, int32_t denominator) {
    fcpxNumerator_ = numerator;
    fcpxDenominator_ = denominator;
}

int32_t SubtitleTextModel::numeratorFromMarqueeTimecode(const QString& timecode) const {
    return MQTimeUtility::numeratorFromMarqueeTimecode(timecode, fcpxNumerator_, fcpxDenominator_);
}

SubtitleLinePtr SubtitleTextModel::parseText(const QString& line) const {
    return parseEditorLine(line, fcpxNumerator_, fcpxDenominator_);
}

// Splits on every newline and parses each piece, so the result always has at least one line, and a
// trailing newline gives an empty last line: "a\nb\n" yields three lines.
SubtitleLineList SubtitleTextModel::createSubtitleLinesFromText(const QString& text) const {
    SubtitleLineList lines;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = text.indexOf(u'\n', start);
        lines.push_back(parseText(text.mid(start, end < 0 ? -1 : end - start)));
        if (end < 0) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

// Works on a trimmed copy of the text and returns new line objects, not the ones in subtitles_, so
// its indices need not match lineStarts_.
SubtitleLineList SubtitleTextModel::generateSubtitleLines() const {
    return createSubtitleLinesFromText(MQStringUtility::trimCharacters(text_, u"\r\t "));
}

void SubtitleTextModel::setString(const QString& text) {
    std::lock_guard lock(listMutex_);
    // The removed range ends at text_.size(), so applyEdit always takes its span-replacing path
    // here and every line is reposted.
    applyEdit(0, text_.size(), MQStringUtility::normalizeEditorText(text));
}

// Records offset 0 and the offset after each newline, so "ab\ncd" gives {0, 3}.
void SubtitleTextModel::rebuildLineStarts() {
    lineStarts_.clear();
    lineStarts_.push_back(0);
    const QChar* data = text_.constData();
    for (qsizetype i = 0, n = text_.size(); i < n; ++i) {
        if (data[i] == u'\n') {
            lineStarts_.push_back(i + 1);
        }
    }
}

void SubtitleTextModel::postRemoved(const SubtitleLineList& removed, qsizetype firstIndex) const {
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // From the back, so that each index is the line's index at the moment it goes.
    for (qsizetype i = qsizetype(removed.size()) - 1; i >= 0; --i) {
        center.post(kDeleteSubtitleLineFromWaveFormNotification, QVariant::fromValue(removed[i]),
                    {{QStringLiteral("index"), qlonglong(firstIndex + i)}});
    }
}

void SubtitleTextModel::postInserted(qsizetype firstIndex, qsizetype count) const {
    NotificationCenter& center = NotificationCenter::defaultCenter();
    for (qsizetype i = firstIndex; i < firstIndex + count; ++i) {
        center.post(kAddSubtitleLineToWaveFormNotification, QVariant::fromValue(subtitles_[i]),
                    {{QStringLiteral("index"), qlonglong(i)}});
    }
}

// Setters run only when a value or its string form differs, so an unchanged field is left as is
// and the target object keeps its identity.
static void copyTimesAndText(SubtitleLine& target, const SubtitleLine& parsed) {
    if (target.startTime() != parsed.startTime() ||
        target.startTimeString() != parsed.startTimeString()) {
        target.setStartTime(parsed.startTime());
    }
    if (target.text() != parsed.text()) {
        target.setText(parsed.text());
    }
    if (target.endTime() != parsed.endTime() || target.endTimeString() != parsed.endTimeString()) {
        target.setEndTime(parsed.endTime());
    }
    // The FCPX export reads the numerators, so they follow a retyped code.
    target.startNumerator = parsed.startNumerator;
    target.endNumerator = parsed.endNumerator;
}

EditOutcome SubtitleTextModel::applyEdit(qsizetype position, qsizetype removedLength,
                                         const QString& inserted) {
    std::lock_guard lock(listMutex_);
    // Out-of-range positions and lengths are clamped into the text rather than rejected.
    position = std::clamp<qsizetype>(position, 0, text_.size());
    removedLength = std::clamp<qsizetype>(removedLength, 0, text_.size() - position);
    const QStringView removedText = QStringView(text_).mid(position, removedLength);
    // An edit that reaches the last character of the text is handled as structural even when it
    // has no newline.
    const bool singleLine = !inserted.contains(u'\n') && !removedText.contains(u'\n') &&
                            position + removedLength < text_.size();

    EditOutcome outcome;
    const qsizetype first = lineIndexAtPosition(position);
    // This path keeps the existing line object and posts no notifications; only the starts of
    // later lines move, by delta.
    if (singleLine) {
        text_.replace(position, removedLength, inserted);
        const qsizetype delta = inserted.size() - removedLength;
        if (delta != 0) {
            for (auto it = lineStarts_.begin() + first + 1; it != lineStarts_.end(); ++it) {
                *it += delta;
            }
        }
        const SubtitleLinePtr parsed = parseText(lineText(first).toString());
        copyTimesAndText(*subtitles_[first], *parsed);
        outcome.firstLine = first;
        outcome.lineCount = 1;
        outcome.currentEditingLine = subtitles_[first];
        return outcome;
    }

    // Lines first through last are the ones the removed text touched. Example: in "A\nB\nC" with
    // starts {0,2,4}, removing "\nB" at 1 gives first 0 and last 1. The text becomes "A\nC", and
    // the span from 0 to 1 parses to one line. Start 4 shifts by -2, so the starts become {0,2}.
    const qsizetype last = lineIndexAtPosition(position + removedLength);
    const qsizetype spanStart = lineStarts_[first];
    text_.replace(position, removedLength, inserted);
    // The span ends at the first newline after the inserted text, so it covers the whole last
    // affected line.
    qsizetype spanEnd = text_.indexOf(u'\n', position + inserted.size());
    if (spanEnd < 0) {
        spanEnd = text_.size();
    }
    SubtitleLineList fresh = createSubtitleLinesFromText(text_.mid(spanStart, spanEnd - spanStart));

    // Line starts: the old span's entries give way to the new span's, the rest move by delta.
    const qsizetype delta = inserted.size() - removedLength;
    // spanStarts ends up with one entry per fresh line, since both count the newlines in the same
    // span plus one.
    std::vector<qsizetype> spanStarts;
    spanStarts.reserve(fresh.size());
    spanStarts.push_back(spanStart);
    for (qsizetype i = spanStart; i < spanEnd; ++i) {
        if (text_[i] == u'\n') {
            spanStarts.push_back(i + 1);
        }
    }
    // Shifting happens before the erase, while last + 1 still indexes the first untouched entry.
    for (auto it = lineStarts_.begin() + last + 1; it != lineStarts_.end(); ++it) {
        *it += delta;
    }
    lineStarts_.erase(lineStarts_.begin() + first, lineStarts_.begin() + last + 1);
    lineStarts_.insert(lineStarts_.begin() + first, spanStarts.begin(), spanStarts.end());

    SubtitleLineList removed(subtitles_.begin() + first, subtitles_.begin() + last + 1);
    subtitles_.erase(subtitles_.begin() + first, subtitles_.begin() + last + 1);
    subtitles_.insert(subtitles_.begin() + first, fresh.begin(), fresh.end());

    // Removals are posted before insertions, using the indices the lines held before the edit.
    postRemoved(removed, first);
    postInserted(first, qsizetype(fresh.size()));

    outcome.structural = true;
    outcome.firstLine = first;
    outcome.lineCount = qsizetype(fresh.size());
    // The last fresh line is reported as the one being edited.
    outcome.currentEditingLine = fresh.back();
    return outcome;
}

// Leaves text_ and lineStarts_ alone; the caller keeps them in step with the new list.
void SubtitleTextModel::setSubtitles(SubtitleLineList lines) {
    std::lock_guard lock(listMutex_);
    SubtitleLineList removed;
    removed.swap(subtitles_);
    subtitles_ = std::move(lines);
    postRemoved(removed, 0);
    postInserted(0, qsizetype(subtitles_.size()));
}

void SubtitleTextModel::refreshSubtitles() {
    std::lock_guard lock(listMutex_);
    // The list stays one-to-one with the text lines, so the lines come from the text as it is.
    rebuildLineStarts();
    setSubtitles(createSubtitleLinesFromText(text_));
}

qsizetype SubtitleTextModel::lineStart(qsizetype index) const {
    // The index is clamped, so -1 gives the first line's start and too large an index gives the
    // last line's start.
    return lineStarts_[size_t(std::clamp<qsizetype>(index, 0, lineCount() - 1))];
}

qsizetype SubtitleTextModel::lineEnd(qsizetype index) const {
    // The end excludes the newline, and the last line ends at the text end. Unlike lineStart, the
    // index is not clamped.
    return index + 1 < lineCount() ? lineStarts_[size_t(index + 1)] - 1 : text_.size();
}

QStringView SubtitleTextModel::lineText(qsizetype index) const {
    const qsizetype start = lineStart(index);
    return QStringView(text_).mid(start, lineEnd(index) - start);
}

// upper_bound finds the first start past position, and the line before it holds that position.
// With starts {0,6,12}, position 6 gives 1 and position 5, a newline, gives 0, so a newline
// belongs to the line it ends.
qsizetype SubtitleTextModel::lineIndexAtPosition(qsizetype position) const {
    const auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), position);
    return std::max<qsizetype>(0, (it - lineStarts_.begin()) - 1);
}

SubtitleLinePtr SubtitleTextModel::lineAt(qsizetype index) const {
    std::lock_guard lock(listMutex_);
    if (index < 0 || index >= qsizetype(subtitles_.size())) {
        return nullptr;
    }
    return subtitles_[size_t(index)];
}

// A location equal to text_.size() is accepted and maps to the last line.
SubtitleLinePtr SubtitleTextModel::getSubtitleLineWithRange(qsizetype location) const {
    if (location < 0 || location > text_.size()) {
        return nullptr;
    }
    return lineAt(lineIndexAtPosition(location));
}

// Treats each text line as start code, then text, then end code. A start code that is not valid
// counts as zero length.
TextRange SubtitleTextModel::getRangeWithSubtitleLine(const SubtitleLinePtr& line) const {
    const qsizetype index = indexForSubtitleLine(line);
    if (index < 0) {
        return {};
    }
    const qsizetype codeLength = line->isStartTimeValid() ? kTimecodeLength : 0;
    return {lineStart(index) + codeLength, line->text().size()};
}

// A timecode that is not valid gives a zero-length range at the place where it would sit.
TextRange SubtitleTextModel::findTimeCodeRangeOfSubtitleLine(const SubtitleLinePtr& line,
                                                             bool isStartTimeCode) const {
    const qsizetype index = indexForSubtitleLine(line);
    if (index < 0) {
        return {};
    }
    const qsizetype offset = lineStart(index);
    if (isStartTimeCode) {
        return {offset, line->isStartTimeValid() ? kTimecodeLength : 0};
    }
    const qsizetype codeLength = line->isStartTimeValid() ? kTimecodeLength : 0;
    return {offset + codeLength + line->text().size(),
            line->isEndTimeValid() ? kTimecodeLength : 0};
}

// True when the range begins a line, that is, at offset 0 or right after a newline.
bool SubtitleTextModel::isStartTimeCodeInRange(TextRange range) const {
    return range.location == 0 ||
           (range.location <= text_.size() && text_[range.location - 1] == u'\n');
}

// True when only whitespace follows the range end, or when the end falls on a newline and the
// range does not start at offset 0.
bool SubtitleTextModel::isEndTimeCodeInRange(TextRange range) const {
    const qsizetype end = range.end();
    if (end >= text_.size()) {
        return true;
    }
    if (range.location != 0 && text_[end] == u'\n') {
        return true;
    }
    for (qsizetype i = end; i < text_.size(); ++i) {
        if (!MQStringUtility::isWhitespace(text_[i])) {
            return false;
        }
    }
    return true;
}

// Matches by pointer, not by content; a line not in the list gives -1.
qsizetype SubtitleTextModel::indexForSubtitleLine(const SubtitleLinePtr& line) const {
    std::lock_guard lock(listMutex_);
    const auto it = std::find(subtitles_.begin(), subtitles_.end(), line);
    return it == subtitles_.end() ? -1 : it - subtitles_.begin();
}

SubtitleLinePtr SubtitleTextModel::previousSubtitleLineForLine(const SubtitleLinePtr& line) const {
    const qsizetype index = indexForSubtitleLine(line);
    return index > 0 ? lineAt(index - 1) : nullptr;
}

// lineAt returns null past the last line, so the last line has no next line.
SubtitleLinePtr SubtitleTextModel::nextSubtitleLineForLine(const SubtitleLinePtr& line) const {
    const qsizetype index = indexForSubtitleLine(line);
    return index >= 0 ? lineAt(index + 1) : nullptr;
}

// Returns the first line in list order whose range holds the time.
SubtitleLinePtr SubtitleTextModel::getCurrentSubtitle(const MediaTime& time) const {
    std::lock_guard lock(listMutex_);
    const double seconds = time.seconds();
    for (const auto& line : subtitles_) {
        if (line->isTimeInTimeRange(seconds)) {
            return line;
        }
    }
    return nullptr;
}

// Remembers the first line without a valid end time and returns it in place of any later match.
// Example: for lines ending at 2, at nothing and at 8, with t = 5, the second line is remembered.
// The third ends after 5, so the second line is returned.
SubtitleLinePtr SubtitleTextModel::getNextSubtitleLineAtTime(const MediaTime& time) const {
    std::lock_guard lock(listMutex_);
    const double t = MQTimeUtility::roundedTimeInteval(time.seconds());
    SubtitleLinePtr withoutEnd;
    for (const auto& line : subtitles_) {
        if (!withoutEnd && !line->isEndTimeValid()) {
            withoutEnd = line;
        }
        if (line->endTime() > t) {
            return withoutEnd ? withoutEnd : line;
        }
    }
    return withoutEnd;
}

// The scan stops at the first valid line that starts after end, so lines after it are not checked.
// A line starting exactly at end is skipped, but it does not stop the scan.
SubtitleLineList SubtitleTextModel::subtitleForStartTimeAndEndTime(double start, double end) const {
    std::lock_guard lock(listMutex_);
    SubtitleLineList found;
    for (const auto& line : subtitles_) {
        if (!line->isValid()) {
            continue;
        }
        if (line->startTime() > end) {
            break;
        }
        if (line->startTime() < end && line->endTime() >= start) {
            found.push_back(line);
        }
    }
    return found;
}

// Frames are the getMilliSeconds() value in seconds times fps_, rounded half away from zero. For
// example, 500 at fps_ 25 gives 12.5 and then 13, printed like "00:01:02.13".
QString SubtitleTextModel::rawTimeStringFromTimeInteval(double seconds) const {
    const ITTime time(seconds);
    const int frames = int(std::lround(double(float(time.getMilliSeconds()) / 1000.0f) * fps_));
    return QString::asprintf("%.2d:%.2d:%.2d.%.2d", time.getHours(), time.getMinutes(),
                             time.getSeconds(), frames);
}
