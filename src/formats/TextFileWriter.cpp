/*
 * Encodes the text as UTF-8 and passes it to AtomicFile::write.
 */
#include "formats/TextFileWriter.h"

#include "platform/AtomicFile.h"

Status writeTextFileAtomically(const QString& path, const QString& content) {
    return AtomicFile::write(path, content.toUtf8());
}
