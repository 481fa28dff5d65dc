/*
 * Tests for loading FCPXML text into an FCPXProject. They cover titles connected to clips becoming
 * timed editor lines, the copied template title and its lane, refusal of input that is no project
 * with a coded status, and reading plain files and bundle directories. Most tests build the XML
 * with the fcpxtest helpers and load it, while the refusal and file tests call
 * findSubtitleTemplateFromFCPXXML and loadFCPXFile directly to inspect the Result.
 */
#include "FCPXTestSupport.h"
#include "TestSupport.h"

#include "model/MQTimeUtility.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace fcpxtest;

TEST(FCPXLoad, TitlesConnectedToClipsBecomeEditorLines) {
    // The clip starts 10 s into a sequence that starts at 1 h; the titles sit 1 s and 5 s into
    // the clip's media, which starts at 3600 s.
    const QString xml = document(
        clip(QStringLiteral("3610s"), QStringLiteral("3600s"),
             title(QStringLiteral("3601s"), QStringLiteral("2s"), QStringLiteral("Hello")) +
                 title(QStringLiteral("90125/25s"), QStringLiteral("62/25s"),
                       QStringLiteral("World"), QStringLiteral("ts2"))),
        QStringLiteral("100/2500s"), QStringLiteral("1.8"),
        QStringLiteral("duration=\"600s\" tcStart=\"3600s\""));
    // The shared rate is set to 30, unlike the document's 25, so the check after loading can show
    // that the project's rate was not pushed into MQTimeUtility.
    testsupport::ScopedFrameRate rate(30);
    const FCPXProject project = load(xml);
    // Hello: the clip offset 3610s minus tcStart 3600s gives 10 s, and 3601s is 1 s into media
    // starting at 3600s, so it runs 11 to 13. World: 90125/25s is 3605s, so it starts at 15, and
    // 62/25s is 2.48 s, ending at 17.48. At 25 fps 0.48 s is 12 frames, so the part after the dot
    // counts frames, not hundredths.
    EXPECT_EQ(project.editorText, QStringLiteral("[00:00:11.00]Hello[00:00:13.00]\n"
                                                 "[00:00:15.00]World[00:00:17.12]\n"));
    EXPECT_EQ(project.seqFormat, QStringLiteral("r1"));
    // A frame duration of 100/2500s means 2500 / 100 = 25 frames per second.
    EXPECT_EQ(project.frameDurationNumerator, 100);
    EXPECT_EQ(project.frameDurationDenominator, 2500);
    EXPECT_EQ(project.frameRate(), 25.0);
    EXPECT_EQ(project.fcpxChangeFontTitleArray.size(), 2u);
    // The stored XML holds the same UTF-8 bytes as the input.
    EXPECT_EQ(project.fcpxXML, xml.toUtf8());
    // Loading reads the project's rate without making it everyone's.
    EXPECT_EQ(MQTimeUtility::sharedInstance().getFPS(), 30.0);
    // The template is a copy of the first title.
    const pugi::xml_node templateTitle = project.titleElement();
    EXPECT_STREQ(templateTitle.attribute("name").value(), "Hello");
    // Same name but a different node: the template does not alias the first entry of the title
    // array.
    EXPECT_NE(templateTitle, project.fcpxChangeFontTitleArray[0]);
}

// The template lane is one above the highest lane found, and lanes below 1 count as 1.
TEST(FCPXLoad, TemplateLaneIsAboveEveryLane) {
    const struct {
        const char* why;
        QString storyline;
        const char* lane;
    } cases[] = {
        {"lanes 1 and 3",
         clip(QStringLiteral("0s"), QStringLiteral("0s"),
              title(QStringLiteral("1s"), QStringLiteral("1s"), QStringLiteral("A")) +
                  QStringLiteral("<clip lane=\"3\" offset=\"0s\" duration=\"1s\"/>")),
         "4"},
        {"no lane but the title's 1",
         clip(QStringLiteral("0s"), QStringLiteral("0s"),
              title(QStringLiteral("1s"), QStringLiteral("1s"), QStringLiteral("A"))),
         "2"},
        {"negative lanes only count as 1",
         clip(QStringLiteral("0s"), QStringLiteral("0s"),
              title(QStringLiteral("1s"), QStringLiteral("1s"), QStringLiteral("A"))
                  .replace(QStringLiteral("lane=\"1\""), QStringLiteral("lane=\"-2\""))),
         "2"},
    };
    for (const auto& c : cases) {
        const FCPXProject project = load(document(c.storyline));
        EXPECT_STREQ(project.titleElement().attribute("lane").value(), c.lane) << c.why;
    }
}

// Six to nine titles give a single editor line, while 5 and 10 give one line each. Every title
// still lands in the title array.
TEST(FCPXLoad, SixToNineTitlesOnClipsAreTemplatesNotSubtitles) {
    for (int count : {5, 6, 9, 10}) {
        const FCPXProject project = load(document(clipWithTitles(count)));
        const qsizetype lines = project.editorText.count(u'\n');
        EXPECT_EQ(lines, count >= 6 && count <= 9 ? 1 : count) << count;
        EXPECT_EQ(project.fcpxChangeFontTitleArray.size(), size_t(count)) << count;
    }
}

