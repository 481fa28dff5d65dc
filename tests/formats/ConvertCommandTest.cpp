// `marquee convert` run as the user runs it.
#include "FormatsTestSupport.h"
#include "TestSupport.h"

#include "app/MQProjectFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using formatstest::fixturePath;
using formatstest::u8;

namespace {

using testsupport::CommandRun;

// Runs the marquee command with these arguments and returns its exit code, standard output and
// standard error.
CommandRun marquee(const QStringList& args) {
    return testsupport::runMarquee(args);
}

// The file's bytes, shown as text in failure messages.
QString contents(const QString& path) {
    QFile file(path);
    // A missing file reads as the text <missing>, so a file that was never written does not
    // compare equal to an empty fixture.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll())
                                          : QStringLiteral("<missing>");
}

} // namespace

TEST(ConvertCommand, EveryWriterRoundTripsItsFixture) {
    QTemporaryDir dir;
    struct Case {
        const char* input;
        const char* output;
        const char* to;
        const char* expected;
    };
    // Each row names an input fixture, an output path whose extension picks the writer unless to
    // names one, and the fixture the output must match byte for byte.
    const Case cases[] = {
        {"roundtrip.srt", "out.srt", nullptr, "roundtrip.srt"},
        {"roundtrip.vtt", "out.vtt", nullptr, "roundtrip.vtt"},
        {"roundtrip.vtt", "out.webvtt", "webvtt", "roundtrip.vtt"},
        {"roundtrip-subviewer2.sub", "out.sub", nullptr, "roundtrip-subviewer2.sub"},
        {"roundtrip-subviewer1.sub", "out1.sub", "subviewer1", "roundtrip-subviewer1.sub"},
        {"roundtrip.sbv", "out.sbv", nullptr, "roundtrip.sbv"},
        {"roundtrip.srt", "out-from-srt.vtt", nullptr, "roundtrip.vtt"},
        {"roundtrip.vtt", "out-from-vtt.srt", nullptr, "roundtrip.srt"},
        {"editor.txt", "out.txt", nullptr, "editor.txt"},
        {"editor.txt", "out.stl", nullptr, "editor.stl"},
        {"editor.txt", "encore.txt", "encore", "editor.encore.txt"},
        {"editor.txt", "avid.txt", "avid", "editor.avid.txt"},
    };
    for (const Case& c : cases) {
        const QString out = dir.filePath(u8(c.output));
        // Every run uses --fps 4, so frame-based formats are counted at the same rate as their
        // fixtures.
        QStringList args = {QStringLiteral("convert"), fixturePath(u8(c.input)), out,
                            QStringLiteral("--fps"), QStringLiteral("4")};
        if (c.to) {
            args << QStringLiteral("--to") << u8(c.to);
        }
        const CommandRun run = marquee(args);
        EXPECT_EQ(run.exitCode, 0) << c.input << " → " << c.output << ": " << qPrintable(run.err);
        EXPECT_EQ(contents(out), contents(fixturePath(u8(c.expected))))
            << c.input << " → " << c.output;
    }
}

TEST(ConvertCommand, FailuresExitWithTwoAndWriteNothing) {
    QTemporaryDir dir;
    QFile notSrt(dir.filePath(QStringLiteral("bad.srt")));
    ASSERT_TRUE(notSrt.open(QIODevice::WriteOnly));
    notSrt.write("this is not an SRT file at all\n");
    notSrt.close();
    QFile unknown(dir.filePath(QStringLiteral("x.vtt")));
    ASSERT_TRUE(unknown.open(QIODevice::WriteOnly));
    unknown.write("nothing any format claims\n");
    unknown.close();
    QFile notProject(dir.filePath(QStringLiteral("bad.mqp")));
    ASSERT_TRUE(notProject.open(QIODevice::WriteOnly));
    notProject.write("<plist><array/></plist>");
    notProject.close();
    const QString out = dir.filePath(QStringLiteral("out.vtt"));
    struct Case {
        QStringList args;
        const char* message;
    };
    // Each row is the arguments after convert and the text standard error must contain.
    const Case cases[] = {
        {{dir.filePath(QStringLiteral("bad.srt")), out}, "Can not translate the srt file"},
        {{dir.filePath(QStringLiteral("missing.srt")), out}, "Can not read the srt file"},
        {{dir.filePath(QStringLiteral("x.vtt")), out}, "Can not read the subtitle file : x.vtt."},
        {{fixturePath(QStringLiteral("roundtrip.srt")), dir.filePath(QStringLiteral("o.xyz"))},
         "unknown output format"},
        {{fixturePath(QStringLiteral("roundtrip.srt")), out, QStringLiteral("--fps"),
          QStringLiteral("fast")},
         "--fps needs a positive frame rate"},
        {{fixturePath(QStringLiteral("roundtrip.srt"))}, "usage"},
        {{dir.filePath(QStringLiteral("bad.mqp")), out}, "bad.mqp\" cannot be opened"},
        {{fixturePath(QStringLiteral("roundtrip.srt")), out, QStringLiteral("--movie"),
          QStringLiteral("m.mov")},
         "--movie is recorded only in a .mqp project"},
        {{fixturePath(QStringLiteral("roundtrip.srt")),
          dir.filePath(QStringLiteral("no/dir/o.vtt"))},
         "Can not write"},
    };
    for (const Case& c : cases) {
        const CommandRun run = marquee(QStringList{QStringLiteral("convert")} << c.args);
        // Every failure exits with 2, prints exactly one line on standard error and never creates
        // out.vtt, even in rows where it is the target.
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_TRUE(run.err.contains(c.message)) << qPrintable(run.err);
        EXPECT_EQ(run.err.count('\n'), 1) << qPrintable(run.err);
        EXPECT_FALSE(QFile::exists(out)) << c.message;
    }
}

