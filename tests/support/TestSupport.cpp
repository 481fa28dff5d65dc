/*
 * Test helpers that locate the source, build and shared corpus trees, run the built program under
 * a one-minute limit, and change process-wide state only for a scoped object's lifetime. The
 * scoped types save the current value in their constructor and put it back in their destructor;
 * the small-filesystem helper mounts a size-limited tmpfs over its temporary directory and
 * detaches it afterwards.
 */
#include "TestSupport.h"

#include "model/MQSetting.h"
#include "model/MQTimeUtility.h"
#include "platform/DefaultsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/mount.h>

namespace testsupport {

QString sourceDir() {
    const QByteArray env = qgetenv("MARQUEE_SOURCE_DIR");
    return env.isEmpty() ? QStringLiteral(MARQUEE_SOURCE_DIR_DEFAULT) : QString::fromLocal8Bit(env);
}

QString buildDir() {
    const QByteArray env = qgetenv("MARQUEE_BUILD_DIR");
    return env.isEmpty() ? QStringLiteral(MARQUEE_BUILD_DIR_DEFAULT) : QString::fromLocal8Bit(env);
}

QString marqueeBinary() {
    return buildDir() + QStringLiteral("/bin/marquee");
}

QString sharedDir() {
    const QString dir = QDir(sourceDir()).absoluteFilePath(QStringLiteral("../shared"));
    // Empty unless ../shared holds a corpus folder; the returned path is cleaned of the "..".
    return QFileInfo(dir + QStringLiteral("/corpus")).isDir() ? QDir::cleanPath(dir) : QString();
}

QString corpusPath(const QString& relative) {
    return sharedDir() + QStringLiteral("/corpus/") + relative;
}

// previous_ is read before useFile switches the store, so the destructor can restore the old file.
ScopedSettingsFile::ScopedSettingsFile() : previous_(DefaultsStore::filePath()) {
    DefaultsStore::useFile(path());
    // Reloading makes the settings singleton reflect the fresh file rather than values read
    // earlier.
    MQSetting::shareInstance().loadFromUserDefault();
}

ScopedSettingsFile::~ScopedSettingsFile() {
    DefaultsStore::useFile(previous_);
    MQSetting::shareInstance().loadFromUserDefault();
}

QString ScopedSettingsFile::path() const {
    return dir_.filePath(QStringLiteral("settings.json"));
}

ScopedFrameRate::ScopedFrameRate(double fps) : previous_(MQTimeUtility::sharedInstance().getFPS()) {
    MQTimeUtility::sharedInstance().setFPS(fps);
}

ScopedFrameRate::~ScopedFrameRate() {
    MQTimeUtility::sharedInstance().setFPS(previous_);
}

CommandRun runMarquee(const QStringList& args) {
    QProcess process;
    process.start(marqueeBinary(), args);
    CommandRun run;
    // On timeout the child is killed and the result keeps exitCode -1 with empty output.
    if (!process.waitForFinished(60000)) {
        process.kill();
        return run;
    }
    // A crashed program reports -1 rather than whatever exitCode() holds.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

ScopedSmallFilesystem::ScopedSmallFilesystem(int kilobytes) {
    const QByteArray options = QByteArray("size=") + QByteArray::number(kilobytes) + "k";
    // Mounting is tried only when the temporary directory was created; on failure mounted_ stays
    // false.
    mounted_ = dir_.isValid() && ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(),
                                         "tmpfs", 0, options.constData()) == 0;
}

ScopedSmallFilesystem::~ScopedSmallFilesystem() {
    if (mounted_) {
        ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
}

void ScopedSmallFilesystem::fill() const {
    QFile filler(filePath(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return;
    }
    const QByteArray block(4096, '\0');
    // Unbuffered writes reach the filesystem at once, so a short write means the disk is full.
    while (filler.write(block) == block.size()) {
    }
    // What is left is smaller than a block: fill it byte by byte.
    while (filler.write("x", 1) == 1) {
    }
}

} // namespace testsupport
