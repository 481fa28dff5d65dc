#include "app/MQProjectState.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An FCP7 sequence at `timebase` whose subtitle track holds one generator clip from 1 s to 2 s.
QString sequence(const QString& name, int timebase) {
    return QStringLiteral(
               "<xmeml version=\"4\"><sequence><name>%1</name><rate><timebase>%2"
               "</timebase></rate><media><video><track><generatoritem><start>%2</start>"
               "<end>%3</end></generatoritem></track></video></media></sequence></xmeml>")
        .arg(name)
        .arg(timebase)
        .arg(2 * timebase);
}

const QString kNoTemplate = QStringLiteral("<xmeml><sequence><rate><timebase>25</timebase></rate>"
                                           "</sequence></xmeml>");

class ProjectState : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }

    testsupport::ScopedFrameRate rate_{30};
    QTemporaryDir dir_;
};

} // namespace

TEST_F(ProjectState, SavedProjectLoadsBackWithItsDocumentAndRate) {
    MQProjectState saved;
    ASSERT_TRUE(saved.loadFCP7Document(sequence(QStringLiteral("Reel 3"), 25)));
    EXPECT_EQ(saved.subtitleText, QStringLiteral("[00:00:01.00][00:00:02.00]\n"));
    saved.subtitleText = QStringLiteral("[00:00:01.00]Edited[00:00:02.00]\n");
    saved.moviePath = QStringLiteral("/movies/reel 3.mov");
    saved.fcpxXMLString = QStringLiteral("<fcpxml version=\"1.8\"/>");
    saved.needComposition = true;
    saved.onlyAssembleAudio = true;
    saved.fcp7MovieMainTrackXMLString = QStringLiteral("<track><enabled>TRUE</enabled></track>");
    ASSERT_TRUE(saved.saveProject(path(QStringLiteral("p.mqp"))));

    MQProjectState opened;
    ASSERT_TRUE(opened.loadProject(path(QStringLiteral("p.mqp"))));
    EXPECT_EQ(opened.subtitleText, saved.subtitleText);
    EXPECT_EQ(opened.moviePath, saved.moviePath);
    EXPECT_EQ(opened.fcpxXMLString, saved.fcpxXMLString);
    EXPECT_TRUE(opened.needComposition);
    EXPECT_TRUE(opened.onlyAssembleAudio);
    EXPECT_EQ(opened.fcp7MovieMainTrackXMLString, saved.fcp7MovieMainTrackXMLString);
    ASSERT_TRUE(opened.fcp7);
    EXPECT_EQ(opened.fcp7->seqName, QStringLiteral("Reel 3"));
    EXPECT_EQ(opened.frameRate(), 25.0);
    EXPECT_EQ(opened.toProjectFile().toDictionary(), saved.toProjectFile().toDictionary());
}

TEST_F(ProjectState, WhatAProjectWithoutItsOwnFCP7DocumentKeeps) {
    struct Case {
        const char* name;
        QString fcp7XMLString;
        bool warns;
    };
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
        const Status status = state.takeProjectFile(project);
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
    EXPECT_TRUE(state.locateMovie(project).isEmpty());
    state.moviePath = movie.fileName();
    EXPECT_EQ(state.locateMovie(project), movie.fileName());
    state.moviePath = QStringLiteral("/elsewhere/clip.mov");
    EXPECT_EQ(state.locateMovie(project), movie.fileName());
    state.moviePath = QStringLiteral("/elsewhere/gone.mov");
    EXPECT_EQ(state.locateMovie(project), path(QStringLiteral("gone.mov")));
}
