#pragma once

#include "formats/RegisteredFormats.h"
#include "model/Subtitle.h"
#include "model/SubtitleFormat.h"
#include "platform/Status.h"

#include <QString>

#include <vector>

// The formats read and written through the generic import and export, in menu and detection
// order: WebVTT, SubViewer 1.0, SubViewer 2.0, YouTube sbv. Created once; the format objects are
// shared and keep no state between two loads.
namespace FormatRegistry {

// Also installs the file loader of Subtitle.
const std::vector<SubtitleFormatPtr>& allSubtitleFormats();

// Fills `subtitle` from the file: read as text, split at every "\n" and "\r", offered to each
// format in turn; the first that claims the lines reads them. Returns that format or nullptr.
SubtitleFormatPtr loadSubtitleFile(Subtitle& subtitle, const QString& path);
// The same on lines already read.
SubtitleFormatPtr loadSubtitleLines(Subtitle& subtitle, const QStringList& lines,
                                    const QString& path);

// A subtitle file rendered as editor text, or the message that no registered format reads it.
Result<QString> openSubtitleFile(const QString& path);

// The generic export of the editor text's lines by `format`, with its name as title
// (GenericExport); the lines are parsed one at a time.
QString exportText(const CueSubtitleFormat& format, const QString& editorText);

} // namespace FormatRegistry
