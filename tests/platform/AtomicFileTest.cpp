/*
 * Checks AtomicFile's write and writeAll against real files in temporary folders. The tests show
 * that replacing a file keeps its permission bits, writing through a symbolic link updates the
 * link's target, and targets that are not regular files are refused with a message. Several
 * outputs are written together or not at all, and a full disk leaves the earlier contents in
 * place. After each case, strays lists any names beyond the expected ones, which catches temporary
 * files the writer left behind.
 */
#include "platform/AtomicFile.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray contents(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as <missing>, so a comparison fails visibly instead of
    // matching empty contents.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // ASSERT_TRUE in a void helper returns only from the helper; the calling test keeps running
    // after the failure is recorded.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Names in the folder other than those expected: a temporary file left behind shows up here.
QStringList strays(const QString& folder, const QStringList& expected) {
    // Hidden and system entries are included, so a dot-prefixed temporary file is still caught.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : expected) {
        names.removeAll(name);
    }
    return names;
}

} // namespace

TEST(AtomicFile, WritesAndReplacesKeepingTheModeOfTheFileReplaced) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.srt"));
    ASSERT_TRUE(AtomicFile::write(path, "first").ok());
    EXPECT_EQ(contents(path), "first");

    // The mode is set to 0640 before the second write, so finding it afterwards shows the
    // replacement took over the old file's mode.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    ASSERT_TRUE(AtomicFile::write(path, "second").ok());
    EXPECT_EQ(contents(path), "second");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // Masking with 07777 drops the file-type bits and keeps the permission, setuid, setgid and
    // sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_TRUE(strays(dir.path(), {QStringLiteral("out.srt")}).isEmpty());
}

TEST(AtomicFile, WritesThroughALinkAndKeepsTheLink) {
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.srt"));
    const QString link = dir.filePath(QStringLiteral("link.srt"));
    put(real, "old");
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(AtomicFile::write(link, "new").ok());
    // The link is still a link afterwards, and the new bytes are in the file it points to.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contents(real), "new");
}

// Targets that must never be replaced by a regular file, nor written with nothing said.
TEST(AtomicFile, RefusesTargetsThatAreNotRegularFiles) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString linkToDevice = dir.filePath(QStringLiteral("null-link"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), linkToDevice));
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(folder));

    const struct {
        const char* name;
        QString path;
        const char* reason;
    } cases[] = {
        {"fifo", fifo, "not a regular file"},
        {"link to a device", linkToDevice, "not a regular file"},
        {"device", QStringLiteral("/dev/null"), "not a regular file"},
        {"folder", folder, "folder"},
        {"no name", QString(), "no file name"},
        {"missing folder", dir.filePath(QStringLiteral("none/out.srt")), "No such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every target must fail with WriteFailed and a message that starts with "Can not write "
        // and names the reason.
        const Status status = AtomicFile::write(c.path, "x");
        EXPECT_EQ(status.code, Status::Code::WriteFailed);
        EXPECT_TRUE(status.message.contains(QLatin1String(c.reason))) << qPrintable(status.message);
        EXPECT_TRUE(status.message.startsWith(QStringLiteral("Can not write ")));
    }
    // After the refusals the link is still a link and the FIFO is still a FIFO, so neither was
    // replaced by a regular file.
    EXPECT_TRUE(QFileInfo(linkToDevice).isSymLink());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_TRUE(
        strays(dir.path(), {QStringLiteral("fifo"), QStringLiteral("null-link")}).isEmpty());
}

TEST(AtomicFile, SeveralOutputsAreAllWrittenOrNone) {
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("odd.txt"));
    const QString second = dir.filePath(QStringLiteral("even.txt"));
    put(first, "old odd");

    // The second target cannot be written: the first stays as it was.
    Status status = AtomicFile::writeAll(
        {{first, "new odd"}, {dir.filePath(QStringLiteral("none/even.txt")), "new even"}});
    // writeAll fails as a whole, and the existing first file keeps its old bytes.
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(contents(first), "old odd");

    // One file named twice (here through a different spelling) would keep only one half.
    status = AtomicFile::writeAll({{first, "a"}, {dir.path() + QStringLiteral("/./odd.txt"), "b"}});
    // The two paths differ as text but name one file. writeAll rejects this with a "same file"
    // message, and the first file is left unchanged.
    EXPECT_FALSE(status.ok());
    EXPECT_TRUE(status.message.contains(QLatin1String("same file"))) << qPrintable(status.message);
    EXPECT_EQ(contents(first), "old odd");

    ASSERT_TRUE(AtomicFile::writeAll({{first, "new odd"}, {second, "new even"}}).ok());
    EXPECT_EQ(contents(first), "new odd");
    EXPECT_EQ(contents(second), "new even");
    EXPECT_TRUE(
        strays(dir.path(), {QStringLiteral("odd.txt"), QStringLiteral("even.txt")}).isEmpty());
}

TEST(AtomicFile, AFullDiskLeavesTheEarlierFileUntouchedAndSaysWhy) {
    // The case is skipped when the small filesystem cannot be mounted. The expected names include
    // filler beside out.srt, as the file that takes up the space.
    testsupport::ScopedSmallFilesystem disk;
    MQ_SKIP_WITHOUT_MOUNT(disk);
    const QString path = disk.filePath(QStringLiteral("out.srt"));
    const QByteArray earlier = "1\n00:00:01,000 --> 00:00:02,000\nHello\n";
    put(path, earlier);
    disk.fill();

    // Small outputs used to be reported as written and leave an empty file behind.
    for (const qsizetype size : {qsizetype(10), qsizetype(5000), qsizetype(100000)}) {
        // Sizes from 10 bytes to 100000 are tried. Each must fail with the system's no-space
        // message and leave the earlier subtitle bytes unchanged.
        SCOPED_TRACE(size);
        const Status status = AtomicFile::write(path, QByteArray(size, 'y'));
        EXPECT_EQ(status.code, Status::Code::WriteFailed);
        EXPECT_TRUE(status.message.contains(QLatin1String("No space left on device")))
            << qPrintable(status.message);
        EXPECT_EQ(contents(path), earlier);
    }
    EXPECT_TRUE(
        strays(disk.path(), {QStringLiteral("out.srt"), QStringLiteral("filler")}).isEmpty());
}