// A title's text elements join with ⏎, and CR LF or LF inside a text becomes one ⏎. With three
// texts only the first is kept, and a title without text yields an empty line body between its
// times.
TEST(FCPXLoad, TitleTextsBecomeOneEditorLine) {
    const struct {
        const char* why;
        const char* texts;
        const char* line;
    } cases[] = {
        {"two texts", "<text><text-style>Top</text-style></text><text>Bottom</text>", "Top⏎Bottom"},
        {"an empty second text adds no break", "<text>Top</text><text><text-style/></text>", "Top"},
        {"line breaks inside a text",
         "<text><text-style>a\nb</text-style><text-style>\r\nc</text-style></text>", "a⏎b⏎c"},
        {"three texts: the first", "<text>1</text><text>2</text><text>3</text>", "1"},
        {"no text", "", ""},
    };
    for (const auto& c : cases) {
        const QString titleXml =
            QStringLiteral("<title ref=\"r2\" lane=\"1\" offset=\"0s\" duration=\"1s\">%1</title>")
                .arg(QString::fromUtf8(c.texts));
        const FCPXProject project =
            load(document(clip(QStringLiteral("0s"), QStringLiteral("0s"), titleXml)));
        EXPECT_EQ(project.editorText,
                  QStringLiteral("[00:00:00.00]%1[00:00:01.00]\n").arg(QString::fromUtf8(c.line)))
            << c.why;
    }
}

// Each case must fail with the expected code and message, and its detail must contain the
// fragment. For parse errors that fragment is "byte ", otherwise the offending id or frame
// duration. The empty fragment in the last case matches any detail.
TEST(FCPXLoad, RefusesWhatIsNoProjectWithAReason) {
    const QString withTitle =
        clip(QStringLiteral("0s"), QStringLiteral("0s"),
             title(QStringLiteral("1s"), QStringLiteral("1s"), QStringLiteral("A")));
    const struct {
        const char* why;
        QString xml;
        Status::Code code;
        QString message;
        const char* detail;
    } cases[] = {
        {"not XML", QStringLiteral("<fcpxml version=\"1.8\"><resources>"), Status::Code::Malformed,
         kFCPXFormatErrorMessage, "byte "},
        {"no sequence", QStringLiteral("<fcpxml version=\"1.8\"><resources/></fcpxml>"),
         Status::Code::Malformed, kFCPXFormatErrorMessage, "no sequence"},
        {"no resource for the format",
         document(withTitle).replace(QStringLiteral("id=\"r1\""), QStringLiteral("id=\"r9\"")),
         Status::Code::Malformed, kFCPXFormatErrorMessage, "r1"},
        {"a frame duration without a time base", document(withTitle, QStringLiteral("25s")),
         Status::Code::Malformed, kFCPXFormatErrorMessage, "25s"},
        {"a frame duration of zero", document(withTitle, QStringLiteral("0/2500s")),
         Status::Code::Malformed, kFCPXFormatErrorMessage, "0/2500s"},
        {"titles only in the primary storyline",
         document(title(QStringLiteral("0s"), QStringLiteral("5s"), QStringLiteral("A"))),
         Status::Code::Unsupported, kFCPXNoTitleTemplateMessage, ""},
    };
    for (const auto& c : cases) {
        const Result<FCPXProject> loaded = findSubtitleTemplateFromFCPXXML(c.xml);
        // ASSERT stops the test here, since the following checks read status() from a result
        // expected to have failed.
        ASSERT_FALSE(loaded) << c.why;
        EXPECT_EQ(loaded.status().code, c.code) << c.why;
        EXPECT_EQ(loaded.status().message, c.message) << c.why;
        EXPECT_TRUE(loaded.status().detail.contains(QString::fromUtf8(c.detail)))
            << c.why << ": " << loaded.status().detail.toStdString();
    }
}

TEST(FCPXLoad, ReadsFilesAndBundles) {
    QTemporaryDir dir;
    const QByteArray xml =
        document(clip(QStringLiteral("0s"), QStringLiteral("0s"),
                      title(QStringLiteral("1s"), QStringLiteral("1s"), QStringLiteral("A"))))
            .toUtf8();
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Cut.fcpxmld")));
    for (const QString& file :
         {QStringLiteral("Cut.fcpxml"), QStringLiteral("Cut.fcpxmld/Info.fcpxml")}) {
        QFile out(dir.filePath(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(xml);
    }
    const struct {
        QString path;
        QString fcpxFilename;
    } cases[] = {
        {dir.filePath(QStringLiteral("Cut.fcpxml")), QStringLiteral("Cut.fcpxml")},
        {dir.filePath(QStringLiteral("Cut.fcpxmld")), QStringLiteral("Cut.fcpxmld")},
        {dir.filePath(QStringLiteral("Cut.fcpxmld/")), QStringLiteral("Cut.fcpxmld")},
    };
    // A bundle path, with or without a trailing slash, loads its Info.fcpxml, and fcpxFilename
    // keeps the bundle name without the slash.
    for (const auto& c : cases) {
        const Result<FCPXProject> loaded = loadFCPXFile(c.path);
        ASSERT_TRUE(loaded) << c.path.toStdString();
        EXPECT_EQ(loaded->fcpxFilename, c.fcpxFilename);
        EXPECT_EQ(loaded->editorText, QStringLiteral("[00:00:01.00]A[00:00:02.00]\n"));
    }
    const Result<FCPXProject> missing = loadFCPXFile(dir.filePath(QStringLiteral("Gone.fcpxml")));
    EXPECT_EQ(missing.status().code, Status::Code::NotFound);
    // The temporary directory itself holds no Info.fcpxml at its top, and loading it gives
    // NotFound just like a missing file.
    const Result<FCPXProject> empty = loadFCPXFile(dir.path());
    EXPECT_EQ(empty.status().code, Status::Code::NotFound);
}
