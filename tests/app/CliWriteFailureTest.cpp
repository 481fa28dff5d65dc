// Every command that writes a file, run against targets it cannot write: a full disk, a FIFO,
// one file named as both outputs. Each must say why, exit 2, and leave what was there before.
#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Written into every target before a run; afterwards each target must still hold exactly these
// bytes.
const QByteArray kEarlier = "earlier content that must survive\n";

// Editor text with three timed cues and an empty line between the first two; every command in
// `kCommands` reads it.
QString writeInput(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("in.txt"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("[00:00:01.00]One[00:00:02.00]\n"
               "\n"
               "[00:00:03.00]Two[00:00:04.00]\n"
               "[00:00:05.00]Three, four. Five[00:00:06.00]\n");
    return path;
}

QByteArray contents(const QString& path) {
    QFile file(path);
    // "<missing>" can never equal `kEarlier`, so a deleted target fails the comparison instead of
    // reading as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

struct WriteCommand {
    const char* name;
    // The arguments with IN for the input and OUT, CUT for the targets.
    QStringList arguments;
    QString outName;
};

// The extension of `outName` chooses the format for convert. Only the "tool --cut" row uses "CUT".
const WriteCommand kCommands[] = {
    {"convert to srt", {"convert", "IN", "OUT"}, "out.srt"},
    {"convert to vtt", {"convert", "IN", "OUT"}, "out.vtt"},
    {"convert to sbv", {"convert", "IN", "OUT"}, "out.sbv"},
    {"convert to stl", {"convert", "IN", "OUT"}, "out.stl"},
    {"convert to a project", {"convert", "IN", "OUT"}, "out.mqp"},
    {"check --fix", {"check", "IN", "--fix", "OUT"}, "out.txt"},
    {"shift", {"shift", "IN", "OUT", "--by", "00:00:01.00"}, "out.txt"},
    {"tool", {"tool", "remove-empty", "IN", "OUT"}, "out.txt"},
    {"tool --cut", {"tool", "cut-odd", "IN", "OUT", "--cut", "CUT"}, "out.txt"},
};

// Replaces only whole arguments equal to a placeholder, so "--cut" and "--fix" stay as they are.
QStringList substitute(QStringList arguments, const QString& in, const QString& out,
                       const QString& cut) {
    for (QString& argument : arguments) {
        if (argument == QLatin1String("IN")) {
            argument = in;
        } else if (argument == QLatin1String("OUT")) {
            argument = out;
        } else if (argument == QLatin1String("CUT")) {
            argument = cut;
        }
    }
    return arguments;
}

} // namespace

// Both targets of each command are written before `fill()`, because after it even the setup writes
// would fail.
TEST(CliWriteFailure, AFullDiskIsReportedAndLeavesTheEarlierFiles) {
    testsupport::ScopedSmallFilesystem disk;
    // Skips the test when the small filesystem could not be mounted.
    MQ_SKIP_WITHOUT_MOUNT(disk);
    QTemporaryDir inputs;
    const QString in = writeInput(inputs);
    for (const WriteCommand& command : kCommands) {
        const QString out = disk.filePath(command.outName);
        // All commands share one cut.txt. Commands without "--cut" must leave it untouched as
        // well.
        const QString cut = disk.filePath(QStringLiteral("cut.txt"));
        for (const QString& target : {out, cut}) {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(kEarlier);
        }
    }
    disk.fill();

    for (const WriteCommand& command : kCommands) {
        SCOPED_TRACE(command.name);
        const QString out = disk.filePath(command.outName);
        const QString cut = disk.filePath(QStringLiteral("cut.txt"));
        const testsupport::CommandRun run =
            testsupport::runMarquee(substitute(command.arguments, in, out, cut));
        EXPECT_EQ(run.exitCode, 2) << qPrintable(run.err);
        // The operating system's own reason for the failure must reach the error output.
        EXPECT_TRUE(run.err.contains(QLatin1String("No space left on device")))
            << qPrintable(run.err);
        EXPECT_EQ(contents(out), kEarlier);
        EXPECT_EQ(contents(cut), kEarlier);
    }
}

// The FIFO and the one-file-as-both-outputs cases must be refused before anything is written.
TEST(CliWriteFailure, TargetsThatCannotBeReplacedAreRefused) {
    QTemporaryDir dir;
    const QString in = writeInput(dir);
    const QString fifo = dir.filePath(QStringLiteral("fifo.srt"));
    // 0600 gives read and write to the owner only; the test stops if the FIFO cannot be made.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString same = dir.filePath(QStringLiteral("same.txt"));

    const struct {
        const char* name;
        QStringList arguments;
        const char* reason;
    } cases[] = {
        {"a FIFO as output", {"convert", in, fifo}, "not a regular file"},
        {"a FIFO as cut output",
         {"tool", "cut-odd", in, dir.filePath("odd.txt"), "--cut", fifo},
         "not a regular file"},
        {"one file as both outputs", {"tool", "cut-odd", in, same, "--cut", same}, "same file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::CommandRun run = testsupport::runMarquee(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << qPrintable(run.err);
        EXPECT_TRUE(run.err.contains(QLatin1String(c.reason))) << qPrintable(run.err);
    }
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &info), 0);
    // The FIFO is still a FIFO: no run replaced it with a regular file.
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_FALSE(QFileInfo::exists(same));
    // Neither same.txt nor the otherwise valid odd.txt exists, so the refusal comes before the
    // first output is written.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("odd.txt"))));
}
