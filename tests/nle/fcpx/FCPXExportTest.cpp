/*
 * Tests the subtitle export into an FCPXML project. Each test builds a small project with the
 * fcpxtest helpers, loads it, turns editor text into lines with subtitleLines, writes them with
 * genFCPXXml and parses the result with pugixml to inspect the connected storyline that holds the
 * subtitles. The checks cover time values and their bases, gaps and overlaps, how text fills the
 * template's text-style runs, what the copied titles keep, and where the storyline goes inside
 * each kind of anchor item. They also cover refusals, replacing an earlier export, the empty
 * project, file names and saving. kNow fixes the export time so that stamped names compare
 * exactly.
 */
#include "FCPXTestSupport.h"
#include "TestSupport.h"

#include "nle/fcpx/FCPXModel.h"
#include "nle/fcpx/FCPXStoryline.h"
#include "nle/fcpx/FCPXSubtitleExport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace fcpxtest;
using namespace FCPXSubtitleExport;

namespace {

const QDateTime kNow(QDate(2024, 5, 6), QTime(7, 8, 9));

// The subtitles' template: a title on a clip far down the timeline, out of the way of the item
// the subtitles connect to.
QString templateClip(const QString& titleXml = title(QStringLiteral("1s"), QStringLiteral("2s"),
                                                     QStringLiteral("Template"))) {
    // By default the title reads "Template" and sits 1 s into the clip for 2 s.
    return clip(QStringLiteral("600s"), QStringLiteral("0s"), titleXml);
}

// The document is held through shared_ptr because storyline points into it. A pugi::xml_document
// cannot be copied, so this is what lets Exported be returned with a node that stays valid.
struct Exported {
    std::shared_ptr<pugi::xml_document> document = std::make_shared<pugi::xml_document>();
    pugi::xml_node storyline; // the subtitles' connected storyline
    // The status stays at its default on success. On failure it is set to the export's status and
    // storyline is left null.
    Status status;
};

Exported exportText(const FCPXProject& project, const QString& editorText) {
    Exported exported;
    const Result<QByteArray> xml = genFCPXXml(project, subtitleLines(project, editorText), kNow);
    // A failed export is returned at once; only written bytes are parsed into the shared document.
    if (!xml) {
        exported.status = xml.status();
        return exported;
    }
    EXPECT_TRUE(exported.document->load_buffer(xml->constData(), size_t(xml->size())));
    // The subtitles' storyline carries the lane of the template title, so it is found by that
    // lane. select_node returns the first match, or a null node when the export wrote none.
    const std::string lane = project.titleElement().attribute("lane").value();
    exported.storyline =
        exported.document->select_node(("//spine[@lane='" + lane + "']").c_str()).node();
    return exported;
}

// "name offset duration" of each item of a storyline.
std::vector<std::string> items(const pugi::xml_node& storyline) {
    // Items without an offset show "-", as the first title of a storyline does in the expected
    // lists below.
    std::vector<std::string> out;
    for (pugi::xml_node item : storyline.children()) {
        out.push_back(std::string(item.name()) + " " + item.attribute("offset").as_string("-") +
                      " " + item.attribute("duration").value());
    }
    return out;
}

std::vector<std::string> childNames(const pugi::xml_node& element) {
    std::vector<std::string> out;
    for (pugi::xml_node child : element.children()) {
        out.emplace_back(child.name());
    }
    return out;
}

} // namespace

