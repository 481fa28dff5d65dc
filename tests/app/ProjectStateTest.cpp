/*
 * Tests MQProjectState, which holds the loaded FCP7 and FCPX documents beside the editor's
 * subtitle text, movie path and track choices, and converts to and from MQProjectFile. Documents
 * load from XML text or files, and a project is saved with saveProject and reopened with
 * loadProject or takeProjectFile; the frame rate follows whichever document loaded last. The tests
 * check that failed loads change nothing, that a project's own documents replace or keep earlier
 * ones, that a moved movie is looked for beside the project, and that FCPX exports, restyles and
 * template changes are checked before anything is written.
 */
#include "app/MQProjectState.h"

#include "FCPXTestSupport.h"
#include "TestSupport.h"
#include "nle/fcpx/FCPXSubtitleExport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An FCP7 sequence at `timebase` whose subtitle track holds one generator clip from 1 s to 2 s.
QString sequence(const QString& name, int timebase) {
    // The clip runs from frame timebase to frame 2 × timebase, so at timebase 25 it covers frames
    // 25 to 50, which is 1 s to 2 s.
    return QStringLiteral(
               "<xmeml version=\"4\"><sequence><name>%1</name><rate><timebase>%2"
               "</timebase></rate><media><video><track><generatoritem><start>%2</start>"
               "<end>%3</end></generatoritem></track></video></media></sequence></xmeml>")
        .arg(name)
        .arg(timebase)
        .arg(2 * timebase);
}

// A sequence with a rate but no track or generator clip; loading it is refused as Unsupported.
const QString kNoTemplate = QStringLiteral("<xmeml><sequence><rate><timebase>25</timebase></rate>"
                                           "</sequence></xmeml>");

// An FCPX project at 25 fps with two titles on a clip: T0 from 0 s to 1 s, T1 from 2 s to 3 s.
QString fcpxProject() {
    return fcpxtest::document(fcpxtest::clipWithTitles(2));
}
// The editor text that loading fcpxProject gives: one line per title, its text between its start
// and end timecodes.
const QString kFCPXProjectText =
    QStringLiteral("[00:00:00.00]T0[00:00:01.00]\n[00:00:02.00]T1[00:00:03.00]\n");

QByteArray contents(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty bytes, so comparisons fail instead of throwing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ProjectState : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }
    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in functions
    // returning void.
    QString write(const QString& name, const QByteArray& bytes) const {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // Built with 30 for the length of each test and declared before dir_; several tests check that
    // a loaded document's rate replaces this value.
    testsupport::ScopedFrameRate rate_{30};
    QTemporaryDir dir_;
};

} // namespace

TEST_F(ProjectState, SavedProjectLoadsBackWithItsDocumentAndRate) {
    MQProjectState saved;
    ASSERT_TRUE(saved.loadFCP7Document(sequence(QStringLiteral("Reel 3"), 25)));
    // Loading a sequence replaces subtitleText with one line per generator clip, here timed 1 s to
    // 2 s with no text, since the clip carries none.
    EXPECT_EQ(saved.subtitleText, QStringLiteral("[00:00:01.00][00:00:02.00]\n"));
    saved.subtitleText = QStringLiteral("[00:00:01.00]Edited[00:00:02.00]\n");
    saved.moviePath = QStringLiteral("/movies/reel 3.mov");
    saved.needComposition = true;
    saved.onlyAssembleAudio = true;
    saved.fcp7MovieMainTrackXMLString = QStringLiteral("<track><enabled>TRUE</enabled></track>");
    ASSERT_TRUE(saved.saveProject(path(QStringLiteral("p.mqp"))));

    MQProjectState opened;
    ASSERT_TRUE(opened.loadProject(path(QStringLiteral("p.mqp"))));
    EXPECT_EQ(opened.subtitleText, saved.subtitleText);
    EXPECT_EQ(opened.moviePath, saved.moviePath);
    EXPECT_TRUE(opened.needComposition);
    EXPECT_TRUE(opened.onlyAssembleAudio);
    EXPECT_EQ(opened.fcp7MovieMainTrackXMLString, saved.fcp7MovieMainTrackXMLString);
    ASSERT_TRUE(opened.fcp7);
    EXPECT_EQ(opened.fcp7->seqName, QStringLiteral("Reel 3"));
    // The rate comes from the saved document's timebase of 25, not from the fixture's 30.
    EXPECT_EQ(opened.frameRate(), 25.0);
    // Comparing the dictionaries checks all fields at once, including the stored FCP7 document
    // text.
    EXPECT_EQ(opened.toProjectFile().toDictionary(), saved.toProjectFile().toDictionary());
}

