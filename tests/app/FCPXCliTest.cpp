// `marquee fcpx`, run as the user runs it.
#include "FCPXTestSupport.h"
#include "TestSupport.h"

#include "nle/fcpx/FCPXSubtitleExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testsupport::CommandRun;

// A 25 fps project with two titles on a clip: T0 from 0 s to 1 s and T1 from 2 s to 3 s.
const QString kProjectText =
    QStringLiteral("[00:00:00.00]T0[00:00:01.00]\n[00:00:02.00]T1[00:00:03.00]\n");

// Prepends "fcpx", so tests pass only the verb and its arguments.
CommandRun marquee(const QStringList& args) {
    return testsupport::runMarquee(QStringList{QStringLiteral("fcpx")} + args);
}

// Each test gets a fresh temporary folder, removed together with the fixture.
class FCPXCli : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }
    // Creates missing parent folders first, so a name such as "Cut.fcpxmld/Info.fcpxml" works.
    // Returns the written file's path.
    QString file(const QString& name, const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(path(name)).path());
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    // A document whose clip carries two titles. Calling it again with the same name rewrites the
    // same file.
    QString project(const QString& name = QStringLiteral("Cut.fcpxml")) const {
        return file(name, fcpxtest::document(fcpxtest::clipWithTitles(2)).toUtf8());
    }
    static QByteArray read(const QString& path) {
        QFile f(path);
        // "<missing>" marks a file that could not be opened, so it never equals real content.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // A failure: one line on stderr carrying `message`, exit 2, nothing on stdout.
    static void expectError(const CommandRun& run, const QString& message) {
        EXPECT_EQ(run.exitCode, 2) << qPrintable(run.err);
        EXPECT_TRUE(run.out.isEmpty()) << qPrintable(run.out);
        // The message is checked as a prefix, so callers may pass only the start, such as "Can not
        // find ".
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("marquee fcpx: ") + message))
            << qPrintable(run.err);
        EXPECT_EQ(run.err.count(u'\n'), 1) << qPrintable(run.err);
    }

    QTemporaryDir dir_;
};

} // namespace

// The file form prints the editor text on stdout. The bundle form writes the project as
// Info.fcpxml inside a .fcpxmld folder, loads the folder, and with "-o" writes the text to
// cut.txt.
TEST_F(FCPXCli, LoadGivesTheEditorTextOfAFileOrABundle) {
    const CommandRun printed = marquee({QStringLiteral("load"), project()});
    EXPECT_EQ(printed.exitCode, 0) << qPrintable(printed.err);
    EXPECT_EQ(printed.out, kProjectText);

    project(QStringLiteral("Cut.fcpxmld/Info.fcpxml"));
    const CommandRun bundle = marquee({QStringLiteral("load"), path(QStringLiteral("Cut.fcpxmld")),
                                       QStringLiteral("-o"), path(QStringLiteral("cut.txt"))});
    EXPECT_EQ(bundle.exitCode, 0) << qPrintable(bundle.err);
    EXPECT_EQ(QString::fromUtf8(read(path(QStringLiteral("cut.txt")))), kProjectText);
}

TEST_F(FCPXCli, LoadRefusesWhatIsNoProjectWithTheWindowsMessages) {
    struct Case {
        const char* name;
        QByteArray bytes; // empty: no file
        QString message;
    };
    const Case cases[] = {
        {"missing", {}, QStringLiteral("Can not find ")},
        {"not XML", "<fcpxml", kFCPXFormatErrorMessage},
        {"no sequence", "<fcpxml version=\"1.11\"><resources/></fcpxml>", kFCPXFormatErrorMessage},
        {"no title",
         fcpxtest::document(fcpxtest::clip(QStringLiteral("0s"), QStringLiteral("0s"), QString()))
             .toUtf8(),
         kFCPXNoTitleTemplateMessage},
    };
    for (const Case& c : cases) {
        const QString input = path(QStringLiteral("%1.fcpxml").arg(QString::fromLatin1(c.name)));
        // Empty bytes leave the file unwritten, which gives the "missing" case.
        if (!c.bytes.isEmpty()) {
            file(QFileInfo(input).fileName(), c.bytes);
        }
        SCOPED_TRACE(c.name);
        expectError(marquee({QStringLiteral("load"), input}), c.message);
    }
}

