#pragma once

#include "formats/MQExporter.h"
#include "model/MediaTime.h"
#include "nle/fcpx/FCPXProject.h"
#include "platform/Status.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// Subtitles written into a loaded FCPX project as copies of its title template, one after the
// other on a connected storyline above every lane, at frame-exact times; and the "empty" project
// that holds only those subtitles. Earlier subtitles of ours are replaced.
namespace FCPXSubtitleExport {

// Warning of an export without a loaded project (`bundleName` is the application's name).
QString importFirstMessage(const QString& bundleName);
// Warning of an export from an editor text whose timecodes the editor marks as wrong.
inline const QString kTimecodeConfusionMessage = QStringLiteral(
    "Cannot send to Final Cut Pro cause of the timecodes confusion. Please check and correct the "
    "timecodes before and after the timecodes remarked with red or yellow underline. Then retry. "
    "Red means error Timecode and Yellow means same Timecode.");
// Error of subtitles that start after everything of the project's primary storyline.
inline const QString kNoPlaceForSubtitlesMessage = QStringLiteral(
    "The subtitles start after the end of the project's timeline, so there is no clip to connect "
    "them to. Please check the timecodes, or choose the project the subtitles belong to.");

// The subtitles of an editor text, with numerators over the project's frame duration.
// `movieDuration` (seconds, 0 without a movie) ends a subtitle left open after the last code.
std::vector<ExtractedSubtitle> subtitleLines(const FCPXProject& project, const QString& editorText,
                                             double movieDuration = 0);

// The export document: a copy of the project's document whose earlier subtitles are replaced by
// `lines`. Before 1.4 the project's name gets " from Marquee at " and `now`.
Result<QByteArray> genFCPXXml(const FCPXProject& project,
                              const std::vector<ExtractedSubtitle>& lines, const QDateTime& now);
// The empty project: the same document with a primary storyline of one gap, as long as the
// sequence or the subtitles, carrying the subtitles.
Result<QByteArray> genEmptyFCPXXml(const FCPXProject& project,
                                   const std::vector<ExtractedSubtitle>& lines,
                                   const QDateTime& now);

// Lays `lines` as a connected storyline of title copies into the first item of `storyline` (the
// primary one) that is still running when the first subtitle starts. Titles follow one another:
// a pause becomes a gap; a subtitle that starts before the previous one ends starts at that end
// instead. Fails with kNoPlaceForSubtitlesMessage when no item of the storyline lasts that long.
Status genTitle(pugi::xml_node storyline, const FCPXProject& project,
                const std::vector<ExtractedSubtitle>& lines, const MediaTime& tcStart);
// Remove earlier subtitles: connected storylines of ten or more titles (delSpine), or every
// title connected to an item of the storyline (delTitle).
void delSpine(const pugi::xml_node& storyline);
void delTitle(const pugi::xml_node& storyline);

// The two parts of "N/Ds" ("5s" gives 5 and 1; nothing gives "0" and "0").
QStringList splitFCPXFormatTime(const QString& time);
int64_t getLeastCommonMultiple(int64_t x, int64_t y);

// Name of the file an export writes: the loaded file's name without its extension (cut before
// an earlier " from Marquee "), then " from Marquee " and the time as yyyyMMddHHmmss, with the
// extension "fcpxml"; "output.fcpxml" without a loaded file name.
QString fcpxExportFileName(const QString& fcpxFilename, const QDateTime& now);
// A path chosen in a save panel, with ".fcpxml" added when it has another extension or none.
QString withFcpxmlExtension(const QString& path);
// The empty project beside the main file: "Empty project with just subtitles-" + its name.
QString emptyProjectPath(const QString& mainPath);

// Writes the export document to `mainPath` and, unless `emptyPath` is empty, the empty project
// there; neither file is replaced unless both can be written.
Status saveFCPXExport(const FCPXProject& project, const std::vector<ExtractedSubtitle>& lines,
                      const QString& mainPath, const QString& emptyPath, const QDateTime& now);

} // namespace FCPXSubtitleExport
