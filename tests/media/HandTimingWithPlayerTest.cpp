/*
 * Times subtitles by hand against the real player, with keys sent to the editor controller while
 * the movie plays. Each press is bracketed by the movie time before and after it, and the
 * resulting code must fall in that window widened by a tolerance. Four tests cover the Space,
 * held-2 and Return timing styles and closing an open subtitle on pause. The fixture forwards the
 * player's pause notification to the editor, which is how a pause ends a subtitle.
 */
#include "MediaFixtures.h"
#include "TestSupport.h"

#include "editor/EditorTextBuffer.h"
#include "editor/SubtitleEditorController.h"
#include "media/views/MQMoviePlayerViewController.h"
#include "media/views/MpvPlayer.h"
#include "model/NotificationNames.h"
#include "platform/NotificationCenter.h"

#include <gtest/gtest.h>

// Hand timing against the real player: the movie plays in real time (with mpv's null audio
// output) and the codes must land where the movie was when the key went down.

namespace {

using mediafixtures::fixtures;
using mediafixtures::waitFor;

// A code holds whole frames at 25 fps, and the player reports its position every 1/30 s.
constexpr double kTolerance = 1.0 / 25 + 1.0 / 30 + 0.02;

EditorKeyEvent key(int code, const char* keyString, bool isAutoRepeat = false) {
    // The second field is left empty. The last field marks auto-repeat, which the mode-2 test
    // uses.
    return {code, {}, QString::fromUtf8(keyString), isAutoRepeat};
}

class HandTimingWithPlayer : public ::testing::Test {
protected:
    void SetUp() override {
        if (fixtures().movie12s.isEmpty()) {
            GTEST_SKIP() << "ffmpeg could not make the movie";
        }
        ASSERT_TRUE(player.openMovie(fixtures().movie12s));
        // Waits until the file is loaded, not just until it is opened, before the editor takes the
        // player.
        ASSERT_TRUE(waitFor([&] { return player.mpvPlayer()->isFileLoaded(); }));
        editor.setPlayer(&player);
        pauseObserver = ObserverGuard(NotificationCenter::defaultCenter().addObserver(
            kMoviePlayerDidPauseNotification,
            [this](const Notification&) { editor.moviePlayerDidPause(); }));
    }

    void setText(const QString& text) {
        // Replaces the whole text and puts the caret at the start, so timing always begins with
        // the first line.
        buffer.replaceCharacters({0, buffer.text().size()}, text);
        buffer.setSelectedRange({0, 0});
    }
    double now() const { return player.currentTime().seconds(); }
    // Lets the movie play on until it reaches the given time.
    void playUntil(double seconds) {
        // Polls for up to 15 s for the position to reach the time.
        ASSERT_TRUE(waitFor([&] { return now() >= seconds; }, 15000)) << "stuck at " << now();
    }
    // Presses (or releases) a key and returns the movie's time around it.
    template <typename Press> std::pair<double, double> timed(Press press) {
        // Reading the time on both sides of the press bounds when the press happened, despite
        // player lag.
        const double before = now();
        press();
        return {before, now()};
    }
    SubtitleLinePtr subtitle(size_t index) { return buffer.model().getAllSubtitles().at(index); }

    testsupport::ScopedSettingsFile settings;
    MQMoviePlayerViewController player{{false, QStringLiteral("null")}, nullptr};
    MemoryTextBuffer buffer;
    // Members are initialised in declaration order, so buffer exists before the editor is built on
    // it.
    SubtitleEditorController editor{buffer};
    ObserverGuard pauseObserver;
};

#define EXPECT_TIMED(value, window)                                                                \
    do {                                                                                           \
        EXPECT_GE((value), (window).first - kTolerance);                                           \
        EXPECT_LE((value), (window).second + kTolerance);                                          \
    } while (0)

TEST_F(HandTimingWithPlayer, Mode1InThenOutThenTheNextLine) {
    setText(QStringLiteral("first\nsecond"));
    player.play();
    playUntil(0.6);
    const auto in = timed([&] { editor.keyDown(key(Qt::Key_Space, "Space")); });
    playUntil(in.second + 1.2);
    const auto out = timed([&] { editor.keyDown(key(Qt::Key_Space, "Space")); });
    playUntil(out.second + 0.5);
    const auto next = timed([&] { editor.keyDown(key(Qt::Key_Space, "Space")); });

    ASSERT_TRUE(subtitle(0)->isValid());
    EXPECT_TIMED(subtitle(0)->startTime(), in);
    EXPECT_TIMED(subtitle(0)->endTime(), out);
    EXPECT_TIMED(subtitle(1)->startTime(), next);
    EXPECT_TRUE(player.isPlaying());
}

TEST_F(HandTimingWithPlayer, Mode2HoldsTheKeyForTheSubtitle) {
    setText(QStringLiteral("held\nnext"));
    player.play();
    playUntil(0.6);
    const auto down = timed([&] { editor.keyDown(key(Qt::Key_2, "2")); });
    playUntil(down.second + 0.5);
    // While the key is held, the auto-repeat must not close the subtitle, so it stays invalid
    // until the key is released.
    editor.keyDown(key(Qt::Key_2, "2", true)); // auto-repeat while held changes nothing
    EXPECT_FALSE(subtitle(0)->isValid());
    playUntil(down.second + 1.0);
    const auto up = timed([&] { editor.keyUp(key(Qt::Key_2, "2")); });

    EXPECT_TIMED(subtitle(0)->startTime(), down);
    EXPECT_TIMED(subtitle(0)->endTime(), up);
    // A release closes only the held line and does not start the next one.
    EXPECT_FALSE(subtitle(1)->isValid());
}

TEST_F(HandTimingWithPlayer, Mode3EachReturnClosesOneAndOpensTheNext) {
    setText(QStringLiteral("one\ntwo\nthree"));
    player.play();
    std::vector<std::pair<double, double>> presses;
    for (double at : {0.6, 1.4, 2.2}) {
        playUntil(at);
        presses.push_back(timed([&] { editor.keyDown(key(Qt::Key_Return, "Return")); }));
    }
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TIMED(subtitle(i)->startTime(), presses[i]);
    }
    EXPECT_TIMED(subtitle(0)->endTime(), presses[1]);
    EXPECT_TIMED(subtitle(1)->endTime(), presses[2]);
    // The end of one line and the start of the next come from a single press, so they are equal
    // exactly and not only within the tolerance.
    EXPECT_DOUBLE_EQ(subtitle(0)->endTime(), subtitle(1)->startTime());
}

TEST_F(HandTimingWithPlayer, PausingClosesTheOpenSubtitleWhereTheMovieStopped) {
    setText(QStringLiteral("open\nafter"));
    player.play();
    playUntil(0.6);
    const auto in = timed([&] { editor.keyDown(key(Qt::Key_Space, "Space")); });
    playUntil(in.second + 1.0);
    // The pause notification reaches the editor through the observer set up in SetUp, and the end
    // time must fall in the pause window.
    const auto paused = timed([&] { player.pause(); });
    ASSERT_FALSE(player.isPlaying());
    EXPECT_TIMED(subtitle(0)->endTime(), paused);
    EXPECT_FALSE(subtitle(1)->isValid());
}

} // namespace