TEST(FCPXExport, TimesAreWrittenOverTheSequencesTimeBase) {
    const struct {
        const char* why;
        const char* frameDuration;
        const char* sequenceDuration;
        const char* editorText;
        const char* storylineOffset;
        const char* titleDuration;
    } cases[] = {
        {"25 fps", "100/2500s", "90000/2500s", "[00:00:01.12]Hello[00:00:03.00]", "3700/2500s",
         "3800/2500s"},
        {"a duration in whole seconds takes the frame duration's base", "100/2500s", "38s",
         "[00:00:01.12]Hello[00:00:03.00]", "3700/2500s", "3800/2500s"},
        {"a finer base than the frame duration's", "1001/24000s", "93693600/720000s",
         "[00:00:01.00]A[00:00:02.00]", "720720/720000s", "720720/720000s"},
        {"a base the frame duration does not divide is widened", "1001/24000s", "3000/30000s",
         "[00:00:01.00]A[00:00:02.00]", "120120/120000s", "120120/120000s"},
        // Frame 1800: labels 00 and 01 of minute 1 are dropped.
        {"29.97 drop frame", "1001/30000s", "1000s", "[00:01:00.02]A[00:01:01.00]",
         "1801800/30000s", "28028/30000s"},
    };
    // At 25 fps, 1.12 is frame 37, and 37 × 100 gives 3700/2500s; the end at 3.00 is frame 75, a
    // duration of 38 frames. At 1001/24000s, second 1 is frame 24, which is 720720/720000s in the
    // finer base. In base 30000 one frame would be 1251.25 units, so the base is widened to
    // 120000. With drop frame, 1:01.00 is frame 1828, 28 frames after 1800, and 28 × 1001 = 28028.
    for (const auto& c : cases) {
        const FCPXProject project = load(
            document(clip(QStringLiteral("0s"), QStringLiteral("0s"), QString()) + templateClip(),
                     QString::fromLatin1(c.frameDuration), QStringLiteral("1.8"),
                     QStringLiteral("duration=\"%1\" tcStart=\"0s\"")
                         .arg(QString::fromLatin1(c.sequenceDuration))));
        const Exported exported = exportText(project, QString::fromUtf8(c.editorText));
        ASSERT_TRUE(exported.storyline) << c.why;
        EXPECT_STREQ(exported.storyline.attribute("offset").value(), c.storylineOffset) << c.why;
        EXPECT_STREQ(exported.storyline.attribute("format").value(), "r1") << c.why;
        EXPECT_STREQ(exported.storyline.child("title").attribute("duration").value(),
                     c.titleDuration)
            << c.why;
    }
}

TEST(FCPXExport, SubtitlesFollowOneAnotherWithGapsAndNoDrift) {
    // At 1/25s one frame is one unit of the time base.
    const FCPXProject project =
        load(document(clip(QStringLiteral("0s"), QStringLiteral("0s"), QString()) + templateClip(),
                      QStringLiteral("1/25s"), QStringLiteral("1.8"),
                      QStringLiteral("duration=\"1000/25s\" tcStart=\"0s\"")));
    const Exported exported = exportText(project, QStringLiteral("[00:00:01.00]A[00:00:02.00]\n"
                                                                 "[00:00:02.01]B[00:00:03.00]\n"
                                                                 "[00:00:03.00]C[00:00:04.00]\n"
                                                                 "[00:00:03.22]D[00:00:05.00]\n"
                                                                 "[00:00:05.10]E[00:00:06.00]\n"
                                                                 "[00:00:07.00]F[00:00:06.00]\n"
                                                                 "[00:00:08.00]G[00:00:09.00]\n"));
    ASSERT_TRUE(exported.storyline);
    EXPECT_STREQ(exported.storyline.attribute("offset").value(), "25/25s");
    // In frames, B asks for 51 while A ends at 50, which leaves a one-frame gap. D asks for 97 but
    // C ends at 100, so D runs from 100 to 125. E at 135 leaves a 10-frame gap. F ends at 150,
    // before its start at 175.
    const std::vector<std::string> expected = {
        "title - 25/25s",
        "gap 25/25s 1/25s", // a pause of one frame stays
        "title 26/25s 24/25s",
        "title 50/25s 25/25s", // touching: no gap
        // Starting 3 frames before C ends, D waits for it and keeps its end.
        "title 75/25s 25/25s",
        "gap 100/25s 10/25s", // E keeps its own time
        "title 110/25s 15/25s",
        // F ends before it starts and is left out; G keeps its own time.
        "gap 125/25s 50/25s",
        "title 175/25s 25/25s",
    };
    EXPECT_EQ(items(exported.storyline), expected);
}