TEST_F(ProjectState, WhatAProjectWithoutItsOwnFCP7DocumentKeeps) {
    struct Case {
        const char* name;
        QString fcp7XMLString;
        bool warns;
    };
    // The first row has no FCP7 document to load; the second has one that is refused because it
    // has no subtitle template.
    const Case cases[] = {
        {"no FCP7 document", QString(), false},
        {"an FCP7 document without a subtitle template", kNoTemplate, true},
    };
    for (const Case& c : cases) {
        MQProjectState state;
        ASSERT_TRUE(state.loadFCP7Document(sequence(QStringLiteral("Default"), 30)));
        MQProjectFile project;
        project.fcp7XMLString = c.fcp7XMLString;
        project.subtitleText = QStringLiteral("text of the project\n");
        project.moviePath = QStringLiteral("/m.mov");
        project.needComposition = true;
        // takeProjectFile returns one optional Status per document type: empty when the project
        // holds no such document, otherwise the result of loading it.
        const MQProjectState::ProjectDocuments documents = state.takeProjectFile(project);
        EXPECT_EQ(documents.fcp7.has_value(), !c.fcp7XMLString.isEmpty()) << c.name;
        EXPECT_FALSE(documents.fcpx) << c.name;
        // An absent status counts as success, so only the refused document makes warns true.
        const Status status = documents.fcp7.value_or(Status::success());
        EXPECT_EQ(!status.ok(), c.warns) << c.name;
        if (c.warns) {
            EXPECT_EQ(status.code, Status::Code::Unsupported) << c.name;
            EXPECT_TRUE(status.message.contains(QStringLiteral("Sample Text"))) << c.name;
        }
        // The document loaded before stays; every other field is the project's.
        ASSERT_TRUE(state.fcp7) << c.name;
        EXPECT_EQ(state.fcp7->seqName, QStringLiteral("Default")) << c.name;
        EXPECT_EQ(state.subtitleText, project.subtitleText) << c.name;
        EXPECT_EQ(state.moviePath, project.moviePath) << c.name;
        EXPECT_TRUE(state.needComposition) << c.name;
    }
}

