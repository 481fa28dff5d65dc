#include "formats/TextFileWriter.h"

#include "platform/AtomicFile.h"

bool writeTextFileAtomically(const QString& path, const QString& content, QString* error) {
    const Status status = AtomicFile::write(path, content.toUtf8());
    if (!status.ok() && error) {
        *error = status.message;
    }
    return status.ok();
}