TEST(FCPXExport, TextGoesIntoTheTemplatesRuns) {
    const struct {
        const char* why;
        const char* titleContent; // the template's texts and definitions
        const char* text;
        // "ref:text" of each run, then the definitions' ids
        std::vector<std::string> runs;
        std::vector<std::string> definitions;
    } cases[] = {
        {"two texts take one line each",
         "<text><text-style ref=\"a\">1</text-style></text><text><text-style ref=\"b\">2"
         "</text-style></text><text-style-def id=\"a\"/><text-style-def id=\"b\"/>",
         "Top⏎Bottom",
         {"marquee_ts1_1:Top", "marquee_ts1_2:Bottom"},
         {"marquee_ts1_1", "marquee_ts1_2"}},
        {"two texts and one line",
         "<text><text-style ref=\"a\">1</text-style></text><text><text-style ref=\"a\">2"
         "</text-style></text><text-style-def id=\"a\"/>",
         "Only",
         {"marquee_ts1_1:Only", "marquee_ts1_1:"},
         {"marquee_ts1_1"}},
        {"two definitions split after the first line break",
         "<text><text-style ref=\"a\">1</text-style><text-style ref=\"b\">2</text-style></text>"
         "<text-style-def id=\"a\"/><text-style-def id=\"b\"/>",
         "Top⏎Bottom",
         {"marquee_ts1:Top\n", "marquee_ts1_2:Bottom"},
         {"marquee_ts1", "marquee_ts1_2"}},
        {"one definition takes the whole text",
         "<text><text-style ref=\"a\">1</text-style></text><text-style-def id=\"a\"/>",
         "Top⏎Bottom",
         {"marquee_ts1:Top\nBottom"},
         {"marquee_ts1"}},
        {"runs the text does not reach are emptied",
         "<text><text-style ref=\"a\">1</text-style><text-style ref=\"a\">old</text-style></text>"
         "<text-style-def id=\"a\"/>",
         "New",
         {"marquee_ts1:New", "marquee_ts1:"},
         {"marquee_ts1"}},
        {"further definitions get ids of their own, and their runs follow",
         "<text><text-style ref=\"a\">1</text-style><text-style ref=\"b\">2</text-style>"
         "<text-style ref=\"c\">3</text-style></text>"
         "<text-style-def id=\"a\"/><text-style-def id=\"b\"/><text-style-def id=\"c\"/>",
         "One",
         {"marquee_ts1:One", "marquee_ts1_2:", "marquee_ts1_3:"},
         {"marquee_ts1", "marquee_ts1_2", "marquee_ts1_3"}},
    };
    // Each case wraps the template content in a title and exports one line; ⏎ in the text marks a
    // line break.
    for (const auto& c : cases) {
        const QString templateTitle =
            QStringLiteral("<title ref=\"r2\" lane=\"1\" offset=\"1s\" duration=\"2s\" "
                           "start=\"3600s\">%1</title>")
                .arg(QString::fromUtf8(c.titleContent));
        const FCPXProject project =
            load(document(clip(QStringLiteral("0s"), QStringLiteral("0s"), QString()) +
                          templateClip(templateTitle)));
        const Exported exported = exportText(
            project, QStringLiteral("[00:00:01.00]%1[00:00:02.00]").arg(QString::fromUtf8(c.text)));
        const pugi::xml_node subtitle = exported.storyline.child("title");
        ASSERT_TRUE(subtitle) << c.why;
        std::vector<std::string> runs;
        // The cases show the rule. Lines go to text elements first, then to style definitions, and
        // the first run keeps the line break that ends its line. Runs the text does not reach are
        // emptied. Definitions get ids of the export's own, with a numeric suffix after the first.
        for (pugi::xml_node text : subtitle.children("text")) {
            for (pugi::xml_node run : text.children("text-style")) {
                runs.push_back(std::string(run.attribute("ref").value()) + ":" + run.text().get());
            }
        }
        std::vector<std::string> definitions;
        for (pugi::xml_node definition : subtitle.children("text-style-def")) {
            definitions.emplace_back(definition.attribute("id").value());
        }
        EXPECT_EQ(runs, c.runs) << c.why;
        EXPECT_EQ(definitions, c.definitions) << c.why;
        // The copy keeps no lane of its own; the storyline it sits in carries the lane.
        EXPECT_FALSE(subtitle.attribute("lane")) << c.why;
        // The title's name is its text, with each ⏎ turned into a line feed.
        EXPECT_EQ(subtitle.attribute("name").value(),
                  QString::fromUtf8(c.text).replace(u'\u23CE', u'\n').toStdString())
            << c.why;
    }
}