TEST_F(ProjectState, FailedLoadsChangeNothing) {
    MQProjectState state;
    state.subtitleText = QStringLiteral("my work");
    QFile broken(path(QStringLiteral("broken.mqp")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a property list");
    broken.close();

    const Status unreadable = state.loadProject(broken.fileName());
    EXPECT_EQ(unreadable.code, Status::Code::Malformed);
    EXPECT_EQ(unreadable.detail, broken.fileName());
    EXPECT_EQ(state.loadProject(path(QStringLiteral("missing.mqp"))).code, Status::Code::NotFound);
    EXPECT_EQ(state.loadFCP7Document(kNoTemplate).code, Status::Code::Unsupported);
    EXPECT_EQ(state.loadFCP7File(path(QStringLiteral("missing.xml"))).code, Status::Code::NotFound);
    EXPECT_EQ(state.subtitleText, QStringLiteral("my work"));
    EXPECT_FALSE(state.fcp7);
    EXPECT_FALSE(state.frameRate());
}

TEST_F(ProjectState, TrackChoicesAreSavedOnlyWithTheirFCP7Document) {
    MQProjectState state;
    state.fcp7MovieMainTrackXMLString = QStringLiteral("<track/>");
    // Without a loaded FCP7 document the main track choice is left out of the project file; once a
    // sequence loads, it is saved.
    EXPECT_TRUE(state.toProjectFile().fcp7MovieMainTrackXMLString.isEmpty());
    ASSERT_TRUE(state.loadFCP7Document(sequence(QStringLiteral("Reel"), 30)));
    EXPECT_EQ(state.toProjectFile().fcp7MovieMainTrackXMLString, QStringLiteral("<track/>"));
}

TEST_F(ProjectState, MovieMovedWithTheProjectIsFoundBesideIt) {
    const QString project = path(QStringLiteral("p.mqp"));
    QFile movie(path(QStringLiteral("clip.mov")));
    ASSERT_TRUE(movie.open(QIODevice::WriteOnly));
    movie.close();
    MQProjectState state;
    // With no movie path, locateMovie returns an empty string.
    EXPECT_TRUE(state.locateMovie(project).isEmpty());
    state.moviePath = movie.fileName();
    // A movie that exists where moviePath says is returned as it stands.
    EXPECT_EQ(state.locateMovie(project), movie.fileName());
    state.moviePath = QStringLiteral("/elsewhere/clip.mov");
    // A path that no longer exists falls back to the file of the same name beside the project.
    EXPECT_EQ(state.locateMovie(project), movie.fileName());
    state.moviePath = QStringLiteral("/elsewhere/gone.mov");
    // When neither exists, the path beside the project is still returned even though no such file
    // is there.
    EXPECT_EQ(state.locateMovie(project), path(QStringLiteral("gone.mov")));
}

// ---------------------------------------------------------------------------------------------
// FCPX

TEST_F(ProjectState, FCPXProjectReopensWithItsTemplateAndEditorState) {
    MQProjectState saved;
    ASSERT_TRUE(saved.loadFCPXDocument(fcpxProject()));
    EXPECT_EQ(saved.subtitleText, kFCPXProjectText);
    EXPECT_EQ(saved.frameRate(), 25.0);
    saved.subtitleText = QStringLiteral("[00:00:01.00]Edited[00:00:02.12]\n");
    ASSERT_TRUE(saved.saveProject(path(QStringLiteral("p.mqp"))));

    MQProjectState opened;
    ASSERT_TRUE(opened.loadProject(path(QStringLiteral("p.mqp"))));
    ASSERT_TRUE(opened.fcpx);
    EXPECT_EQ(opened.subtitleText, saved.subtitleText); // the editor's, not the document's
    EXPECT_EQ(opened.frameRate(), 25.0);
    // The reopened document keeps the same format reference as the saved one.
    EXPECT_EQ(opened.fcpx->seqFormat, QStringLiteral("r1"));
    // Reopened, the project exports exactly what it exported before it was saved.
    const QDateTime now(QDate(2024, 5, 6), QTime(7, 8, 9));
    // The lines are built once from the saved state, so the two exports below can differ only
    // through the document they use.
    const auto lines = FCPXSubtitleExport::subtitleLines(*saved.fcpx, saved.subtitleText);
    // A fixed timestamp is passed to both exports so the XML text can be compared exactly.
    EXPECT_EQ(FCPXSubtitleExport::genFCPXXml(*opened.fcpx, lines, now).value(),
              FCPXSubtitleExport::genFCPXXml(*saved.fcpx, lines, now).value());
    EXPECT_EQ(opened.toProjectFile().toDictionary(), saved.toProjectFile().toDictionary());
}

TEST_F(ProjectState, TheDocumentLoadedLastGivesTheRate) {
    MQProjectState state;
    ASSERT_TRUE(state.loadFCP7Document(sequence(QStringLiteral("Reel"), 30)));
    EXPECT_EQ(state.frameRate(), 30.0);
    ASSERT_TRUE(state.loadFCPXDocument(fcpxProject()));
    EXPECT_EQ(state.frameRate(), 25.0);
    ASSERT_TRUE(state.loadFCP7Document(sequence(QStringLiteral("Reel"), 30)));
    EXPECT_EQ(state.frameRate(), 30.0);
    // A project opens its FCPX document after its FCP7 one.
    MQProjectFile both;
    both.fcp7XMLString = sequence(QStringLiteral("Reel"), 30);
    both.fcpxXMLString = fcpxProject();
    MQProjectState opened;
    // Both documents load and the FCPX one loads second, so its 25 fps replaces the FCP7
    // sequence's 30.
    const MQProjectState::ProjectDocuments documents = opened.takeProjectFile(both);
    EXPECT_TRUE(documents.fcp7 && *documents.fcp7);
    EXPECT_TRUE(documents.fcpx && *documents.fcpx);
    EXPECT_EQ(opened.frameRate(), 25.0);
}

TEST_F(ProjectState, AProjectsFCPXDocumentReplacesTheOneLoadedBefore) {
    const QString noTitle =
        fcpxtest::document(fcpxtest::clip(QStringLiteral("0s"), QStringLiteral("0s"), QString()));
    struct Case {
        const char* name;
        QString fcpxXMLString;
        std::optional<Status::Code> refused; // none: nothing to load
    };
    // The first row has nothing to load; the others are refused, one for lacking a title and one
    // for not being a project at all.
    const Case cases[] = {
        {"no FCPX document", QString(), std::nullopt},
        {"one without a title", noTitle, Status::Code::Unsupported},
        {"one that is no project", QStringLiteral("<fcpxml version=\"1.8\"/>"),
         Status::Code::Malformed},
    };
    for (const Case& c : cases) {
        MQProjectState state;
        ASSERT_TRUE(state.loadFCPXDocument(fcpxProject()));
        MQProjectFile project;
        project.fcpxXMLString = c.fcpxXMLString;
        project.subtitleText = QStringLiteral("text of the project\n");
        const MQProjectState::ProjectDocuments documents = state.takeProjectFile(project);
        EXPECT_EQ(documents.fcpx.has_value(), c.refused.has_value()) << c.name;
        if (documents.fcpx) {
            EXPECT_EQ(documents.fcpx->code, *c.refused) << c.name;
        }
        // The earlier project's document is gone; one that did not load is saved back as it was.
        EXPECT_FALSE(state.fcpx) << c.name;
        EXPECT_EQ(state.subtitleText, project.subtitleText) << c.name;
        // The project's FCPX text is still saved back as given, even when it was refused or empty.
        EXPECT_EQ(state.toProjectFile().fcpxXMLString, c.fcpxXMLString) << c.name;
    }
}

TEST_F(ProjectState, FCPXExportIsCheckedThenWritesBothFilesOrNeither) {
    MQProjectState state;
    // With no FCPX document loaded, the export check is refused with the message that asks for an
    // import first.
    const Status notLoaded = state.checkFCPXExport();
    EXPECT_EQ(notLoaded.code, Status::Code::Unsupported);
    EXPECT_EQ(notLoaded.message, FCPXSubtitleExport::importFirstMessage(QStringLiteral("Marquee")));

    ASSERT_TRUE(state.loadFCPXDocument(fcpxProject()));
    const QString main = path(QStringLiteral("Cut.fcpxml"));
    const QString empty = path(QStringLiteral("Empty.fcpxml"));
    const QDateTime now = QDateTime::currentDateTime();
    // A starts at 5 s but B starts at 2 s; timecodes that run backwards are refused before any
    // file is written.
    state.subtitleText = QStringLiteral("[00:00:05.00]A[00:00:06.00]\n[00:00:02.00]B[00:00:03.00]");
    const Status backwards = state.saveFCPXExport(main, empty, now);
    EXPECT_EQ(backwards.message, FCPXSubtitleExport::kTimecodeConfusionMessage);
    EXPECT_FALSE(QFile::exists(main));

    state.subtitleText = QStringLiteral("[00:00:01.00]A[00:00:02.00]\n[00:00:02.00]B[00:00:03.00]");
    ASSERT_TRUE(state.saveFCPXExport(main, empty, now));
    // The titles read as subtitles are replaced by the new ones.
    EXPECT_EQ(contents(main).count("<title "), 2);
    // The second path's file also holds the title named B.
    EXPECT_TRUE(contents(empty).contains("name=\"B\""));

    // An empty project that cannot be written leaves the main file as it was.
    const QByteArray before = contents(main);
    state.subtitleText = QStringLiteral("[00:00:01.00]Changed[00:00:02.00]\n");
    // The second file's folder does not exist, so the export fails with WriteFailed and the main
    // file keeps the bytes from the last successful export.
    const Status failed =
        state.saveFCPXExport(main, path(QStringLiteral("no/such/folder/Empty.fcpxml")), now);
    EXPECT_EQ(failed.code, Status::Code::WriteFailed);
    EXPECT_EQ(contents(main), before);
}

TEST_F(ProjectState, RestyledAndRetemplatedFCPXDocuments) {
    const QString input = write(QStringLiteral("Cut.fcpxml"), fcpxProject().toUtf8());
    MQProjectState state;
    // The restyled copy is written beside the input, with _By Marquee added before the extension,
    // and its path is returned.
    const Result<QString> restyled = state.batchChangeFCPXFontFile(input);
    ASSERT_TRUE(restyled) << restyled.status().describe().toStdString();
    EXPECT_EQ(*restyled, path(QStringLiteral("Cut_By Marquee.fcpxml")));
    EXPECT_EQ(state.subtitleText, kFCPXProjectText);
    // The second title takes the first one's style, and the project keeps the restyled document.
    const QByteArray written = contents(*restyled);
    // Every title now refers to style ts0 and none to ts1.
    EXPECT_EQ(written.count("ref=\"ts0\""), 2);
    EXPECT_EQ(written.count("ref=\"ts1\""), 0);
    // The state keeps the restyled document, so saving the project stores exactly the bytes that
    // were written.
    EXPECT_EQ(state.toProjectFile().fcpxXMLString, QString::fromUtf8(written));

    const QString retemplated = path(QStringLiteral("Cut_by_Marquee.fcpxml"));
    ASSERT_TRUE(
        state.saveFCPXTitleTemplateChange(QStringLiteral("Custom/Lower Third.moti"), retemplated));
    // The template path given relative to the titles folder is written with that folder's prefix
    // in the uid.
    EXPECT_TRUE(contents(retemplated)
                    .contains("name=\"Lower Third\" uid=\"~/Titles.localized/Custom/Lower "
                              "Third.moti\""));

    // A missing input gives NotFound and leaves the editor text as it was.
    EXPECT_EQ(state.batchChangeFCPXFontFile(path(QStringLiteral("Gone.fcpxml"))).status().code,
              Status::Code::NotFound);
    EXPECT_EQ(state.subtitleText, kFCPXProjectText);
}
