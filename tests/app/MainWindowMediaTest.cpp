/*
 * Drives the main window controller with a generated movie to check how dropping, opening and
 * closing a movie changes the shared frame rate, the audio extraction, the waveform, the subtitle
 * overlay and the waveform pane's buttons. The fixture builds on AppTest, whose window(), path()
 * and prompts_ the tests use. It skips each test when the movie fixtures are absent and sends
 * waveform envelopes to a temporary folder for the test's duration. Helpers fix the rate at 30 fps
 * before the toolbar is built, poll until the mpv player reports a loaded file, and write project
 * files from a movie path and a subtitle text.
 */
#include "AppFixture.h"
#include "MediaFixtures.h"

#include "app/MQProjectFile.h"
#include "media/WaveformEnvelopeCache.h"
#include "media/views/MQMediaPane.h"
#include "media/views/MpvPlayer.h"
#include "model/MQSetting.h"

#include <QComboBox>
#include <QSlider>
#include <QToolButton>

namespace {

using mediafixtures::fixtures;
using mediafixtures::waitFor;

// At 30 fps frame 12 is 0.4 s; at the movie's 25 fps it is 0.48 s.
const QString kTimedText = QStringLiteral("[00:00:01.12]One[00:00:02.00]\n"
                                          "[00:00:05.00]Two[00:00:06.00]\n"
                                          "Untimed");

// Fixture for tests that need the generated movie; each test gets its own envelope cache folder
// through cache_.
class MainWindowMediaTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The check follows AppTest::SetUp so the base fixture is set up even for a skipped test;
        // an empty movie path means the generator failed.
        if (fixtures().movie12s.isEmpty()) {
            GTEST_SKIP() << "ffmpeg could not make the fixtures";
        }
        // Envelopes written while the test runs land in this test's temporary folder, not in a
        // folder shared with other tests.
        WaveformEnvelopeCache::setDirectory(cache_.path());
    }
    void TearDown() override {
        AppTest::TearDown();
        // Clearing the directory keeps later tests from pointing at this folder, which
        // QTemporaryDir deletes when the fixture is destroyed.
        WaveformEnvelopeCache::setDirectory({});
    }

    // The window at 30 fps, its selector showing it, before any movie.
    MQMainWindowController& windowAt30() {
        MQMainWindowController& w = window();
        // The shared rate is changed before initToolBarItems so the rebuilt selector shows "30",
        // which the drop test asserts before it drops the 25 fps movie.
        MQTimeUtility::sharedInstance().setFPS(30);
        w.initToolBarItems();
        return w;
    }
    MQMoviePlayerViewController* player() { return window().mediaPane()->player(); }
    // The player is looked up again on every poll; false means the file never loaded within
    // waitFor's limit.
    bool waitUntilPlayable() {
        return waitFor([&] { return player()->mpvPlayer()->isFileLoaded(); });
    }
    // EXPECT_TRUE is used because gtest's ASSERT macros cannot sit in a function returning a
    // value. An empty movie string writes a project without a movie.
    QString writeProject(const QString& name, const QString& movie, const QString& text) {
        MQProjectFile project;
        project.moviePath = movie;
        project.subtitleText = text;
        const QString file = path(name);
        EXPECT_TRUE(project.writeToUrl(file));
        return file;
    }

    // One folder per fixture, removed with it.
    QTemporaryDir cache_;
};

TEST_F(MainWindowMediaTest, DroppedMovieSetsItsFrameRateAndStartsItsWaveform) {
    MQMainWindowController& w = windowAt30();
    ASSERT_EQ(w.frameRateSelector()->currentText(), QStringLiteral("30"));
    // Dropping a movie while at 30 fps must switch both the shared rate and the selector to the
    // movie's 25, without any prompt.
    w.didDragFileIntoView(fixtures().movie12s);
    EXPECT_TRUE(prompts_.asked().empty());
    EXPECT_DOUBLE_EQ(MQTimeUtility::sharedInstance().getFPS(), 25.0);
    EXPECT_EQ(w.frameRateSelector()->currentText(), QStringLiteral("25"));
    EXPECT_EQ(w.moviePath(), fixtures().movie12s);
    ASSERT_NE(w.moviePlayerControl(), nullptr);
    EXPECT_TRUE(w.moviePlayerControl()->hasMovie());
    // The window's player control and the media pane's player are the same object.
    EXPECT_EQ(w.moviePlayerControl(), static_cast<MoviePlayerControl*>(player()));
    EXPECT_EQ(w.mediaPane()->extractors().size(), 1u);
    EXPECT_EQ(w.mediaPane()->waveformLayer()->getDataStoreArray().size(), 1u);
    // Waits up to 20000 ms so the extraction the drop started ends inside this test.
    EXPECT_TRUE(MovieAudioExtractor::waitForRunningExtractions(20000));
}