TEST(FCPXExport, SubtitlesCopyTheTemplatesLookOnly) {
    const QString templateTitle = QStringLiteral(
        "<title ref=\"r2\" lane=\"1\" offset=\"1s\" duration=\"2s\" start=\"3600s\" enabled=\"0\">"
        "<param name=\"Position\" key=\"9999/1\" value=\"0 -400\"/>"
        "<text><text-style ref=\"a\">T</text-style></text><text-style-def id=\"a\"/>"
        "<adjust-transform position=\"0 0\"/>"
        "<title ref=\"r2\" lane=\"1\" offset=\"1s\" duration=\"1s\"/>"
        "<marker start=\"1s\" duration=\"1/25s\" value=\"Note\"/></title>");
    const FCPXProject project = load(document(
        clip(QStringLiteral("0s"), QStringLiteral("0s"), QString()) + templateClip(templateTitle)));
    const Exported exported = exportText(project, QStringLiteral("[00:00:01.00]A[00:00:02.00]"));
    const pugi::xml_node subtitle = exported.storyline.child("title");
    // Of the template's children only param, text, the style definitions and adjust-transform are
    // kept. The nested title, the marker and the enabled attribute are left out.
    EXPECT_EQ(childNames(subtitle),
              (std::vector<std::string>{"param", "text", "text-style-def", "adjust-transform"}));
    EXPECT_FALSE(subtitle.attribute("enabled"));
    EXPECT_STREQ(subtitle.attribute("ref").value(), "r2");

    // Without text-style runs every subtitle is a plain title of the template's effect.
    const FCPXProject plain =
        load(document(clip(QStringLiteral("0s"), QStringLiteral("0s"), QString()) +
                      templateClip(QStringLiteral("<title ref=\"r2\" offset=\"1s\" duration=\"2s\" "
                                                  "start=\"3600s\"><text>T</text></title>"))));
    const Exported fresh = exportText(plain, QStringLiteral("[00:00:01.00]A⏎B[00:00:02.00]"));
    const pugi::xml_node title = fresh.storyline.child("title");
    // With no runs to fill, the title has one text element that holds the whole text, with ⏎
    // written as a line feed.
    EXPECT_EQ(childNames(title), std::vector<std::string>{"text"});
    EXPECT_STREQ(title.child("text").text().get(), "A\nB");
    // The template's start of 3600s is written in the frame duration's base: 3600 × 2500 =
    // 9000000.
    EXPECT_STREQ(title.attribute("start").value(), "9000000/2500s");
}

TEST(FCPXExport, StorylineGoesWhereTheDocumentTypeAllowsIt) {
    const struct {
        const char* why;
        const char* version;
        const char* anchor;
        std::vector<std::string> children; // of the element the subtitles connect to
    } cases[] = {
        {"before a clip's media, as always",
         "1.8",
         "<clip offset=\"0s\" duration=\"100s\"><note>n</note><adjust-volume amount=\"-3dB\"/>"
         "<video ref=\"r3\" duration=\"100s\"/><marker start=\"1s\" duration=\"1s\" value=\"m\"/>"
         "</clip>",
         {"note", "adjust-volume", "spine", "video", "marker"}},
        {"an asset clip: after its timing and adjustments, before its markers",
         "1.11",
         "<asset-clip ref=\"r3\" offset=\"0s\" duration=\"100s\"><conform-rate "
         "srcFrameRate=\"25\"/>"
         "<adjust-transform position=\"0 0\"/><marker start=\"1s\" duration=\"1s\" value=\"m\"/>"
         "<filter-video ref=\"r2\"/></asset-clip>",
         {"conform-rate", "adjust-transform", "spine", "marker", "filter-video"}},
        {"a title: after its style definitions and adjustments",
         "1.11",
         "<title ref=\"r2\" offset=\"0s\" duration=\"100s\"><param name=\"p\" key=\"1\" "
         "value=\"0\"/><text>x</text><text-style-def id=\"z\"/><adjust-transform/>"
         "<marker start=\"1s\" duration=\"1s\" value=\"m\"/></title>",
         {"param", "text", "text-style-def", "adjust-transform", "spine", "marker"}},
        {"a gap: after its note",
         "1.8",
         "<gap offset=\"0s\" duration=\"100s\"><note>n</note><metadata/></gap>",
         {"note", "spine", "metadata"}},
        {"a reference clip: after its last connected clip",
         "1.8",
         "<ref-clip ref=\"r3\" offset=\"0s\" duration=\"100s\"><clip offset=\"0s\" "
         "duration=\"1s\"/><marker start=\"1s\" duration=\"1s\" value=\"m\"/></ref-clip>",
         {"clip", "spine", "marker"}},
        {"a reference clip with markers before its filters",
         "1.8",
         "<ref-clip ref=\"r3\" offset=\"0s\" duration=\"100s\"><conform-rate/>"
         "<marker start=\"1s\" duration=\"1s\" value=\"m\"/><filter-video ref=\"r2\"/></ref-clip>",
         {"conform-rate", "spine", "marker", "filter-video"}},
        {"a multicam clip of 1.3 lists its audio filters first",
         "1.3",
         "<mc-clip ref=\"r3\" offset=\"0s\" duration=\"100s\"><filter-audio ref=\"r2\"/>"
         "<mc-source angleID=\"a\"/><metadata/></mc-clip>",
         {"filter-audio", "mc-source", "spine", "metadata"}},
        {"a multicam clip of 1.11 lists them after its angles",
         "1.11",
         "<mc-clip ref=\"r3\" offset=\"0s\" duration=\"100s\"><mc-source angleID=\"a\"/>"
         "<filter-audio ref=\"r2\"/><metadata/></mc-clip>",
         {"mc-source", "spine", "filter-audio", "metadata"}},
    };
    // For each kind of anchor item and version, the spine must land where the document type allows
    // it among the item's existing children.
    for (const auto& c : cases) {
        const QString version = QString::fromLatin1(c.version);
        QString xml = document(QString::fromUtf8(c.anchor) + templateClip(),
                               QStringLiteral("100/2500s"), version);
        // In this test, version 1.3 documents have no library and event around the project, so
        // those wrappers are taken out of the helper's output.
        if (version == QLatin1String("1.3")) {
            xml.replace(QStringLiteral("<library><event name=\"E\">"), QString())
                .replace(QStringLiteral("</event></library>"), QString());
        }
        const Exported exported =
            exportText(load(xml), QStringLiteral("[00:00:01.00]A[00:00:02.00]"));
        ASSERT_TRUE(exported.storyline) << c.why;
        // The anchor item's children, in order, show where the spine was inserted.
        EXPECT_EQ(childNames(exported.storyline.parent()), c.children) << c.why;
    }
}

