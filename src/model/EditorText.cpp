#include "model/EditorText.h"

#include "model/MQTimeUtility.h"
#include "model/Regex.h"

#include <algorithm>

const Regex& editorTimecodePattern() {
    static const Regex pattern(QStringLiteral("\\[[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{2,3}\\]"));
    return pattern;
}

SubtitleLinePtr parseEditorLine(const QString& line, int32_t fcpxNumerator,
                                int32_t fcpxDenominator) {
    auto record = SubtitleLine::create();
    const MQTimeUtility& tu = MQTimeUtility::sharedInstance();
    bool hasStart = false;
    bool hasEnd = false;
    // Only a code at offset 0 or one ending the line can count; most lines have neither, so
    // the pattern only runs on lines that could hold one.
    const bool mayStart = line.size() >= kTimecodeLength && line.front() == u'[';
    const bool mayEnd = line.size() >= kTimecodeLength && line.back() == u']';
    if (!mayStart && !mayEnd) {
        record->setText(line);
        return record;
    }
    editorTimecodePattern().forEachMatch(line, [&](const Regex::Match& m) {
        if (m.length() != kTimecodeLength) {
            return true;
        }
        const QString code = m.captured();
        if (m.start() == 0) {
            hasStart = true;
            record->setStartTime(tu.timeIntervalFromString(code));
            record->startNumerator =
                MQTimeUtility::numeratorFromMarqueeTimecode(code, fcpxNumerator, fcpxDenominator);
        } else if (m.end() == line.size()) {
            hasEnd = true;
            record->setEndTime(tu.timeIntervalFromString(code));
            record->endNumerator =
                MQTimeUtility::numeratorFromMarqueeTimecode(code, fcpxNumerator, fcpxDenominator);
        }
        return true;
    });
    // A line that is a single code has it as its start only.
    const qsizetype from = hasStart ? kTimecodeLength : 0;
    const qsizetype to = hasEnd ? line.size() - kTimecodeLength : line.size();
    record->setText(line.mid(from, std::max<qsizetype>(0, to - from)));
    return record;
}