TEST(ConvertCommand, ProjectFilesCarryTheEditorText) {
    QTemporaryDir dir;
    const QString srt = fixturePath(QStringLiteral("roundtrip.srt"));
    const QString editorText = dir.filePath(QStringLiteral("editor.txt"));
    // The upper-case extension must still be taken as a project file.
    const QString project = dir.filePath(QStringLiteral("new.MQP"));
    const QString movie = dir.filePath(QStringLiteral("movie.mov"));
    const QString fps = QStringLiteral("4");
    // Writes the editor-text form of the same subtitles, which the project's subtitleText must
    // equal.
    ASSERT_EQ(marquee({"convert", srt, editorText, "--fps", fps}).exitCode, 0);
    const CommandRun written = marquee({"convert", srt, project, "--fps", fps, "--movie", movie});
    ASSERT_EQ(written.exitCode, 0) << written.err.data();

    const Result<MQProjectFile> read = MQProjectFile::read(project);
    ASSERT_TRUE(read) << qPrintable(read.status().message);
    EXPECT_EQ(read->subtitleText, contents(editorText));
    EXPECT_EQ(read->moviePath, movie);
    MQProjectFile defaults;
    defaults.subtitleText = read->subtitleText;
    defaults.moviePath = read->moviePath;
    // Copying the two set fields onto a default project and comparing dictionaries shows every
    // other field was left at its default.
    EXPECT_EQ(read->toDictionary(), defaults.toDictionary()) << "other fields at their defaults";

    // Read back as input, the project gives the file it was made from.
    const QString back = dir.filePath(QStringLiteral("back.srt"));
    const CommandRun reread = marquee({"convert", project, back, "--fps", fps});
    ASSERT_EQ(reread.exitCode, 0) << reread.err.data();
    // Reading the project back as input gives the SRT it was made from.
    EXPECT_EQ(contents(back), contents(srt));
}

TEST(ConvertCommand, FormatsListsReadersAndWriters) {
    const CommandRun run = marquee({QStringLiteral("formats")});
    EXPECT_EQ(run.exitCode, 0);
    // The formats command must list each of these readers and writers in its standard output.
    for (const char* name : {"WebVTT (*.vtt)", "SubViewer 1.0 (*.sub)", "SubViewer 2.0 (*.sub)",
                             "YouTube sbv (*.sbv)", "SRT", "STL", "Encore", "Avid"}) {
        EXPECT_TRUE(run.out.contains(name)) << name;
    }
}

TEST(ConvertCommand, ExchangeDocumentsCountFramesAtTheirOwnTimebase) {
    QTemporaryDir dir;
    // A subtitle clip from frame 30 to frame 60 of a 25 fps sequence: 1.2 s to 2.4 s, at any
    // --fps.
    const QString xml = dir.filePath(QStringLiteral("seq.xml"));
    QFile file(xml);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<xmeml version=\"4\"><sequence><name>Reel</name><rate><timebase>25</timebase>"
               "</rate><media><video><track><generatoritem><start>30</start><end>60</end><effect>"
               "<parameter><parameterid>str</parameterid><value>Hello</value></parameter>"
               "</effect></generatoritem></track></video></media></sequence></xmeml>");
    file.close();
    const QString fps = QStringLiteral("4");
    const QString srt = dir.filePath(QStringLiteral("from-xml.srt"));
    const CommandRun fromXml = marquee({"convert", xml, srt, "--fps", fps});
    ASSERT_EQ(fromXml.exitCode, 0) << fromXml.err.data();
    // Frames 30 and 60 at timebase 25 are 1.2 s and 2.4 s, whatever --fps says; the single cue is
    // numbered 0.
    const QString expected = QStringLiteral("0\n00:00:01,200 --> 00:00:02,400\nHello\n");
    EXPECT_EQ(contents(srt), expected);

    // A project keeps the document, and so its timebase.
    const QString project = dir.filePath(QStringLiteral("p.mqp"));
    ASSERT_EQ(marquee({"convert", xml, project, "--fps", fps}).exitCode, 0);
    const Result<MQProjectFile> read = MQProjectFile::read(project);
    ASSERT_TRUE(read);
    // The project stores the sequence text, so its timebase of 25 is still there when the project
    // is converted again.
    EXPECT_TRUE(read->fcp7XMLString.contains(QStringLiteral("<timebase>25</timebase>")));
    const QString back = dir.filePath(QStringLiteral("from-project.srt"));
    const CommandRun fromProject = marquee({"convert", project, back, "--fps", fps});
    ASSERT_EQ(fromProject.exitCode, 0) << fromProject.err.data();
    EXPECT_EQ(contents(back), expected);
}