TEST_F(MainWindowMediaTest, MissingMovieIsRefusedAndTheCurrentOneStays) {
    MQMainWindowController& w = window();
    w.openMovie(fixtures().movie12s);
    // The missing file gives exactly one prompt, and the movie opened first stays loaded.
    w.openMovie(path(QStringLiteral("gone.mov")));
    ASSERT_EQ(prompts_.asked().size(), 1u);
    EXPECT_EQ(prompts_.asked()[0].message, QStringLiteral("Can not load movie file"));
    EXPECT_EQ(w.moviePath(), fixtures().movie12s);
    EXPECT_TRUE(player()->hasMovie());
}

TEST_F(MainWindowMediaTest, OpeningAMovieDoesNotMarkUnsavedWorkAsSaved) {
    MQMainWindowController& w = window();
    // Editing makes the work unsaved; opening a movie must leave that flag alone.
    w.replaceTextInTextView(kTimedText);
    ASSERT_FALSE(w.isSaved());
    w.openMovie(fixtures().movie12s);
    EXPECT_FALSE(w.isSaved());
}

TEST_F(MainWindowMediaTest, ProjectMovieOpensAndItsLinesAreTimedAtTheMovieRate) {
    const QString file = writeProject(QStringLiteral("p.mqp"), fixtures().movie12s, kTimedText);
    MQMainWindowController& w = windowAt30();
    // Showing the window at a fixed size gives the waveform view a visible range in which both
    // timed lines fall.
    w.resize(1440, 860);
    w.show();
    w.openMarqueeDocAtFile(file);
    EXPECT_TRUE(prompts_.asked().empty());
    EXPECT_EQ(w.moviePath(), fixtures().movie12s);
    EXPECT_TRUE(player()->hasMovie());
    EXPECT_TRUE(w.isSaved());
    EXPECT_EQ(w.frameRateSelector()->currentText(), QStringLiteral("25"));

    const SubtitleLineList& lines = w.subtitleTextModel().getAllSubtitles();
    ASSERT_EQ(lines.size(), 3u);
    // Line one is read at the movie's rate: 1 s plus 12 frames at 25 fps is 1.48 s, where 30 fps
    // would have given 1.4 s.
    EXPECT_NEAR(lines[0]->startTime(), 1.48, 1e-4);
    // Both timed lines lie in the visible window and get blocks carrying the current lines.
    MQWaveFormView* waveform = w.mediaPane()->waveFormView();
    // The blocks are polled because they appear after layout; the untimed third line gets none, so
    // two are expected, in line order.
    ASSERT_TRUE(waitFor([&] { return waveform->textLayerArray().size() == 2; }));
    EXPECT_EQ(waveform->textLayerArray()[0]->subtitleLine(), lines[0]);
    EXPECT_EQ(waveform->textLayerArray()[1]->subtitleLine(), lines[1]);
    EXPECT_TRUE(MovieAudioExtractor::waitForRunningExtractions(20000));
}

TEST_F(MainWindowMediaTest, OverlayAndNextSubtitleFollowThePlayPosition) {
    MQMainWindowController& w = window();
    w.replaceTextInTextView(kTimedText);
    w.openMovie(fixtures().movie12s);
    ASSERT_TRUE(waitUntilPlayable());
    QLabel* next = w.mediaPane()->waveFormView()->nextSubtitleDisplayView();
    // One play position with the expected overlay text, next-subtitle label and highlighted editor
    // line, where -1 means no line highlighted.
    struct Case {
        double seconds;
        const char* overlay;
        const char* next;
        qsizetype highlightedLine; // in the editor
    };
    const Case cases[] = {
        {1.6, "One", "One", 0},
        {3.0, "", "Two", -1}, // between lines: nothing shown, the next line announced
        {5.5, "Two", "Two", 1},
        {7.0, "", "Untimed", -1}, // a line without an end is the next one to time
    };
    // 1.6 s lies inside line one (1.48 to 2.0), 3.0 s between the lines, 5.5 s inside line two
    // (5.0 to 6.0), and 7.0 s after every timed line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        player()->setCurrentTime(c.seconds);
        // Polled for up to 5000 ms; on failure the three observed values are printed for the case.
        EXPECT_TRUE(waitFor(
            [&] {
                return player()->subtitleLayerText() == QLatin1String(c.overlay) &&
                       next->text() == QLatin1String(c.next) &&
                       w.editor().highlightLineNumber() == c.highlightedLine;
            },
            5000))
            << qPrintable(player()->subtitleLayerText()) << " | " << qPrintable(next->text())
            << " | " << w.editor().highlightLineNumber();
    }
    // Editing the shown line's text shows the new text at once.
    player()->setCurrentTime(5.5);
    ASSERT_TRUE(waitFor([&] { return player()->subtitleLayerText() == QLatin1String("Two"); }));
    // Only the text of the shown line changes, so the overlay must update without a new seek.
    w.replaceTextInTextView(
        QString(kTimedText).replace(QStringLiteral("Two"), QStringLiteral("2")));
    EXPECT_TRUE(waitFor([&] { return player()->subtitleLayerText() == QLatin1String("2"); }));
}