TEST_F(FCPXCli, ExportWritesTheTitlesAndTheEmptyProject) {
    // "⏎" marks a line break inside a cue. 00:00:01.12 is 1 s and 12 frames.
    const QString text = file(QStringLiteral("subs.txt"), "[00:00:01.12]Hello⏎World[00:00:03.00]\n"
                                                          "[00:00:04.00]Bye[00:00:05.00]\n");
    const QString out = path(QStringLiteral("out.fcpxml"));
    const QString empty = path(QStringLiteral("empty.fcpxml"));
    const CommandRun run = marquee({QStringLiteral("export"), project(), text, QStringLiteral("-o"),
                                    out, QStringLiteral("--empty"), empty});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    // Frame-exact at the project's 25 fps: 1.12 is 37 frames, a title of 38 frames.
    const QByteArray written = read(out);
    // The break is written as "&#10;" inside the name. 37 frames to 3 s (75 frames) is 38 frames,
    // or 3800/2500 s.
    EXPECT_TRUE(written.contains("name=\"Hello&#10;World\" duration=\"3800/2500s\""))
        << written.constData();
    EXPECT_TRUE(read(empty).contains("name=\"Bye\""));
    for (const QString& file : {out, empty}) {
        // Both files must validate against the 1.8 document type.
        const fcpxtest::Validation validation = fcpxtest::validate(read(file), "1.8");
        EXPECT_TRUE(validation.errors.isEmpty()) << qPrintable(validation.errors);
    }
    // Without --empty only the main file is written.
    const QString alone = path(QStringLiteral("alone.fcpxml"));
    ASSERT_EQ(
        marquee({QStringLiteral("export"), project(), text, QStringLiteral("-o"), alone}).exitCode,
        0);
    // Four files: Cut.fcpxml, which `project()` rewrites each call, plus out, empty and alone. So
    // a run without "--empty" writes no second file.
    EXPECT_EQ(QDir(dir_.path()).entryList({QStringLiteral("*.fcpxml")}).size(), 4);
}

TEST_F(FCPXCli, ExportOfACorpusProjectValidatesAndReadsBack) {
    MQ_SKIP_WITHOUT_SHARED();
    const QString corpus = testsupport::corpusPath(
        QStringLiteral("fcpxml/swiftfcpxml-16-titles-lanes-25p-v1.11.fcpxml"));
    // Twelve subtitles, enough to be read back as subtitles: one of two lines, one frame apart,
    // touching ones.
    std::vector<fcpxtest::FrameSpan> spans;
    // Spans start every 50 frames from 25 and last 35 frames, so neighbours are 15 frames apart
    // before the changes below.
    for (int i = 0; i < 12; ++i) {
        spans.push_back({25 + 50 * i, 60 + 50 * i, QStringLiteral("Line %1").arg(i)});
    }
    spans[3].text = QStringLiteral("Top⏎Bottom");
    // Span 5 now ends one frame before span 6 starts, and span 8 ends exactly where span 9 starts.
    spans[5].end = spans[6].start - 1;
    spans[8].end = spans[9].start;
    const QString editorText = fcpxtest::editorText(spans, 100, 2500);
    const QString out = path(QStringLiteral("out.fcpxml"));
    const CommandRun run =
        marquee({QStringLiteral("export"), corpus,
                 file(QStringLiteral("subs.txt"), editorText.toUtf8()), QStringLiteral("-o"), out});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    const fcpxtest::Validation validation = fcpxtest::validate(read(out), "1.11");
    // Without xmllint or the document type, nothing could be checked, so the test stops here.
    ASSERT_TRUE(validation.available) << "xmllint or the document type is missing";
    EXPECT_TRUE(validation.errors.isEmpty()) << qPrintable(validation.errors);

    const CommandRun back = marquee({QStringLiteral("load"), out});
    EXPECT_EQ(back.exitCode, 0) << qPrintable(back.err);
    // Loading the written project gives back exactly the editor text that was exported.
    EXPECT_EQ(back.out, editorText);
}