TEST(FCPXExport, AnAuditionTakesTheSubtitlesInItsActivePick) {
    const FCPXProject project = load(document(
        QStringLiteral("<audition offset=\"0s\"><asset-clip ref=\"r3\" start=\"10s\" "
                       "duration=\"100s\"><conform-rate srcFrameRate=\"25\"/><marker start=\"11s\" "
                       "duration=\"1s\" value=\"m\"/></asset-clip><asset-clip ref=\"r3\" "
                       "duration=\"5s\"/></audition>") +
        templateClip()));
    // The audition's first asset-clip is the pick that receives the spine.
    const Exported exported = exportText(project, QStringLiteral("[00:00:01.00]A[00:00:02.00]"));
    ASSERT_TRUE(exported.storyline);
    EXPECT_STREQ(exported.storyline.parent().name(), "asset-clip");
    EXPECT_EQ(childNames(exported.storyline.parent()),
              (std::vector<std::string>{"conform-rate", "spine", "marker"}));
    // In the pick's own time, which starts at 10 s.
    EXPECT_STREQ(exported.storyline.attribute("offset").value(), "27500/2500s");
}

TEST(FCPXExport, SubtitlesAfterTheTimelineAreRefused) {
    const FCPXProject project = load(
        document(clip(QStringLiteral("0s"), QStringLiteral("0s"), QString()) + templateClip()));
    // The storyline ends at 1200 s.
    const Exported exported = exportText(project, QStringLiteral("[00:20:00.00]A[00:20:01.00]"));
    // The subtitle starts exactly at 1200 s, where the storyline ends, and is refused with the
    // fixed no-place message.
    EXPECT_EQ(exported.status.code, Status::Code::Unsupported);
    EXPECT_EQ(exported.status.message, kNoPlaceForSubtitlesMessage);
}

