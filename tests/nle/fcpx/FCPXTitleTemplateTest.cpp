/*
 * Checks title template edits on FCPX projects. The tests cover batch restyling of every title
 * after the first title's parameters and text runs, the output path placed beside an input file or
 * bundle, pointing the title effect at a Motion template, and listing templates in a title library
 * folder. Documents come from the shared builders. styledTitle makes titles whose parameters and
 * runs can be counted, and describe reads them back in order, so each expectation compares a
 * title's shape as a list of strings.
 */
#include "FCPXTestSupport.h"

#include "nle/fcpx/FCPXTitleTemplate.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace fcpxtest;
using namespace FCPXTitleTemplate;

namespace {

// A title with the given parameters and runs (each run refers to its own definition).
QString styledTitle(const QString& offset, const QStringList& params, const QStringList& runs) {
    // Each param uses the given string as both name and key. Runs are text-style elements inside
    // one text element, followed by one text-style-def per run with the same id, so every run has
    // a definition.
    QString content;
    for (const QString& param : params) {
        content += QStringLiteral("<param name=\"%1\" key=\"%1\" value=\"1\"/>").arg(param);
    }
    content += QStringLiteral("<text>");
    for (const QString& run : runs) {
        content += QStringLiteral("<text-style ref=\"%1\">%1 text</text-style>").arg(run);
    }
    content += QStringLiteral("</text>");
    for (const QString& run : runs) {
        content += QStringLiteral("<text-style-def id=\"%1\"/>").arg(run);
    }
    // Every title references effect r2 on lane 1 with a one-second duration; only the offset
    // varies.
    return QStringLiteral("<title ref=\"r2\" lane=\"1\" offset=\"%1\" duration=\"1s\">%2</title>")
        .arg(offset, content);
}

// One clip at zero holding the given titles as connected items.
QString clipWith(const QString& titles) {
    return clip(QStringLiteral("0s"), QStringLiteral("0s"), titles);
}

// Only direct param children and the runs under text are listed, params first. Style definitions
// are left out, so titles are compared by their parameters and run references alone.
std::vector<std::string> describe(const pugi::xml_node& title) {
    std::vector<std::string> out;
    for (pugi::xml_node child : title.children()) {
        if (child.name() == std::string_view("param")) {
            out.push_back(std::string("param ") + child.attribute("name").value());
        }
    }
    for (pugi::xml_node run : title.child("text").children("text-style")) {
        out.push_back(std::string("run ") + run.attribute("ref").value());
    }
    return out;
}

} // namespace

