#pragma once

#include "nle/fcpx/FCPXProject.h"
#include "platform/Status.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Restyling the subtitle titles of an FCPX project after an export: every title takes the first
// one's styles (batch font change), or the titles' effect becomes another Motion title template
// of the user's title library.
namespace FCPXTitleTemplate {

inline const QString kBatchChangeFontQuestion = QStringLiteral(
    "Please change font settings of the first title in your timeline or the first title in your "
    "subtitle spine. This will change the font settings of all the other subtitles automatically. "
    "Do you want to continue?");
inline const QString kBatchChangeFontSuccessMessage = QStringLiteral(
    "Font settings of all subtitles have been changed successfully. The output file has been "
    "saved to your original xml file directory. Please import it to FCPX.");
inline const QString kNoCustomFontMessage = QStringLiteral("no custom font found.");

// Gives every subtitle title of the project but the first the first one's text styles and
// parameters, in the project's own document, and returns that document's text.
QByteArray batchChangeFCPXFont(FCPXProject& project);

// The file the batch font change writes beside `path`: "_By Marquee" before the extension. A
// bundle's output is a plain ".fcpxml" file beside it.
QString batchChangeFCPXFontOutputPath(const QString& path);

struct BatchFontChange {
    FCPXProject project; // as loaded, then restyled; its editor text is the file's subtitles
    QString outputPath;
};
// Loads the file or bundle, restyles it and writes the result atomically to `outputPath`, by
// default its batchChangeFCPXFontOutputPath.
Result<BatchFontChange> batchChangeFCPXFontFile(const QString& path,
                                                const QString& outputPath = {});

// A copy of the project's document whose title effect (the template title's "ref") is the Motion
// template at `motiFile`, a path relative to the title library.
QByteArray changeFCPXFont(const FCPXProject& project, const QString& motiFile);
// The template's name: the file name without its extension.
QString titleTemplateName(const QString& motiFile);
// The name proposed for the re-templated copy of the file at `path`.
QString changeTitleTemplateFileName(const QString& path);

// The user's title library below a home folder.
QString titleLibraryFolder(const QString& homeFolder);
// Every Motion title template (".moti") below the folder, as paths relative to it, sorted.
QStringList customTitleTemplateArray(const QString& libraryFolder);

} // namespace FCPXTitleTemplate
