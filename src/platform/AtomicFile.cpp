/*
 * Writes files so that a failed write leaves the target as it was. PendingFile holds one temporary
 * file: prepare resolves the target, creates a uniquely named temporary beside it and writes,
 * chmods, flushes and closes it; commit renames it over the target and flushes the folder. Its
 * destructor removes any temporary that has not been committed, so every early return cleans up.
 * write prepares and commits a single file; writeAll prepares every output before committing any.
 */
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFile {

namespace {

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// A temporary file written and flushed, waiting to replace its target.
class PendingFile {
public:
    PendingFile() = default;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile() { discard(); }

    Status prepare(const QString& path, const QByteArray& bytes) {
        path_ = path;
        // An empty path is refused before any system call.
        if (path.isEmpty()) {
            return writeFailure(path, QStringLiteral("no file name given"));
        }
        QString target = QFileInfo(path).absoluteFilePath();
        struct stat info {};
        const QByteArray encodedPath = QFile::encodeName(target);
        std::optional<mode_t> keptMode; // a new file gets the usual mode under the umask
        // stat follows symbolic links, so a link to a regular file passes these checks and its
        // target's mode is kept.
        if (::stat(encodedPath.constData(), &info) == 0) {
            if (S_ISDIR(info.st_mode)) {
                return writeFailure(path, QStringLiteral("it is a folder"));
            }
            if (!S_ISREG(info.st_mode)) {
                return writeFailure(path, QStringLiteral("it is not a regular file"));
            }
            // All permission bits, special bits included, are carried over to the replacement; a
            // new file is created with 0666, which the umask narrows.
            keptMode = info.st_mode & 07777;
            // Writing through a link keeps the link and replaces what it points to.
            target = QFileInfo(target).canonicalFilePath();
        } else if (errno != ENOENT) {
            return writeFailure(path, systemReason(errno));
        }
        target_ = QFile::encodeName(target);
        const QFileInfo targetInfo(target);
        // The temporary sits in the target's own folder, so the rename never crosses file systems;
        // "/x/a.fcpxml" gets "/x/.a.fcpxml." followed by a random number in base 36.
        const QString stem =
            targetInfo.absoluteDir().filePath(QStringLiteral(".%1.").arg(targetInfo.fileName()));
        int fd = -1;
        for (int attempt = 0; fd < 0; ++attempt) {
            const QByteArray candidate = QFile::encodeName(
                stem + QString::number(QRandomGenerator::global()->generate(), 36));
            // O_EXCL never opens an existing file: a name collision retries with a new number, up
            // to 102 attempts, and any other error fails at once.
            fd = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                temporary_ = candidate;
            } else if (errno != EEXIST || attempt > 100) {
                return writeFailure(path, systemReason(errno));
            }
        }
        Status status = writeAndClose(fd, bytes, keptMode);
        if (!status.ok()) {
            discard();
        }
        return status;
    }

    Status commit() {
        // rename replaces the target in one step; when it fails the temporary is removed and the
        // target is untouched.
        if (::rename(temporary_.constData(), target_.constData()) != 0) {
            const int error = errno;
            discard();
            return writeFailure(path_, systemReason(error));
        }
        // Cleared at once: the temporary's name now names the target, and the destructor's discard
        // would otherwise unlink it.
        temporary_.clear();
        // Flushing the folder makes the rename itself durable; its errors are not reported.
        syncFolder();
        return Status::success();
    }

    void discard() {
        if (!temporary_.isEmpty()) {
            ::unlink(temporary_.constData());
            temporary_.clear();
        }
    }

    const QByteArray& target() const { return target_; }

private:
    Status writeAndClose(int fd, const QByteArray& bytes, std::optional<mode_t> keptMode) {
        const char* data = bytes.constData();
        qsizetype left = bytes.size();
        int error = 0;
        // A partial write advances the pointer and writes the rest; EINTR repeats the same write.
        while (left > 0 && error == 0) {
            const ssize_t written = ::write(fd, data, size_t(left));
            if (written < 0) {
                if (errno != EINTR) {
                    error = errno;
                }
                continue;
            }
            data += written;
            left -= written;
        }
        // Errors the file system defers (a full disk on a network or copy-on-write volume) show
        // up at the flush, or only at the close.
        if (error == 0 && keptMode && ::fchmod(fd, *keptMode) != 0) {
            error = errno;
        }
        if (error == 0 && ::fsync(fd) != 0) {
            error = errno;
        }
        // The descriptor is always closed, even after an earlier error, but only the first error
        // is reported.
        if (::close(fd) != 0 && error == 0) {
            error = errno;
        }
        return error == 0 ? Status::success() : writeFailure(path_, systemReason(error));
    }

    void syncFolder() const {
        const QByteArray folder =
            QFile::encodeName(QFileInfo(QFile::decodeName(target_)).absolutePath());
        // Failing to open the folder just skips its flush.
        const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }

    QString path_;
    QByteArray target_;
    QByteArray temporary_;
};

} // namespace

Status writeFailure(const QString& path, const QString& reason) {
    return Status::failure(Status::Code::WriteFailed,
                           QStringLiteral("Can not write %1: %2").arg(path, reason), path);
}

Status write(const QString& path, const QByteArray& bytes) {
    PendingFile file;
    if (Status status = file.prepare(path, bytes); !status.ok()) {
        return status;
    }
    return file.commit();
}

Status writeAll(const std::vector<Output>& outputs) {
    // PendingFile is not copyable, so each lives behind a pointer; the vector's destruction
    // removes every temporary not yet committed.
    std::vector<std::unique_ptr<PendingFile>> pending;
    for (const Output& output : outputs) {
        auto file = std::make_unique<PendingFile>();
        if (Status status = file->prepare(output.path, output.bytes); !status.ok()) {
            return status; // the files prepared so far are removed unused
        }
        // Resolved targets are compared, so a relative and an absolute path to one file, or an
        // existing link and its file, count as the same output.
        for (const auto& earlier : pending) {
            if (earlier->target() == file->target()) {
                return writeFailure(output.path,
                                    QStringLiteral("the same file is named as two outputs"));
            }
        }
        pending.push_back(std::move(file));
    }
    // Commits run in output order; when one fails its status is returned, and the temporaries not
    // yet committed are removed as the vector goes out of scope.
    for (size_t i = 0; i < pending.size(); ++i) {
        if (Status status = pending[i]->commit(); !status.ok()) {
            return status;
        }
    }
    return Status::success();
}

} // namespace AtomicFile