// The titles have two, one and three params, and two, one and three runs. Params are replaced
// wholesale by the first title's. Runs are replaced position by position: the second title's
// single run becomes a1, and the third keeps c3, which lies beyond the first title's two runs.
TEST(FCPXTitleTemplate, BatchChangeGivesEveryTitleTheFirstOnesStyle) {
    FCPXProject project = load(document(clipWith(
        styledTitle(QStringLiteral("1s"), {QStringLiteral("Position"), QStringLiteral("Color")},
                    {QStringLiteral("a1"), QStringLiteral("a2")}) +
        styledTitle(QStringLiteral("3s"), {QStringLiteral("Old")}, {QStringLiteral("b1")}) +
        styledTitle(QStringLiteral("5s"),
                    {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")},
                    {QStringLiteral("c1"), QStringLiteral("c2"), QStringLiteral("c3")}))));
    ASSERT_EQ(project.fcpxChangeFontTitleArray.size(), 3u);
    // batchChangeFCPXFont edits the nodes in project.fcpxChangeFontTitleArray, so the titles read
    // after it show the new structure.
    const QByteArray written = batchChangeFCPXFont(project);
    const std::vector<pugi::xml_node>& titles = project.fcpxChangeFontTitleArray;
    EXPECT_EQ(describe(titles[0]),
              (std::vector<std::string>{"param Position", "param Color", "run a1", "run a2"}));
    // Parameters replaced whatever their number; runs beyond the first title's keep theirs.
    EXPECT_EQ(describe(titles[1]),
              (std::vector<std::string>{"param Position", "param Color", "run a1"}));
    EXPECT_EQ(describe(titles[2]), (std::vector<std::string>{"param Position", "param Color",
                                                             "run a1", "run a2", "run c3"}));
    // The written text is the changed document.
    EXPECT_EQ(load(written).editorText, project.editorText);
    // Position appears once per title, three times in all, so the written bytes carry the changed
    // parameters.
    EXPECT_EQ(QString::fromUtf8(written).count(QStringLiteral("name=\"Position\"")), 3);
}

// The suffix goes before the last extension only, so Project.v2 keeps its inner dot. A name
// without an extension takes the suffix at its end.
TEST(FCPXTitleTemplate, BatchChangeWritesBesideTheInput) {
    const struct {
        const char* input;
        const char* output;
    } cases[] = {
        {"/a/b/Project.fcpxml", "/a/b/Project_By Marquee.fcpxml"},
        {"/a/b/Project.v2.fcpxml", "/a/b/Project.v2_By Marquee.fcpxml"},
        {"/a/b/Project", "/a/b/Project_By Marquee"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(batchChangeFCPXFontOutputPath(QString::fromUtf8(c.input)),
                  QString::fromUtf8(c.output));
    }

    // A .fcpxmld bundle is a folder holding Info.fcpxml. Passing the folder path shows that the
    // document inside it is read.
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Cut.fcpxmld")));
    QFile bundle(dir.filePath(QStringLiteral("Cut.fcpxmld/Info.fcpxml")));
    ASSERT_TRUE(bundle.open(QIODevice::WriteOnly));
    bundle.write(document(clipWith(styledTitle(QStringLiteral("1s"), {QStringLiteral("P")},
                                               {QStringLiteral("a")}) +
                                   styledTitle(QStringLiteral("3s"), {}, {QStringLiteral("b")})))
                     .toUtf8());
    bundle.close();
    // A bundle's output is a plain file beside it.
    const Result<BatchFontChange> change =
        batchChangeFCPXFontFile(dir.filePath(QStringLiteral("Cut.fcpxmld")));
    ASSERT_TRUE(change) << change.status().describe().toStdString();
    EXPECT_EQ(change->outputPath, dir.filePath(QStringLiteral("Cut_By Marquee.fcpxml")));
    // The editor text gives each title's run text between its start and end timecodes: here 1s to
    // 2s and 3s to 4s.
    EXPECT_EQ(
        change->project.editorText,
        QStringLiteral("[00:00:01.00]a text[00:00:02.00]\n[00:00:03.00]b text[00:00:04.00]\n"));
    QFile output(change->outputPath);
    ASSERT_TRUE(output.open(QIODevice::ReadOnly));
    const FCPXProject restyled = load(output.readAll());
    // The second title started with no params and run b. After restyling it carries the first
    // title's param P and run a.
    EXPECT_EQ(describe(restyled.fcpxChangeFontTitleArray[1]),
              (std::vector<std::string>{"param P", "run a"}));

    const Result<BatchFontChange> missing =
        batchChangeFCPXFontFile(dir.filePath(QStringLiteral("Gone.fcpxml")));
    // A missing input is reported as NotFound, not as a write failure.
    EXPECT_EQ(missing.status().code, Status::Code::NotFound);
}

// changeFCPXFont returns the serialized bytes of a changed copy. Effect r2 takes the template's
// base name as its name, and its uid gets the ~/Titles.localized/ prefix.
TEST(FCPXTitleTemplate, ChangeTitleTemplatePointsTheEffectAtTheMotionTemplate) {
    const FCPXProject project =
        load(document(clipWith(styledTitle(QStringLiteral("1s"), {}, {QStringLiteral("a")}))));
    const QByteArray changed =
        changeFCPXFont(project, QStringLiteral("Custom/Lower Third/Lower Third.moti"));
    const FCPXProject reloaded = load(changed);
    const pugi::xml_node effect =
        reloaded.document->select_node("//resources/effect[@id='r2']").node();
    EXPECT_STREQ(effect.attribute("name").value(), "Lower Third");
    EXPECT_STREQ(effect.attribute("uid").value(),
                 "~/Titles.localized/Custom/Lower Third/Lower Third.moti");
    // The loaded project itself is left as it was.
    EXPECT_STREQ(project.document->select_node("//resources/effect[@id='r2']")
                     .node()
                     .attribute("name")
                     .value(),
                 "Basic Title");

    // A template whose effect is not among the resources leaves the document as it was.
    FCPXProject orphan = load(document(
        clipWith(styledTitle(QStringLiteral("1s"), {}, {QStringLiteral("a")})
                     .replace(QStringLiteral("ref=\"r2\""), QStringLiteral("ref=\"r9\"")))));
    // With no matching effect among the resources, the output equals the unchanged document
    // serialized byte for byte.
    EXPECT_EQ(changeFCPXFont(orphan, QStringLiteral("X.moti")),
              XMLElementUtility::serializeUtf8(*orphan.document));

    // This name uses underscores throughout and drops the folder, unlike the batch output path.
    EXPECT_EQ(changeTitleTemplateFileName(QStringLiteral("/a/Cut.fcpxml")),
              QStringLiteral("Cut_by_Marquee.fcpxml"));
}

// The library is the Motion Templates titles folder under the given home. Only files ending in
// .moti are listed, as paths relative to the library, so the PNG and Notes.moti.txt are left out.
TEST(FCPXTitleTemplate, LibraryListsMotionTitleTemplates) {
    QTemporaryDir home;
    const QString library = titleLibraryFolder(home.path());
    EXPECT_EQ(library,
              home.path() + QStringLiteral("/Movies/Motion Templates.localized/Titles.localized"));
    for (const char* file : {"Custom/Lower Third/Lower Third.moti", "Basic.moti",
                             "Custom/Lower Third/Media/still.png", "Notes.moti.txt"}) {
        const QString path = QDir(library).filePath(QString::fromUtf8(file));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        // Opening for writing creates an empty file, which is all the listing needs.
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(customTitleTemplateArray(library),
              (QStringList{QStringLiteral("Basic.moti"),
                           QStringLiteral("Custom/Lower Third/Lower Third.moti")}));
    // A folder that does not exist gives an empty list instead of an error.
    EXPECT_TRUE(customTitleTemplateArray(home.filePath(QStringLiteral("none"))).isEmpty());
    // The template name is the file's base name without .moti.
    EXPECT_EQ(titleTemplateName(QStringLiteral("Custom/Lower Third/Lower Third.moti")),
              QStringLiteral("Lower Third"));
}