TEST(FCPXExport, ExportingAgainReplacesTheEarlierSubtitles) {
    const FCPXProject project = load(
        document(clip(QStringLiteral("0s"), QStringLiteral("0s"), QString()) + templateClip()));
    QString text;
    for (int i = 0; i < 12; ++i) {
        // Twelve subtitles from 1 s to 24 s, each lasting one second with a one-second pause
        // before the next, written as zero-padded editor lines.
        text += QStringLiteral("[00:00:%1.00]Line %2[00:00:%3.00]\n")
                    .arg(i * 2 + 1, 2, 10, QLatin1Char('0'))
                    .arg(i)
                    .arg(i * 2 + 2, 2, 10, QLatin1Char('0'));
    }
    const Result<QByteArray> first = genFCPXXml(project, subtitleLines(project, text), kNow);
    ASSERT_TRUE(first);
    const FCPXProject reloaded = load(*first);
    // Reading the export back gives the same editor text, so on reload the twelve titles are
    // recognised as subtitles.
    EXPECT_EQ(reloaded.editorText, text);
    const Exported again = exportText(reloaded, QStringLiteral("[00:00:01.00]New[00:00:02.00]"));
    // Only one storyline with a lane remains. The earlier one is removed, and the new one holds a
    // single title of one second at its start.
    const pugi::xpath_node_set storylines = again.document->select_nodes("//spine[@lane]");
    ASSERT_EQ(storylines.size(), 1u);
    EXPECT_EQ(items(storylines.first().node()), std::vector<std::string>{"title - 2500/2500s"});
}

TEST(FCPXExport, TemplateTitlesStayWhileSubtitleTitlesGo) {
    // Titles on clips are the subtitles to replace, unless six to nine of them are templates.
    for (int count : {2, 7}) {
        const FCPXProject project = load(document(clipWithTitles(count)));
        const Exported exported =
            exportText(project, QStringLiteral("[00:00:01.00]New[00:00:02.00]"));
        const size_t kept = exported.document->select_nodes("//clip/title").size();
        EXPECT_EQ(kept, count == 7 ? 7u : 0u) << count;
        EXPECT_EQ(exported.storyline.select_nodes("title").size(), 1u) << count;
    }
}

TEST(FCPXExport, SubtitlesKeptFromAnEarlierExportKeepTheirIds) {
    // Fewer than ten subtitles of an earlier export are neither read back nor removed; the new
    // ones must not reuse their style ids.
    QString earlier = QStringLiteral("<spine lane=\"2\" offset=\"0s\">");
    for (int i = 1; i <= 3; ++i) {
        earlier += QStringLiteral("<title ref=\"r2\" offset=\"%1s\" duration=\"1s\"><text>"
                                  "<text-style ref=\"marquee_ts%2\">old</text-style></text>"
                                  "<text-style-def id=\"marquee_ts%2\"/></title>")
                       .arg(i)
                       .arg(i);
    }
    earlier += QStringLiteral("</spine>");
    const FCPXProject project =
        load(document(clip(QStringLiteral("0s"), QStringLiteral("0s"), earlier) + templateClip()));
    const Exported exported = exportText(project, QStringLiteral("[00:00:01.00]A[00:00:02.00]\n"
                                                                 "[00:00:03.00]B[00:00:04.00]"));
    std::vector<std::string> ids;
    for (const pugi::xpath_node& id : exported.document->select_nodes("//text-style-def/@id")) {
        ids.emplace_back(id.attribute().value());
    }
    // Sorting makes the check independent of where titles sit. The three kept titles keep suffixes
    // 1 to 3, and the two new ones take 4 and 5.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"marquee_ts1", "marquee_ts2", "marquee_ts3",
                                             "marquee_ts4", "marquee_ts5"}));
}

TEST(FCPXExport, OldLayoutProjectNameTellsWhenItWasMade) {
    const QString xml =
        QStringLiteral(
            "<fcpxml version=\"1.3\"><project name=\"Cut from Marquee at 2020-01-01 00-00-00\">"
            "<resources><format id=\"r1\" frameDuration=\"100/2500s\"/><effect id=\"r2\"/>"
            "</resources><sequence format=\"r1\" duration=\"600s\"><spine>%1</spine></sequence>"
            "</project></fcpxml>")
            .arg(clip(QStringLiteral("0s"), QStringLiteral("0s"), QString()) + templateClip());
    const Exported exported = exportText(load(xml), QStringLiteral("[00:00:01.00]A[00:00:02.00]"));
    // The time stamp in the old-layout project name is replaced with kNow, written in the same
    // pattern.
    EXPECT_STREQ(exported.document->document_element().child("project").attribute("name").value(),
                 "Cut from Marquee at 2024-05-06 07-08-09");
}

