#pragma once

#include "nle/XMLElementUtility.h"
#include "platform/Status.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// What loading an FCPX XML file gives: the document with the title template taken from it, the
// sequence's format and frame duration, the subtitles found in it as editor text, and the title
// elements of those subtitles. The window keeps one; the command line and the tests make their
// own. Loading never touches the process-wide frame rate: whoever shows the editor text sets it
// to frameRate().
struct FCPXProject {
    XMLElementUtility::Document document;      // as parsed; exports work on copies
    XMLElementUtility::Document titleTemplate; // a detached title, "lane" above every lane
    QString seqFormat;                         // the sequence's format id
    int32_t frameDurationNumerator = 0;        // N of the format's frameDuration N/Ds
    int32_t frameDurationDenominator = 0;      // D, the time base of the subtitle numerators
    QString fcpxFilename;                      // last path component of the loaded file
    // The title elements of the subtitles read, in order: live nodes of `document`.
    std::vector<pugi::xml_node> fcpxChangeFontTitleArray;
    QString editorText; // one "[start]text[end]\n" line per subtitle read
    QByteArray fcpxXML; // the text the document was parsed from, as UTF-8

    double frameRate() const { return double(frameDurationDenominator) / frameDurationNumerator; }
    int32_t frameDuration() const { return frameDurationDenominator; }
    pugi::xml_node titleElement() const;
};

// Message of a file that is not an FCPX project we can read (alert "error").
inline const QString kFCPXFormatErrorMessage = QStringLiteral("format error");
// Message of a project without a title to copy (alert "Warning").
inline const QString kFCPXNoTitleTemplateMessage = QStringLiteral(
    "Please make a Title on the timeline in Final Cut Pro X so that Marquee can use it as a "
    "template. You should change the font, position, color, effects in Motion and take it into "
    "Final Cut Pro X.");

// The load: the sequence, its format and frame duration, the title template and the subtitles.
// Subtitles of an earlier export (a connected storyline of ten or more titles) are read back
// when there are any; otherwise the titles connected to the clips of the primary storyline are.
// Failures: Status::Code::Malformed with kFCPXFormatErrorMessage (not XML, no sequence, no usable
// sequence format; `detail` says which), Status::Code::Unsupported with
// kFCPXNoTitleTemplateMessage (no title).
Result<FCPXProject> findSubtitleTemplateFromFCPXXML(const QString& xml);
Result<FCPXProject> findSubtitleTemplateFromFCPXXML(const QByteArray& utf8);

// Reads an ".fcpxml" file, or the "Info.fcpxml" of an ".fcpxmld" bundle folder, as UTF-8 and
// loads it; `fcpxFilename` is the name of the file or bundle.
Result<FCPXProject> loadFCPXFile(const QString& path);
