#pragma once

#include "platform/Status.h"

#include <QString>

#include <vector>

// File handling shared by the editor-text subcommands (check, shift, tool).
namespace EditorCli {

// Reads a UTF-8 editor text, normalised, or says why it cannot be read.
Result<QString> readText(const QString& path);

// Writes atomically; the status says why the file could not be written.
Status writeText(const QString& path, const QString& text);
// Writes several files, each atomically; every file is prepared before any is put in place, so
// a target that cannot be written leaves all of them untouched.
struct OutputFile {
    QString path;
    QString text;
};
Status writeTexts(const std::vector<OutputFile>& files);

} // namespace EditorCli