TEST_F(MainWindowMediaTest, NewAndOpeningAProjectWithoutMovieCloseTheMovie) {
    // An empty movie path gives a project without a movie, used by the "Open" case and saved again
    // at the end.
    const QString withoutMovie = writeProject(QStringLiteral("b.mqp"), {}, kTimedText);
    struct Case {
        const char* name;
        std::function<void(MQMainWindowController&)> close;
    };
    const Case cases[] = {
        {"New",
         [&](MQMainWindowController& w) {
             // The answer is queued for the prompt New shows about the current work before it
             // clears the window.
             prompts_.answer(QStringLiteral("Don't Save and New File"));
             w.newMarqueeDoc();
         }},
        {"Open", [&](MQMainWindowController& w) { w.openMarqueeDocAtFile(withoutMovie); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh window that then loads the movie, so the two cases do not
        // affect each other.
        reopenWindow();
        MQMainWindowController& w = window();
        w.openMovie(fixtures().movie12s);
        ASSERT_TRUE(player()->hasMovie());
        c.close(w);
        EXPECT_FALSE(w.moviePlayerControl()->hasMovie());
        EXPECT_TRUE(w.moviePath().isEmpty());
        EXPECT_TRUE(w.mediaPane()->extractors().empty());
        EXPECT_TRUE(w.mediaPane()->waveformLayer()->getDataStoreArray().empty());
        // Closing must also empty the extractors, the waveform data stores and the overlay text,
        // not just the path.
        EXPECT_TRUE(player()->subtitleLayerText().isEmpty());
    }
    // The project opened last does not take the closed movie with it when saved.
    ASSERT_TRUE(window().saveMarqueeDoc());
    EXPECT_TRUE(MQProjectFile::initWithFilePath(withoutMovie).moviePath.isEmpty());
}

TEST_F(MainWindowMediaTest, WaveformButtonsActOnTheCurrentWaveform) {
    MQMainWindowController& w = window();
    w.openMovie(fixtures().movie12s);
    // Buttons are searched only inside the pane with this object name, matching on their text.
    QWidget* pane = w.findChild<QWidget*>(QStringLiteral("waveformPane"));
    ASSERT_NE(pane, nullptr);
    const auto button = [&](const QString& text) -> QToolButton* {
        for (QToolButton* b : pane->findChildren<QToolButton*>()) {
            if (b->text() == text) {
                return b;
            }
        }
        ADD_FAILURE() << "no button " << qPrintable(text);
        return nullptr;
    };
    WaveformLayer* layer = w.mediaPane()->waveformLayer();
    // Each channel button sets its display style: R gives 2, L+R gives 0 and L gives 1.
    for (const auto& [title, style] : {std::pair{"R", 2}, {"L+R", 0}, {"L", 1}}) {
        button(QString::fromLatin1(title))->click();
        EXPECT_EQ(layer->displayStyle(), style) << title;
    }

    QSlider* zoom = w.waveFormZoomSlider();
    // The values trace as a step of one on the slider and a zoom rate of value / 100: 50 becomes
    // 51 for 0.51, then two steps down to 49 for 0.49.
    zoom->setValue(50);
    button(QStringLiteral("+"))->click();
    EXPECT_DOUBLE_EQ(layer->zoomRate(), 0.51);
    button(QStringLiteral("-"))->click();
    button(QStringLiteral("-"))->click();
    EXPECT_DOUBLE_EQ(layer->zoomRate(), 0.49);
    // The zoom rate is also stored in the shared setting as a float.
    EXPECT_FLOAT_EQ(MQSetting::shareInstance().waveFormZoomRate(), 0.49f);

    // The rate button sets both the view's drag-play rate and the stored setting.
    button(QStringLiteral("3x"))->click();
    EXPECT_EQ(w.mediaPane()->waveFormView()->dragPlayRate(), 3);
    EXPECT_EQ(MQSetting::shareInstance().dragPlayRate(), 3);
}

} // namespace