TEST_F(FCPXCli, ExportRefusesBackwardTimecodesAndKeepsEarlierFiles) {
    const QString out = file(QStringLiteral("out.fcpxml"), "earlier");
    // The second cue starts at 2 s, before the first one's 5 s, so the export is refused.
    const QString backwards = file(QStringLiteral("backwards.txt"),
                                   "[00:00:05.00]A[00:00:06.00]\n[00:00:02.00]B[00:00:03.00]\n");
    expectError(
        marquee({QStringLiteral("export"), project(), backwards, QStringLiteral("-o"), out}),
        FCPXSubtitleExport::kTimecodeConfusionMessage);
    EXPECT_EQ(read(out), "earlier");

    // An empty project that cannot be written: neither file is.
    const QString good = file(QStringLiteral("good.txt"), "[00:00:01.00]A[00:00:02.00]\n");
    // The "--empty" target lies in a folder that does not exist. The failure must also leave the
    // main output unwritten.
    const CommandRun failed =
        marquee({QStringLiteral("export"), project(), good, QStringLiteral("-o"), out,
                 QStringLiteral("--empty"), path(QStringLiteral("no/such/folder/empty.fcpxml"))});
    expectError(failed, QStringLiteral("Can not write "));
    EXPECT_EQ(read(out), "earlier");
}

TEST_F(FCPXCli, RestyleWritesBesideTheInputUnlessToldWhere) {
    const QString input = project();
    // Without "-o", the output goes beside the input as "<name>_By Marquee.fcpxml", and its path
    // is printed on stdout.
    const CommandRun beside = marquee({QStringLiteral("restyle"), input});
    ASSERT_EQ(beside.exitCode, 0) << qPrintable(beside.err);
    const QString expected = path(QStringLiteral("Cut_By Marquee.fcpxml"));
    EXPECT_EQ(beside.out, expected + u'\n');
    // The second title's run now uses the first title's style.
    EXPECT_EQ(read(expected).count("ref=\"ts0\""), 2);

    const QString chosen = path(QStringLiteral("restyled.fcpxml"));
    ASSERT_EQ(marquee({QStringLiteral("restyle"), input, QStringLiteral("-o"), chosen}).exitCode,
              0);
    // "-o" changes only where the output goes: the bytes are the same.
    EXPECT_EQ(read(chosen), read(expected));

    // Writing a file inside makes blocked.fcpxml a folder, which cannot be replaced by the output.
    const QString blocked = file(QStringLiteral("blocked.fcpxml/keep"), "x");
    expectError(marquee({QStringLiteral("restyle"), input, QStringLiteral("-o"),
                         QFileInfo(blocked).path()}),
                QStringLiteral("Can not write "));
}

TEST_F(FCPXCli, RetemplatePointsTheTitlesAtALibraryTemplate) {
    const QString out = path(QStringLiteral("retemplated.fcpxml"));
    const CommandRun run =
        marquee({QStringLiteral("retemplate"), project(), QStringLiteral("--template"),
                 QStringLiteral("Custom/Lower Third/Lower Third.moti"), QStringLiteral("-o"), out});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    // The template path becomes a uid under "~/Titles.localized/", and the name is the file's base
    // name.
    EXPECT_TRUE(read(out).contains(
        "name=\"Lower Third\" uid=\"~/Titles.localized/Custom/Lower Third/Lower Third.moti\""));

    // Absolute paths and files that do not end in .moti are refused, with the same message for
    // both.
    for (const char* wrong : {"/abs/Lower Third.moti", "Custom/Lower Third.motn"}) {
        SCOPED_TRACE(wrong);
        expectError(marquee({QStringLiteral("retemplate"), project(), QStringLiteral("--template"),
                             QString::fromLatin1(wrong), QStringLiteral("-o"), out}),
                    QStringLiteral("--template takes the path of a .moti file"));
    }
}

// convert reads the project at its own 25 fps and ignores "--fps 4": frame 37 is 1.48 s, and 37 +
// 38 = 75 frames is 3 s.
TEST_F(FCPXCli, ConvertReadsAProjectAtItsOwnRate) {
    // A title from frame 37 to frame 75 of the 25 fps project: 1.48 s to 3 s at any --fps.
    const QString input =
        file(QStringLiteral("Cut.fcpxml"),
             fcpxtest::document(
                 fcpxtest::clip(QStringLiteral("0s"), QStringLiteral("0s"),
                                fcpxtest::title(QStringLiteral("37/25s"), QStringLiteral("38/25s"),
                                                QStringLiteral("Hello"))))
                 .toUtf8());
    const QString srt = path(QStringLiteral("out.srt"));
    const CommandRun run = testsupport::runMarquee(
        {QStringLiteral("convert"), input, srt, QStringLiteral("--fps"), QStringLiteral("4")});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    // The written SRT numbers its only cue 0.
    EXPECT_EQ(read(srt), "0\n00:00:01,480 --> 00:00:03,000\nHello\n");
}
