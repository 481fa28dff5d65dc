#pragma once

#include "model/SubtitleLine.h"
#include "platform/Status.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

// One subtitle extracted from editor text for the writers that read the text itself. The times
// are the exact seconds of the timecodes (not rounded to whole milliseconds as stored lines are),
// so that the writers cut milliseconds from them.
struct ExtractedSubtitle {
    double startTime = -1;
    double endTime = -1;
    int64_t startNumerator = 0;
    int64_t endNumerator = 0;
    QString text; // "⏎" markers kept
};

// The SRT, STL and Adobe Encore writers, which take their subtitles from the editor text by
// pairing consecutive timecodes.
class MQExporter {
public:
    // `movieDuration` in seconds ends a subtitle left open after the last timecode (0 without a
    // movie); the FCPX frame duration N/D gives the numerators.
    MQExporter(QString editorText, double movieDuration, int32_t fcpxNumerator,
               int32_t fcpxDenominator);

    static std::vector<ExtractedSubtitle> generateSubtitleLines(const QString& editorText,
                                                                double movieDuration,
                                                                int32_t fcpxNumerator,
                                                                int32_t fcpxDenominator);
    std::vector<ExtractedSubtitle> generateSubtitleLines() const;
    // Calls `visit` with each line of the editor text parsed as the editor parses it, one at a
    // time, so that a long document is never held as a whole list of lines.
    static void forEachEditorLine(const QString& editorText,
                                  const std::function<void(const SubtitleLine&)>& visit);

    static QString srtTimeStringFromTimeInterval(double seconds);
    static QString stlTimeStringFromTimeInterval(double seconds);
    static QString textScriptTimeStringFromTimeInterval(double seconds);

    QString getSRTFileContent() const;
    QString getSTLFileContent() const;
    QString getTextScriptFileContent() const;

    // Atomic UTF-8 writes; the status says why a file could not be written. Saving uses the
    // exporter up: its editor text is let go before the file is written, so that a long text
    // handed over to it is not held twice.
    Status saveSrtFile(const QString& path) &&;
    Status saveStlFile(const QString& path) &&;
    Status saveTextScriptFile(const QString& path) &&;

    static const QString kApplicationName;

private:
    Status save(const QString& path, QString (MQExporter::*content)() const);

    QString editorText_;
    double movieDuration_;
    int32_t fcpxNumerator_;
    int32_t fcpxDenominator_;
};