TEST(FCPXExport, EmptyProjectHoldsOnlyTheSubtitles) {
    const FCPXProject project = load(
        document(clip(QStringLiteral("3600s"), QStringLiteral("0s"), QString()) + templateClip(),
                 QStringLiteral("1001/30000s"), QStringLiteral("1.8"),
                 QStringLiteral("duration=\"30s\" tcStart=\"3600s\"")));
    const QString text = QStringLiteral("[00:00:10.00]A[00:00:20.00]\n[00:00:40.00]B[00:00:42.00]");
    const Result<QByteArray> empty = genEmptyFCPXXml(project, subtitleLines(project, text), kNow);
    ASSERT_TRUE(empty);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_buffer(empty->constData(), size_t(empty->size())));
    const pugi::xml_node sequence = MQFCPXXMLParser::sequenceElement(document);
    // Long enough for the last subtitle, which ends on frame 1260.
    EXPECT_STREQ(sequence.attribute("duration").value(), "1261260/30000s");
    const pugi::xml_node gap = sequence.child("spine").first_child();
    EXPECT_EQ(childNames(sequence.child("spine")), std::vector<std::string>{"gap"});
    // The gap starts at the sequence's tcStart of 3600s, and its own start is 0s.
    EXPECT_STREQ(gap.attribute("offset").value(), "3600s");
    // The end label 00:00:42.00 is frame 1260 at 30 labels per second, and 1260 × 1001 = 1261260
    // in the frame duration's base.
    EXPECT_STREQ(gap.attribute("duration").value(), "1261260/30000s");
    EXPECT_STREQ(gap.attribute("start").value(), "0s");
}

// Titles an earlier export laid on given frames stay on those frames when the project is loaded
// and exported again, at rates with and without dropped labels.
TEST(FCPXExport, LoadAndExportLeaveEveryTitleOnItsFrame) {
    const struct {
        int32_t n, d;
        int64_t perSecond;
    } rates[] = {{1001, 24000, 24}, {100, 2500, 25}, {1001, 30000, 30}, {1001, 60000, 60}};
    for (const auto& rate : rates) {
        const int64_t r = rate.perSecond;
        // The start frames sit around second, minute, ten-minute and hour marks.
        const std::vector<int64_t> starts = {
            r / 2,   r + 1,       r * 60 - 2,   r * 60,       r * 60 + 3, r * 600 - 5,
            r * 600, r * 600 + 2, r * 3600 - 1, r * 3600 + 4, r * 5399,   r * 7200 + r / 3};
        QString storyline = QStringLiteral("<spine lane=\"2\" offset=\"%1\">")
                                .arg(fcpxTimeString(starts[0] * rate.n, rate.d));
        int64_t cursor = starts[0];
        std::vector<std::pair<int64_t, int64_t>> titles;
        for (size_t i = 0; i < starts.size(); ++i) {
            // Each title lasts r + i frames unless the next start comes first, so titles may touch
            // but never overlap. INT64_MAX leaves the last title uncapped.
            const int64_t end = std::min(starts[i] + r + int64_t(i),
                                         i + 1 < starts.size() ? starts[i + 1] : INT64_MAX);
            // A gap is written only when the title starts after the previous end, so the offsets
            // stay contiguous.
            if (starts[i] > cursor) {
                storyline += QStringLiteral("<gap offset=\"%1\" duration=\"%2\"/>")
                                 .arg(fcpxTimeString((cursor - starts[0]) * rate.n, rate.d),
                                      fcpxTimeString((starts[i] - cursor) * rate.n, rate.d));
            }
            storyline += QStringLiteral("<title ref=\"r2\" offset=\"%1\" duration=\"%2\"><text>"
                                        "<text-style ref=\"s%3\">T%3</text-style></text>"
                                        "<text-style-def id=\"s%3\"/></title>")
                             .arg(fcpxTimeString((starts[i] - starts[0]) * rate.n, rate.d),
                                  fcpxTimeString((end - starts[i]) * rate.n, rate.d))
                             .arg(i);
            titles.emplace_back(starts[i], end);
            cursor = end;
        }
        storyline += QStringLiteral("</spine>");
        const QString frameDuration = QStringLiteral("%1/%2s").arg(rate.n).arg(rate.d);
        const FCPXProject project = load(document(
            QStringLiteral("<clip offset=\"0s\" duration=\"10000s\">%1</clip>").arg(storyline),
            frameDuration, QStringLiteral("1.8"),
            QStringLiteral("duration=\"10000s\" tcStart=\"0s\"")));
        // The project's own editor text is exported again, so any rounding in reading or writing
        // times would move a title off its frame.
        const Exported exported = exportText(project, project.editorText);
        ASSERT_TRUE(exported.storyline) << frameDuration.toStdString();
        // Each title's place on the timeline, in frames.
        const auto frames = [&rate](const MediaTime& time) {
            const __int128 units = __int128(time.value()) * rate.d;
            const __int128 frame = __int128(time.timescale()) * rate.n;
            // Each written time must be a whole number of frames. The 128-bit products keep value
            // × d and timescale × n from overflowing.
            EXPECT_EQ(units % frame, 0);
            return int64_t(units / frame);
        };
        const MediaTime origin = fcpxTime(exported.storyline, "offset");
        std::vector<std::pair<int64_t, int64_t>> written;
        for (pugi::xml_node title : exported.storyline.children("title")) {
            const int64_t start = frames(origin + fcpxTime(title, "offset"));
            written.emplace_back(start, start + frames(fcpxTime(title, "duration")));
        }
        // The start and end frames must equal those built above, pair by pair.
        EXPECT_EQ(written, titles) << frameDuration.toStdString();
    }
}

