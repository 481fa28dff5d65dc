#pragma once

#include "platform/Status.h"

#include <QByteArray>
#include <QString>

#include <vector>

// Every file we write goes through here. The bytes go to a temporary file beside the target;
// each step is checked (every write, the flush to disk, the close), and only then does the
// temporary file replace the target. On any failure the temporary file is removed and the
// target stays byte for byte as it was; the status carries the system's reason ("No space left
// on device"). A target that exists but is not a regular file (a device, a FIFO, a folder) is
// refused rather than replaced; a symbolic link to a regular file is followed, so the link stays.
namespace AtomicFile {

Status write(const QString& path, const QByteArray& bytes);

struct Output {
    QString path;
    QByteArray bytes;
};
// Several files that belong together: all of them are written and flushed before any replaces
// its target, so that one that cannot be written leaves every target untouched. Two outputs
// naming the same file are refused.
Status writeAll(const std::vector<Output>& outputs);

// The message every failed write carries: "Can not write PATH: REASON".
Status writeFailure(const QString& path, const QString& reason);

} // namespace AtomicFile
