// `marquee` as a whole: its commands answer a mistake alike, and the commands that need neither
// decoding nor drawing run without loading FFmpeg or Qt Gui.
#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using testsupport::CommandRun;
using testsupport::runMarquee;

QString helperBinary(const QString& name) {
    // The helper programs are expected in the same folder as the launcher.
    return QFileInfo(testsupport::marqueeBinary()).absolutePath() + u'/' + name;
}

// The shared libraries the program would load, as the dynamic loader lists them.
QString loadedLibraries(const QString& program) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With this variable set, glibc's dynamic loader prints the libraries the program would load
    // and exits without running it.
    environment.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.start(program, {});
    // Waits at most 30 s for the process to finish.
    EXPECT_TRUE(process.waitForFinished(30000));
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The error line without the command's name and usage, which differ from command to command.
QString problem(const CommandRun& run) {
    QString line = run.err.trimmed();
    // For example, "marquee check: unknown option --x (usage: marquee check IN ...)" becomes
    // "unknown option --x (usage: marquee check IN ...)" after the first ": ".
    line = line.section(QStringLiteral(": "), 1);
    // That line is then cut before the usage, leaving "unknown option --x". When there is no
    // usage, `indexOf` gives -1, and `left(-1)` keeps the whole line.
    return line.left(line.indexOf(QLatin1String(" (usage: marquee ")));
}

} // namespace

// Every command is crossed with every mistake. Frame-rate mistakes are skipped for commands that
// take no "--fps", namely waveform, formats and fcpx load.
TEST(CommandLine, EveryCommandAnswersTheSameMistakeWithTheSameMessage) {
    struct Command {
        QStringList args; // valid positionals
        bool takesFrameRate;
    };
    const Command commands[] = {
        {{QStringLiteral("check"), QStringLiteral("in.txt")}, true},
        {{QStringLiteral("convert"), QStringLiteral("in.srt"), QStringLiteral("out.vtt")}, true},
        {{QStringLiteral("shift"), QStringLiteral("in.txt"), QStringLiteral("out.txt"),
          QStringLiteral("--by"), QStringLiteral("00:00:01.00")},
         true},
        {{QStringLiteral("tool"), QStringLiteral("bilingual"), QStringLiteral("in.txt"),
          QStringLiteral("out.txt")},
         true},
        {{QStringLiteral("waveform"), QStringLiteral("movie.mov")}, false},
        {{QStringLiteral("formats")}, false},
        {{QStringLiteral("fcpx"), QStringLiteral("load"), QStringLiteral("p.fcpxml")}, false},
    };
    struct Mistake {
        QStringList extra;
        const char* problem;
        bool frameRateOnly;
    };
    const Mistake mistakes[] = {
        {{QStringLiteral("--frobnicate")}, "unknown option --frobnicate", false},
        {{QStringLiteral("--fps"), QStringLiteral("fast")},
         "--fps needs a positive frame rate, not \"fast\"",
         true},
        {{QStringLiteral("--fps")}, "--fps needs a value", true},
        {{QStringLiteral("--fps"), QStringLiteral("25"), QStringLiteral("--fps"),
          QStringLiteral("30")},
         "--fps is given twice",
         true},
        {{QStringLiteral("extra.txt")}, "unexpected argument extra.txt", false},
    };
    for (const Command& command : commands) {
        for (const Mistake& mistake : mistakes) {
            if (mistake.frameRateOnly && !command.takesFrameRate) {
                continue;
            }
            // The mistake follows valid positionals, for example "check in.txt --fps fast", so the
            // only fault is the mistake.
            const QStringList args = command.args + mistake.extra;
            SCOPED_TRACE(args.join(u' ').toStdString());
            const CommandRun run = runMarquee(args);
            EXPECT_EQ(run.exitCode, 2);
            EXPECT_TRUE(run.out.isEmpty()) << qPrintable(run.out);
            EXPECT_TRUE(run.err.startsWith(QStringLiteral("marquee %1: ").arg(args[0])))
                << qPrintable(run.err);
            // Exactly one newline: a single error line that ends in a newline.
            EXPECT_EQ(run.err.count(u'\n'), 1) << qPrintable(run.err);
            EXPECT_EQ(problem(run), QString::fromUtf8(mistake.problem)) << qPrintable(run.err);
        }
    }
}

// "--help" and "--version" exit 0. A name that is neither a command nor a known option exits 2 and
// is echoed in the error.
TEST(CommandLine, HelpVersionAndUnknownNames) {
    const CommandRun help = runMarquee({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* usage :
         {"check IN [--fix OUT] [--fps RATE]", "convert IN OUT [--fps RATE] [--to FORMAT]",
          "shift IN OUT --by HH:MM:SS.FF [--backward] [--fps RATE]", "tool NAME IN OUT",
          "waveform MOVIE [--raw OUT] [--png OUT.png]", "\n  formats\n"}) {
        EXPECT_TRUE(help.out.contains(QString::fromUtf8(usage))) << usage;
    }
    const CommandRun version = runMarquee({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("marquee "))) << qPrintable(version.out);
    for (const char* name : {"frobnicate", "--frobnicate", "movie.mov"}) {
        const CommandRun run = runMarquee({QString::fromUtf8(name)});
        EXPECT_EQ(run.exitCode, 2) << name;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(name))) << qPrintable(run.err);
    }
}

