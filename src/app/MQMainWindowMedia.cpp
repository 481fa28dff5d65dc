// The main window's movie side: the player beside the editor, the waveform editor beneath both,
// loading a movie into them, and the answers the player and the waveform ask of the editor text.
#include "app/MQMainWindowController.h"
#include "editor/views/SubtitleTextView.h"

#include "media/views/MQMediaPane.h"
#include "media/views/MpvPlayer.h"
#include "model/MQSetting.h"
#include "model/MQTimeUtility.h"
#include "platform/NotificationCenter.h"
#include "platform/PromptService.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSlider>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The zoom slider runs from 1 to this value, and the zoom rate is the slider value divided by it.
// A stored rate of 0.5 gives int(0.5 * 100 + 0.5) = 50. The added 0.5 rounds instead of
// truncating, so 0.29 * 100 = 28.999… becomes 29 rather than 28.
constexpr int kZoomSliderSteps = 100;
// This is the number of drag-speed buttons. Button id `segment` (0-based) stands for rate segment
// + 1, so the buttons are 1x, 2x and 3x.
constexpr int kDragSpeeds = 3;

// Headless runs (tests, offscreen) have nothing to draw video into nor anyone listening.
MQMoviePlayerViewController::Options playerOptions() {
    MQMoviePlayerViewController::Options options;
    // Only the "offscreen" platform counts as headless. There the player draws no video.
    const bool headless = QGuiApplication::platformName() == QLatin1String("offscreen");
    options.renderVideo = !headless;
    options.audioOutput = qEnvironmentVariable("MARQUEE_AUDIO_OUTPUT");
    // A value set in MARQUEE_AUDIO_OUTPUT wins even when headless. Only an unset or empty one
    // falls back to the "null" output there; with a screen, empty is left as it is.
    if (options.audioOutput.isEmpty() && headless) {
        options.audioOutput = QStringLiteral("null");
    }
    return options;
}

