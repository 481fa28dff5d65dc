/*
 * Finds helper executables relative to the running program and replaces the process with one of
 * them. find resolves /proc/self/exe and tries each folder of the build-time
 * MARQUEE_HELPER_FOLDERS list, relative to the executable's own folder. replaceProcess builds an
 * argv from the found path and the given arguments, then calls execv. It returns a failure only if
 * the helper is missing or execv fails.
 */
#include "app/cli/HelperProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace HelperProgram {

QByteArray find(const char* name) {
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QDir folder = QFileInfo(self).absoluteDir();
    // The folders are separated by ':' and tried in order; the first regular, executable file
    // found wins.
    for (const QString& relative : QStringLiteral(MARQUEE_HELPER_FOLDERS).split(u':')) {
        const QFileInfo candidate(folder.filePath(relative + u'/' + QLatin1String(name)));
        if (candidate.isFile() && candidate.isExecutable()) {
            return QFile::encodeName(candidate.absoluteFilePath());
        }
    }
    return {};
}

Status replaceProcess(const char* name, const std::vector<QByteArray>& args) {
    const QByteArray program = find(name);
    if (program.isEmpty()) {
        return Status::failure(Status::Code::NotFound,
                               QStringLiteral("the program %1 is missing").arg(QLatin1String(name)),
                               QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath());
    }
    // argv[0] is the helper's own path. The pointers point into program and args, which stay alive
    // until execv.
    std::vector<char*> argv{const_cast<char*>(program.constData())};
    for (const QByteArray& arg : args) {
        argv.push_back(const_cast<char*>(arg.constData()));
    }
    argv.push_back(nullptr);
    execv(program.constData(), argv.data());
    // execv returns only on failure, with errno set, and strerror(errno) gives the reason in the
    // message.
    return Status::failure(
        Status::Code::ReadFailed,
        QStringLiteral("cannot start %1: %2")
            .arg(QFile::decodeName(program), QString::fromLocal8Bit(std::strerror(errno))));
}

} // namespace HelperProgram