// The launcher links Qt Core but none of the decoding, drawing or playback libraries; the media
// helper links FFmpeg's codec library and Qt Gui.
TEST(CommandLine, OnlyTheMediaProgramLoadsFFmpegAndQtGui) {
    const QString launcher = loadedLibraries(testsupport::marqueeBinary());
    ASSERT_TRUE(launcher.contains(QLatin1String("libQt6Core"))) << qPrintable(launcher);
    for (const char* heavy :
         {"libavcodec", "libavformat", "libQt6Gui", "libQt6Widgets", "libmpv"}) {
        EXPECT_FALSE(launcher.contains(QLatin1String(heavy))) << heavy;
    }
    const QString media = loadedLibraries(helperBinary(QStringLiteral("marquee-media")));
    EXPECT_TRUE(media.contains(QLatin1String("libavcodec"))) << qPrintable(media);
    EXPECT_TRUE(media.contains(QLatin1String("libQt6Gui"))) << qPrintable(media);
}

TEST(CommandLine, WaveformRunsInTheMediaProgram) {
    // The ffmpeg tool is needed only to make the test tone.
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    QTemporaryDir dir;
    const QString tone = dir.filePath(QStringLiteral("tone.wav"));
    // Two seconds of a 440 Hz sine at 8000 samples per second, written as WAV.
    ASSERT_EQ(
        QProcess::execute(QStringLiteral("ffmpeg"),
                          {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                           QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("sine=frequency=440:sample_rate=8000:duration=2"), tone}),
        0);
    const QString raw = dir.filePath(QStringLiteral("envelope.raw"));
    const QString png = dir.filePath(QStringLiteral("strip.png"));
    // "--no-cache" makes the envelope computed from the file itself, which this run then writes as
    // raw data and as a 64×16 PNG.
    const CommandRun run = runMarquee(
        {QStringLiteral("waveform"), tone, QStringLiteral("--no-cache"), QStringLiteral("--raw"),
         raw, QStringLiteral("--png"), png, QStringLiteral("--width"), QStringLiteral("64"),
         QStringLiteral("--height"), QStringLiteral("16")});
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
    // The report on stdout starts with the track count: a mono tone has one track.
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("tracks: 1\n"))) << qPrintable(run.out);
    EXPECT_GT(QFileInfo(raw).size(), 0);
    EXPECT_TRUE(QFileInfo(png).isFile());
}

// What is not a sound source, and outputs that cannot be replaced, are refused in one line of
// our own: no empty success, no FFmpeg chatter.
TEST(CommandLine, WaveformRefusesWhatItCannotReadOrWrite) {
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    QTemporaryDir dir;
    const QString srt = dir.filePath(QStringLiteral("cues.srt"));
    {
        QFile file(srt);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("1\n00:00:01,000 --> 00:00:02,000\nHello\n");
    }
    const QString tone = dir.filePath(QStringLiteral("tone.wav"));
    ASSERT_EQ(
        QProcess::execute(QStringLiteral("ffmpeg"),
                          {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                           QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("sine=frequency=440:sample_rate=8000:duration=1"), tone}),
        0);
    const QString fifo = dir.filePath(QStringLiteral("fifo.raw"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    const struct {
        const char* name;
        QStringList args;
        const char* message;
    } cases[] = {
        {"a subtitle file", {"waveform", srt, "--no-cache"}, "has no sound"},
        {"a missing file", {"waveform", dir.filePath("none.wav")}, "No such file or directory"},
        {"a folder", {"waveform", dir.path()}, "not a regular file"},
        {"a FIFO as output", {"waveform", tone, "--no-cache", "--raw", fifo}, "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandRun run = runMarquee(c.args);
        EXPECT_EQ(run.exitCode, 2) << qPrintable(run.err);
        // Every refusal is one line of the program's own, starting "Can not ", followed by the
        // reason.
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("marquee waveform: Can not ")))
            << qPrintable(run.err);
        EXPECT_TRUE(run.err.contains(QLatin1String(c.message))) << qPrintable(run.err);
        EXPECT_EQ(run.err.count(u'\n'), 1) << qPrintable(run.err);
    }
}

// The copy sits alone in a temporary folder, so both helpers it looks for beside itself are
// missing.
TEST(CommandLine, AMissingHelperProgramIsReported) {
    // The launcher alone, with neither the window nor the media program beside it.
    QTemporaryDir dir;
    const QString lonely = dir.filePath(QStringLiteral("marquee"));
    ASSERT_TRUE(QFile::copy(testsupport::marqueeBinary(), lonely));
    struct Case {
        QStringList args;
        const char* message;
    };
    const Case cases[] = {
        {{QStringLiteral("waveform"), QStringLiteral("movie.mov")},
         "marquee waveform: the program marquee-media is missing"},
        {{QStringLiteral("project.mqp")}, "marquee: the program marquee-window is missing"},
    };
    for (const Case& c : cases) {
        QProcess process;
        process.start(lonely, c.args);
        ASSERT_TRUE(process.waitForFinished(30000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(process.exitCode(), 2) << qPrintable(err);
        EXPECT_TRUE(err.startsWith(QString::fromUtf8(c.message))) << qPrintable(err);
    }
    // Commands of its own still run.
    QProcess version;
    version.start(lonely, {QStringLiteral("--version")});
    ASSERT_TRUE(version.waitForFinished(30000));
    EXPECT_EQ(version.exitCode(), 0);
}