// Every button over the waveform is made here, so all of them share the flat auto-raise look.
QToolButton* waveformButton(QWidget* parent, const QString& title, const QString& tooltip) {
    auto* button = new QToolButton(parent);
    button->setText(title);
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// The window answers the player and the waveform editor from the editor text. Owned by the
// media pane; the window detaches it before the pane is torn down (detachMediaDelegates), so
// it never reaches into a pane that is half destroyed.
class MediaDelegates : public QObject, public MoviePlayerDelegate, public MQWaveFormViewDelegate {
public:
    // The QObject parent is the pane, so the pane deletes this object. The constructor registers
    // it as the delegate of both the player and the waveform view, so it must run after both
    // exist.
    MediaDelegates(MQMainWindowController& window, MQMediaPane& pane)
        : QObject(&pane), window_(window) {
        pane.player()->setDelegate(this);
        pane.waveFormView()->setDelegate(this);
    }
    // After normal playback, focus goes back to the editor so typing reaches the text. Playback
    // that repeats a subtitle leaves focus where it is.
    void moviePlayerDidPlay(bool isPlayRepeatSubtitle) override {
        if (!isPlayRepeatSubtitle) {
            window_.textView()->setFocus();
        }
    }
    // This goes through the window rather than the model, because the window also highlights the
    // line in the editor and posts the next line's text.
    SubtitleLinePtr moviePlayerDisplaySubtitleAtTime(double seconds) override {
        return window_.moviePlayerDisplaySubtitleAtTime(seconds);
    }

    // The waveform's range query is answered straight from the text model.
    SubtitleLineList subtitleForStartTime(double start, double end) override {
        return window_.subtitleTextModel().subtitleForStartTimeAndEndTime(start, end);
    }
    SubtitleLinePtr previousSubtitleLineForLine(const SubtitleLinePtr& line) override {
        return window_.subtitleTextModel().previousSubtitleLineForLine(line);
    }
    SubtitleLinePtr nextSubtitleLineForLine(const SubtitleLinePtr& line) override {
        return window_.subtitleTextModel().nextSubtitleLineForLine(line);
    }

private:
    // The window must outlive this object. That holds because mediaPane_ is the window's last
    // member, so the pane and this object are destroyed first.
    MQMainWindowController& window_;
};

// ---------------------------------------------------------------------------------------------
// Building

void MQMainWindowController::buildMediaPanes(QSplitter* moviePaneParent) {
    // The pane has no Qt parent; the unique_ptr owns it. Its player widget is reparented into the
    // splitter by addWidget.
    mediaPane_ = std::make_unique<MQMediaPane>(playerOptions(), nullptr);
    // This is not leaked: the pane is its parent. The constructor hooks it up as delegate, so the
    // result is not kept.
    new MediaDelegates(*this, *mediaPane_);
    MQMoviePlayerViewController* player = mediaPane_->player();
    player->setObjectName(QStringLiteral("moviePane"));
    player->setMinimumWidth(320);
    moviePaneParent->addWidget(player);
    // moviePane_ only aliases the player widget and does not own it.
    moviePane_ = player;
    // wireLoadedMovie runs again for every movie the pane reports as loaded, not just the first.
    connect(mediaPane_.get(), &MQMediaPane::movieLoaded, this,
            &MQMainWindowController::wireLoadedMovie);
}

// This does nothing when the panes were never built. Clearing both delegates stops the player and
// the waveform from calling back while the pane is being destroyed.
void MQMainWindowController::detachMediaDelegates() {
    if (mediaPane_) {
        mediaPane_->player()->setDelegate(nullptr);
        mediaPane_->waveFormView()->setDelegate(nullptr);
    }
}

QWidget* MQMainWindowController::buildWaveformPane(QWidget* parent) {
    auto* pane = new QWidget(parent);
    pane->setObjectName(QStringLiteral("waveformPane"));
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* buttons = new QWidget(pane);
    buttons->setObjectName(QStringLiteral("waveformButtons"));
    buttons->setStyleSheet(
        QStringLiteral("#waveformButtons { border-bottom: 1px solid rgb(224,224,224); }"));
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(4, 2, 4, 2);
    // The lambda captures `buttons` and `row` by reference, so it is only valid inside this
    // function. `this` is the connection context, so the clicks stop when the window goes.
    const auto add = [&](const QString& title, const QString& tooltip, auto command) {
        QToolButton* button = waveformButton(buttons, title, tooltip);
        connect(button, &QToolButton::clicked, this, command);
        row->addWidget(button);
        return button;
    };
    add(QStringLiteral("Rebuild"),
        QStringLiteral("Rebuild when there is problem with the waveform"),
        &MQMainWindowController::didPressRebuildWaveformButton);
    row->addSpacing(12);
    add(QStringLiteral("L"), QStringLiteral("Left channel"),
        &MQMainWindowController::didPressLeftChannelButton);
    add(QStringLiteral("R"), QStringLiteral("Right channel"),
        &MQMainWindowController::didPressRightChannelButton);
    add(QStringLiteral("L+R"), QStringLiteral("Both channels"),
        &MQMainWindowController::didPressLeftAndRightChannelButton);
    row->addSpacing(12);
    add(QStringLiteral("-"), QStringLiteral("Zoom out"),
        &MQMainWindowController::decreaseWaveFormSlider);
    // The slider is created between the "-" and "+" buttons, so it sits between them in the row.
    waveFormZoomSlider_ = new QSlider(Qt::Horizontal, buttons);
    waveFormZoomSlider_->setObjectName(QStringLiteral("waveFormZoomSlider"));
    waveFormZoomSlider_->setRange(1, kZoomSliderSteps);
    waveFormZoomSlider_->setFixedWidth(120);
    // The value is set before valueChanged is connected, so the stored zoom is not pushed to a
    // layer at build time.
    waveFormZoomSlider_->setValue(
        int(MQSetting::shareInstance().waveFormZoomRate() * kZoomSliderSteps + 0.5));
    connect(waveFormZoomSlider_, &QSlider::valueChanged, this, [this](int value) {
        // Before a movie is loaded there is no layer; the slider then only moves.
        if (WaveformLayer* layer = mediaPane_->waveformLayer()) {
            layer->setZoomRate(double(value) / kZoomSliderSteps);
            Q_EMIT layer->needsDisplay();
        }
    });
    row->addWidget(waveFormZoomSlider_);
    add(QStringLiteral("+"), QStringLiteral("Zoom in"),
        &MQMainWindowController::increaseWaveFormSlider);
    row->addSpacing(12);

    const QString dragSpeedTip =
        QStringLiteral("Video playing speed during drag-wavefrom-make-timecode");
    auto* dragLabel = new QLabel(QStringLiteral("Drag Speed"), buttons);
    dragLabel->setToolTip(dragSpeedTip);
    row->addWidget(dragLabel);
    auto* dragSpeeds = new QButtonGroup(buttons);
    dragSpeeds->setObjectName(QStringLiteral("dragSpeedControl"));
    for (int segment = 0; segment < kDragSpeeds; ++segment) {
        QToolButton* button =
            waveformButton(buttons, QStringLiteral("%1x").arg(segment + 1), dragSpeedTip);
        button->setCheckable(true);
        dragSpeeds->addButton(button, segment);
        row->addWidget(button);
    }
    // The stored rate is clamped to 1…3, so button(stored - 1) always exists. For example, 0
    // checks the 1x button and 7 checks the 3x button.
    const int stored = std::clamp(MQSetting::shareInstance().dragPlayRate(), 1, kDragSpeeds);
    dragSpeeds->button(stored - 1)->setChecked(true);
    // idClicked passes the button id, which is the 0-based segment, not the rate.
    connect(dragSpeeds, &QButtonGroup::idClicked, this,
            &MQMainWindowController::didChangeDragPlayRate);
    row->addStretch(1);
    layout->addWidget(buttons);

    MQWaveFormView* waveform = mediaPane_->waveFormView();
    // The view starts at the same rate as the checked button.
    waveform->setDragPlayRate(stored);
    layout->addWidget(waveform, 1);
    layout->addWidget(mediaPane_->progressIndicator());
    return pane;
}

// This is null until buildMediaPanes has run.
MoviePlayerControl* MQMainWindowController::moviePlayerControl() const {
    return mediaPane_ ? mediaPane_->player() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Loading and closing

void MQMainWindowController::loadMovie() {
    FilePanel panel;
    panel.title = QStringLiteral("Import Movie");
    panel.extensions = movieTypes();
    // An empty path means the panel was cancelled; nothing is opened.
    const QString path = PromptService::chooseFile(panel);
    if (!path.isEmpty()) {
        openMovie(path);
    }
}

void MQMainWindowController::openMovie(const QString& path) {
    // isFile is false both for a missing path and for a directory. Either way the project is left
    // untouched.
    if (!QFileInfo(path).isFile()) {
        PromptService::warning(QStringLiteral("Can not load movie file"));
        return;
    }
    // Opening a movie does not save the editor text: work that was unsaved stays unsaved, and
    // a saved project that changes its movie has changed.
    const bool keepsSaved = saved_ && path == project_.moviePath;
    // The path and the saved flag are assigned after clean(), so they are what stand once it has
    // run.
    clean();
    project_.moviePath = path;
    saved_ = keepsSaved;
    // The composition flags are cleared only when the pane accepts the movie.
    if (mediaPane_->openMovie(path)) {
        project_.needComposition = false;
        project_.onlyAssembleAudio = false;
    }
}

// The pane has wired the new waveform layer and started the extraction.
void MQMainWindowController::wireLoadedMovie() {
    // The frame-rate selector follows the rate of the newly loaded movie.
    syncFrameRateSelector();
    // The lines were parsed at the rate in force before the movie set its own.
    if (!subtitleTextModel().text().isEmpty()) {
        didPressRebuildWaveformButton();
    }

    // An unset or non-numeric value reads as 0, and any value of 0 or below does no seek.
    const double seek = qEnvironmentVariable("MARQUEE_SCREENSHOT_SEEK").toDouble();
    if (seek > 0) {
        // For screenshots: a still frame a little into the movie, its subtitle shown.
        MQMoviePlayerViewController* player = mediaPane_->player();
        // The single-shot connection drops after the first fileLoaded, so later loads do not jump
        // again. Using the player as context ties the connection to the player's lifetime.
        connect(
            player->mpvPlayer(), &MpvPlayer::fileLoaded, player,
            [this, player, seek] {
                player->gotoTime(seek);
                refreshSubtitleAtTime(seek);
            },
            Qt::SingleShotConnection);
    }
}

void MQMainWindowController::closeMovie() {
    // The pane stops its player and extraction first; only then is the path forgotten.
    mediaPane_->clean();
    project_.moviePath.clear();
}

// ---------------------------------------------------------------------------------------------
// The player's and the editor's questions

SubtitleLinePtr MQMainWindowController::moviePlayerDisplaySubtitleAtTime(double seconds) {
    // Seconds are turned into a MediaTime so the model can compare them against line times.
    const MediaTime time = MQTimeUtility::sharedInstance().getCMTimeWithTimeInteval(seconds);
    SubtitleLinePtr line = subtitleTextModel().getCurrentSubtitle(time);
    // This has a side effect: each call from the player moves the editor's highlight, which is
    // cleared when no line covers the time.
    editor().setHighlightSubtitle(line);
    const SubtitleLinePtr next = subtitleTextModel().getNextSubtitleLineAtTime(time);
    // An empty string is posted when there is no later line.
    NotificationCenter::defaultCenter().post(kSetNextSubtitleTextNotification,
                                             next ? next->text() : QString());
    return line;
}

void MQMainWindowController::refreshSubtitleAtTime(double seconds) {
    mediaPane_->player()->setCurrentDisplaySubtitleLine(moviePlayerDisplaySubtitleAtTime(seconds));
}

void MQMainWindowController::seekToSelectedTimeCode(const MediaTime& time) {
    // Scrolling is turned off on the layer, when there is one, before the player jumps.
    if (WaveformLayer* layer = mediaPane_->waveformLayer()) {
        layer->setIsScroll(false);
    }
    // The subtitle is refreshed right after the jump, so the overlay matches the new time without
    // waiting for playback.
    mediaPane_->player()->gotoTime(time.seconds());
    refreshSubtitleAtTime(time.seconds());
}

// ---------------------------------------------------------------------------------------------
// The buttons over the waveform

void MQMainWindowController::didPressRebuildWaveformButton() {
    // Every line is parsed afresh at the current rate and announced again, so the waveform
    // rebuilds its blocks and summary; the editor text, its undo history and the saved state
    // stay as they are.
    mediaPane_->waveFormView()->removeAllTextViewFromWaveForm();
    // Setting the model to its own text re-parses every line at the current frame rate.
    subtitleTextModel().setString(subtitleTextModel().text());
}

void MQMainWindowController::didPressLeftChannelButton() {
    if (WaveformLayer* layer = mediaPane_->waveformLayer()) {
        // The style numbers follow the buttons: 1 for left, 2 for right and 0 for both.
        layer->setDisplayStyle(1);
    }
}

void MQMainWindowController::didPressRightChannelButton() {
    if (WaveformLayer* layer = mediaPane_->waveformLayer()) {
        layer->setDisplayStyle(2);
    }
}

void MQMainWindowController::didPressLeftAndRightChannelButton() {
    if (WaveformLayer* layer = mediaPane_->waveformLayer()) {
        layer->setDisplayStyle(0);
    }
}

void MQMainWindowController::increaseWaveFormSlider() {
    // The slider clamps to 1…100, so at 100 nothing changes and valueChanged does not fire.
    waveFormZoomSlider_->setValue(waveFormZoomSlider_->value() + 1);
}

void MQMainWindowController::decreaseWaveFormSlider() {
    waveFormZoomSlider_->setValue(waveFormZoomSlider_->value() - 1);
}

void MQMainWindowController::increaseWaveFormYAxisZoomRate() {
    if (WaveformLayer* layer = mediaPane_->waveformLayer()) {
        // The layer is redrawn only when a layer exists; the y-axis zoom has no slider to keep in
        // step.
        layer->increaseWaveFormYAxisZoomRate();
        Q_EMIT layer->needsDisplay();
    }
}

void MQMainWindowController::decreaseWaveFormYAxisZoomRate() {
    if (WaveformLayer* layer = mediaPane_->waveformLayer()) {
        layer->decreaseWaveFormYAxisZoomRate();
        Q_EMIT layer->needsDisplay();
    }
}

void MQMainWindowController::didChangeDragPlayRate(int segment) {
    // Segment 0 becomes rate 1, and ids outside 0…2 are clamped into 1…3.
    const int rate = std::clamp(segment + 1, 1, kDragSpeeds);
    mediaPane_->waveFormView()->setDragPlayRate(rate);
    MQSetting& settings = MQSetting::shareInstance();
    settings.setDragPlayRate(rate);
    // The setting is saved at once, so the next build checks the same button.
    settings.save();
}