TEST(FCPXExport, FileNames) {
    const struct {
        const char* loaded;
        const char* name;
    } cases[] = {
        {"Cut.fcpxml", "Cut from Marquee 20240506070809.fcpxml"},
        {"Cut from Marquee 20200101000000.fcpxml", "Cut from Marquee 20240506070809.fcpxml"},
        {"Cut.v2.fcpxml", "Cut.v2 from Marquee 20240506070809.fcpxml"},
        {"Cut.fcpxmld", "Cut from Marquee 20240506070809.fcpxml"},
        {"", "output.fcpxml"},
    };
    // The export name drops the last extension and any earlier " from ... " stamp, then appends a
    // new stamp made from kNow. An empty name falls back to output.fcpxml.
    for (const auto& c : cases) {
        EXPECT_EQ(fcpxExportFileName(QString::fromUtf8(c.loaded), kNow), QString::fromUtf8(c.name))
            << c.loaded;
    }
    EXPECT_EQ(withFcpxmlExtension(QStringLiteral("/a/Cut")), QStringLiteral("/a/Cut.fcpxml"));
    EXPECT_EQ(withFcpxmlExtension(QStringLiteral("/a/Cut.fcpxml")),
              QStringLiteral("/a/Cut.fcpxml"));
    // Only .fcpxml counts as the extension; any other extension is kept and .fcpxml is added after
    // it.
    EXPECT_EQ(withFcpxmlExtension(QStringLiteral("/a/Cut.xml")),
              QStringLiteral("/a/Cut.xml.fcpxml"));
    EXPECT_EQ(emptyProjectPath(QStringLiteral("/a/b/Cut.fcpxml")),
              QStringLiteral("/a/b/Empty project with just subtitles-Cut.fcpxml"));
    // Whole seconds split into the count and a base of 1; an empty string gives 0 and 0.
    EXPECT_EQ(splitFCPXFormatTime(QStringLiteral("5s")), (QStringList{"5", "1"}));
    EXPECT_EQ(splitFCPXFormatTime(QStringLiteral("1001/30000s")), (QStringList{"1001", "30000"}));
    EXPECT_EQ(splitFCPXFormatTime(QString()), (QStringList{"0", "0"}));
}

TEST(FCPXExport, SavesBothFilesOrNeither) {
    const FCPXProject project = load(
        document(clip(QStringLiteral("0s"), QStringLiteral("0s"), QString()) + templateClip()));
    const auto lines = subtitleLines(project, QStringLiteral("[00:00:01.00]A[00:00:02.00]"));
    QTemporaryDir dir;
    const QString main = dir.filePath(QStringLiteral("Cut.fcpxml"));
    // Saving writes both the main file and the empty-project file beside it.
    ASSERT_TRUE(saveFCPXExport(project, lines, main, emptyProjectPath(main), kNow));
    QFile written(main);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The saved bytes are exactly genFCPXXml's output for the same lines and time.
    EXPECT_EQ(written.readAll(), genFCPXXml(project, lines, kNow).value());
    EXPECT_TRUE(QFile::exists(emptyProjectPath(main)));

    const QString missing = dir.filePath(QStringLiteral("no/such/folder/Cut.fcpxml"));
    const Status failed = saveFCPXExport(project, lines, missing, emptyProjectPath(missing), kNow);
    EXPECT_EQ(failed.code, Status::Code::WriteFailed);
    // When the main file cannot be written, the status is WriteFailed and the empty-project file
    // is not written either.
    EXPECT_FALSE(QFile::exists(emptyProjectPath(missing)));
}
