/*
 * Hosts a movie player widget: an mpv-backed main player, an optional secondary player shown over
 * it at chosen times, transport buttons, a speed menu, a position slider and a subtitle overlay.
 * openMovie probes the file, refuses short or unplayable ones and starts a 30 Hz tick; close
 * undoes all of that and runs before each open. The tick drives the slider, the time label, the
 * waveform redraw, the overlay subtitle and the repeat of one subtitle line, which is shared under
 * repeatMutex_. Seeks, pauses and rate changes go to both players together, and an optional
 * delegate is told of plays, pauses and jumps.
 */
#include "media/views/MQMoviePlayerViewController.h"

#include "media/views/MpvPlayer.h"
#include "media/views/MpvVideoWidget.h"
#include "model/MQSetting.h"
#include "model/MQTimeUtility.h"
#include "model/NotificationNames.h"
#include "platform/NotificationCenter.h"
#include "platform/PromptService.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Movies of this length or shorter are refused, so a movie of exactly 10 s is refused too.
constexpr double kMinimumMovieSeconds = 10.0;
// Slider positions are hundredths of a second: a 90.5 s movie gets the range 0 to 9050.
constexpr int kSliderUnitsPerSecond = 100;

MediaTime mediaTimeOf(double seconds) {
    return MQTimeUtility::sharedInstance().getCMTimeWithTimeInteval(seconds);
}

} // namespace

bool MarqueeMoviePlayerItem::displaySecondaryMovieInTime(double seconds) const {
    // Ranges are half-open: at start the secondary movie is shown, at end it no longer is.
    for (const auto& [start, end] : secondaryMovieDiplayTime) {
        if (seconds >= start && seconds < end) {
            return true;
        }
    }
    return false;
}

void PlayDirectionDetector::update(double seconds) {
    const double change = seconds - lastMovieTime_;
    if (change > 0.5) {
        forward_ = true;
        lastMovieTime_ = seconds;
    } else if (change < -0.5) {
        forward_ = false;
        lastMovieTime_ = seconds;
    }
}

MQMoviePlayerViewController::MQMoviePlayerViewController(QWidget* parent)
    : MQMoviePlayerViewController(Options{}, parent) {}

MQMoviePlayerViewController::MQMoviePlayerViewController(const Options& options, QWidget* parent)
    : QWidget(parent), options_(options) {
    build(options);
    // About 33 ms, so the tick runs close to 30 times a second; the precise timer type keeps the
    // interval near that value.
    tick_.setInterval(1000 / 30);
    tick_.setTimerType(Qt::PreciseTimer);
    connect(&tick_, &QTimer::timeout, this, &MQMoviePlayerViewController::timeObserverTick);
    // Single-shot after one second: each pause restarts it and play stops it, so resetSyncWaveForm
    // runs only after a pause that lasts a full second.
    resetSyncTimer_.setSingleShot(true);
    resetSyncTimer_.setInterval(1000);
    connect(&resetSyncTimer_, &QTimer::timeout, this,
            &MQMoviePlayerViewController::resetSyncWaveForm);

    auto& center = NotificationCenter::defaultCenter();
    // The notification's object carries the fraction of the duration as a double.
    center.addObserver(kMoviePlayerGotoPercentageNotification, this, [this](const Notification& n) {
        didGotoTimeWithPercentage(n.object.toDouble());
    });
    center.addObserver(kHighlightSubtitleTextNotification, this, [this](const Notification& n) {
        highlightSubtitle(n.object.value<SubtitleLinePtr>());
    });
}

MQMoviePlayerViewController::~MQMoviePlayerViewController() {
    // Clearing the displayed line first removes this controller's observer from that line.
    setCurrentDisplaySubtitleLine(nullptr);
    // The video widgets free their render contexts before the cores are destroyed.
    delete video_;
    delete secondaryVideo_;
    video_ = secondaryVideo_ = nullptr;
}

void MQMoviePlayerViewController::build(const Options& options) {
    player_ = new MpvPlayer(options.renderVideo ? QStringLiteral("libmpv") : QStringLiteral("null"),
                            options.audioOutput, this);
    videoArea_ = new QWidget(this);
    videoArea_->setAutoFillBackground(true);
    QPalette black = videoArea_->palette();
    black.setColor(QPalette::Window, Qt::black);
    videoArea_->setPalette(black);
    auto* videoLayout = new QVBoxLayout(videoArea_);
    videoLayout->setContentsMargins(0, 0, 0, 0);
    if (options.renderVideo) {
        // Visible (black) from the start: mpv's video output needs the render context, made
        // when the widget is first shown, before a file is loaded.
        video_ = new MpvVideoWidget(player_, videoArea_);
        videoLayout->addWidget(video_);
    }

    subtitleLayer_ = new QLabel(videoArea_);
    QFont overlayFont(QStringLiteral("Helvetica"), 18, QFont::Bold);
    subtitleLayer_->setFont(overlayFont);
    subtitleLayer_->setAlignment(Qt::AlignCenter);
    subtitleLayer_->setWordWrap(true);
    subtitleLayer_->setStyleSheet(
        QStringLiteral("color: white; background-color: rgba(163, 163, 163, 77);"));
    subtitleLayer_->hide();

    auto makeNotice = [this](const QString& text) {
        auto* label = new QLabel(text, videoArea_);
        label->setStyleSheet(QStringLiteral("color: white;"));
        label->setAlignment(Qt::AlignCenter);
        label->hide();
        return label;
    };
    unplayableLabel_ = makeNotice(tr("This movie cannot be played"));
    noVideoLabel_ = makeNotice(tr("No video"));
    spinner_ = makeNotice(tr("Loading…"));

    auto makeButton = [this](QStyle::StandardPixmap icon, const QString& tip) {
        auto* button = new QToolButton(this);
        button->setIcon(style()->standardIcon(icon));
        button->setToolTip(tip);
        // Buttons start disabled and are enabled only when the player reports the file loaded.
        button->setEnabled(false);
        return button;
    };
    startButton_ = makeButton(QStyle::SP_MediaSkipBackward, QStringLiteral("Go to movie start"));
    rewindButton_ = makeButton(QStyle::SP_MediaSeekBackward, QStringLiteral("Backward(⌘+J)"));
    playButton_ = makeButton(QStyle::SP_MediaPlay, QStringLiteral("Play(⌘+K or Tab)"));
    forwardButton_ = makeButton(QStyle::SP_MediaSeekForward, QStringLiteral("Forward(⌘+L)"));
    endButton_ = makeButton(QStyle::SP_MediaSkipForward, QStringLiteral("Go to movie end"));
    connect(startButton_, &QToolButton::clicked, this, &MQMoviePlayerViewController::gotoStart);
    connect(rewindButton_, &QToolButton::clicked, this, &MQMoviePlayerViewController::rewind);
    connect(playButton_, &QToolButton::clicked, this,
            &MQMoviePlayerViewController::playPauseToggle);
    connect(forwardButton_, &QToolButton::clicked, this, &MQMoviePlayerViewController::fastForward);
    connect(endButton_, &QToolButton::clicked, this, &MQMoviePlayerViewController::gotoEnd);

    speedPopUp_ = new QComboBox(this);
    speedPopUp_->addItems(kSpeedTitles);
    speedPopUp_->setCurrentText(QStringLiteral("1.0x"));
    // textActivated fires only when the user picks an entry, not on the setCurrentText call above.
    connect(speedPopUp_, &QComboBox::textActivated, this,
            &MQMoviePlayerViewController::didChangeSpeedRate);

    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setRange(0, 0);
    // Only sliderMoved, a user drag, seeks; the tick's own setValue calls do not emit it, so they
    // do not seek back.
    connect(slider_, &QSlider::sliderMoved, this, &MQMoviePlayerViewController::didSliderAction);
    currentTimeLabel_ = new QLabel(QStringLiteral("00:00:00.00"), this);
    totalTimeLabel_ = new QLabel(QStringLiteral("00:00:00.00"), this);

    auto* controls = new QHBoxLayout;
    for (QWidget* w :
         std::initializer_list<QWidget*>{startButton_, rewindButton_, playButton_, forwardButton_,
                                         endButton_, speedPopUp_, currentTimeLabel_}) {
        controls->addWidget(w);
    }
    controls->addWidget(slider_, 1);
    controls->addWidget(totalTimeLabel_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(videoArea_, 1);
    layout->addLayout(controls);

    connect(player_, &MpvPlayer::pausedChanged, this, [this](bool paused) {
        playButton_->setIcon(
            style()->standardIcon(paused ? QStyle::SP_MediaPlay : QStyle::SP_MediaPause));
        Q_EMIT playStateChanged(!paused);
    });
    connect(player_, &MpvPlayer::fileLoaded, this, [this] {
        spinner_->hide();
        setControlsEnabled(true);
    });
    connect(player_, &MpvPlayer::loadFailed, this, [this] {
        spinner_->hide();
        setControlsEnabled(false);
    });
}

void MQMoviePlayerViewController::setControlsEnabled(bool enabled) {
    for (QToolButton* button :
         {playButton_, rewindButton_, forwardButton_, startButton_, endButton_}) {
        button->setEnabled(enabled);
    }
}

bool MQMoviePlayerViewController::openMovie(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        PromptService::warning(QStringLiteral("Can not load movie file"));
        return false;
    }
    // Closing first stops the tick and removes the repeat line and any secondary player left from
    // the previous movie.
    close();
    const MovieInfo info = probeMovie(path);
    // The length check applies only when the probe opened the file; a file that did not open goes
    // on to the unplayable notice below.
    if (info.opened && info.duration <= kMinimumMovieSeconds) {
        const QString application = QCoreApplication::applicationName().isEmpty()
                                        ? QStringLiteral("Marquee")
                                        : QCoreApplication::applicationName();
        PromptService::warning(
            QStringLiteral("%1 only support video/audio which duration is longer than 10 seconds")
                .arg(application));
        return false;
    }
    moviePath_ = path;
    movieInfo_ = info;
    // The notices are sized to the video area before one of them is shown.
    layoutOverlay();
    if (!info.opened || !player_->isValid()) {
        unplayableLabel_->show();
        return false;
    }
    if (!info.hasVideo && info.audioTracks.empty()) {
        noVideoLabel_->show();
        return false;
    }
    noVideoLabel_->setVisible(!info.hasVideo);
    // The spinner waits for fileLoaded only when there is video; an audio-only movie shows the
    // no-video notice instead.
    spinner_->setVisible(info.hasVideo);
    // The movie's own rate, so that editor frames match the movie's frames.
    MQTimeUtility::sharedInstance().setFPS(editorFrameRateForMovie(info));
    player_->loadFile(path);
    slider_->setRange(0, static_cast<int>(info.duration * kSliderUnitsPerSecond));
    totalTimeLabel_->setText(
        MQTimeUtility::sharedInstance().rawTimeStringFromCMTime(mediaTimeOf(info.duration)));
    shouldSyncWaveForm_ = false;
    tick_.start();
    Q_EMIT movieLoaded(path, info);
    return true;
}

void MQMoviePlayerViewController::setMarqueeMoviePlayerItem(const MarqueeMoviePlayerItem& item) {
    if (!openMovie(item.mainMovie)) {
        return;
    }
    compositeItem_ = item;
    if (item.secondaryMovie.isEmpty()) {
        return;
    }
    // The secondary player gets the null audio output, so only the main movie is heard; it starts
    // hidden and the tick shows it inside its display ranges.
    secondaryPlayer_ =
        new MpvPlayer(options_.renderVideo ? QStringLiteral("libmpv") : QStringLiteral("null"),
                      QStringLiteral("null"), this);
    if (options_.renderVideo) {
        secondaryVideo_ = new MpvVideoWidget(secondaryPlayer_, videoArea_);
        secondaryVideo_->setGeometry(videoArea_->rect());
        secondaryVideo_->hide();
    }
    secondaryPlayer_->loadFile(item.secondaryMovie);
}

void MQMoviePlayerViewController::close() {
    // pause is called only when something is playing, because it tells the delegate and posts the
    // pause notification.
    if (hasMovie() && isPlaying()) {
        pause();
    }
    tick_.stop();
    resetSyncTimer_.stop();
    {
        std::lock_guard lock(repeatMutex_);
        repeatSubtitle_.reset();
    }
    setCurrentDisplaySubtitleLine(nullptr);
    subtitleLayer_->hide();
    player_->stop();
    // Same order as in the destructor: the secondary video widget goes before its player.
    delete secondaryVideo_;
    secondaryVideo_ = nullptr;
    delete secondaryPlayer_;
    secondaryPlayer_ = nullptr;
    compositeItem_.reset();
    unplayableLabel_->hide();
    noVideoLabel_->hide();
    spinner_->hide();
    setControlsEnabled(false);
    currentTimeLabel_->setText(QStringLiteral("00:00:00.00"));
    totalTimeLabel_->setText(QStringLiteral("00:00:00.00"));
    waveformLayer_ = nullptr;
    direction_.reset();
    moviePath_.clear();
    movieInfo_ = MovieInfo{};
}

bool MQMoviePlayerViewController::hasMovie() const {
    return !moviePath_.isEmpty();
}

bool MQMoviePlayerViewController::isPlaying() const {
    return hasMovie() && !player_->isPaused();
}

double MQMoviePlayerViewController::currentTimeSeconds() const {
    return hasMovie() ? player_->timePosition() : 0;
}

MediaTime MQMoviePlayerViewController::currentTime() const {
    return hasMovie() ? mediaTimeOf(player_->timePosition()) : MediaTime::zero();
}

MediaTime MQMoviePlayerViewController::duration() const {
    return hasMovie() ? mediaTimeOf(movieInfo_.duration) : MediaTime::zero();
}

SubtitleLinePtr MQMoviePlayerViewController::repeatSubtitle() const {
    std::lock_guard lock(repeatMutex_);
    return repeatSubtitle_;
}

void MQMoviePlayerViewController::play() {
    if (!hasMovie() || isPlaying()) {
        return;
    }
    resetSyncTimer_.stop();
    // The delegate can refuse the start; the players then stay paused.
    if (delegate_ && !delegate_->moviePlayerShouldBeginPlay()) {
        shouldSyncWaveForm_ = false;
        return;
    }
    for (MpvPlayer* p : {player_, secondaryPlayer_}) {
        if (p) {
            p->setRate(currentPlayRate_);
            p->setPaused(false);
        }
    }
    shouldSyncWaveForm_ = false;
    // The delegate hears of a play only when it is not a repeat of one subtitle line.
    if (!repeatSubtitle() && delegate_) {
        delegate_->moviePlayerDidPlay(false);
    }
}

void MQMoviePlayerViewController::pause() {
    // The delegate is told and the notification posted even when nothing was playing, as when
    // gotoStart or gotoEnd is used.
    if (delegate_) {
        delegate_->moviePlayerShouldPause();
    }
    resetSyncTimer_.stop();
    for (MpvPlayer* p : {player_, secondaryPlayer_}) {
        if (p) {
            p->setPaused(true);
        }
    }
    resetSyncTimer_.start();
    NotificationCenter::defaultCenter().post(kMoviePlayerDidPauseNotification);
}

void MQMoviePlayerViewController::playPauseToggle() {
    // A play from the button is never a repeat, so the repeat line is cleared first and play then
    // tells the delegate of the play.
    if (!isPlaying()) {
        {
            std::lock_guard lock(repeatMutex_);
            repeatSubtitle_.reset();
        }
        play();
    } else {
        pause();
    }
}

void MQMoviePlayerViewController::stopRepeatPlaySubtitle() {
    // Holds the repeat lock across the pause; pause itself does not take this lock, so the call
    // does not block on it.
    std::lock_guard lock(repeatMutex_);
    pause();
    repeatSubtitle_.reset();
}

void MQMoviePlayerViewController::setCurrentPlayRate(double rate) {
    currentPlayRate_ = rate;
    // While paused only the stored rate changes; play applies it to both players.
    if (isPlaying()) {
        for (MpvPlayer* p : {player_, secondaryPlayer_}) {
            if (p) {
                p->setRate(rate);
            }
        }
    }
}

void MQMoviePlayerViewController::didChangeSpeedRate(const QString& title) {
    bool ok = false;
    // Drops the last character of a title such as "1.5x" and reads 1.5; a title that does not
    // parse, or that gives 0, is ignored.
    const double rate = title.left(title.size() - 1).toDouble(&ok);
    if (ok && rate != 0) {
        setCurrentPlayRate(rate);
    }
}

void MQMoviePlayerViewController::speedForward() {
    // Any rate below 2 jumps to 2, otherwise it rises by 2: 1 gives 2, 2 gives 4, 4 gives 6.
    setCurrentPlayRate(currentPlayRate_ < 2 ? 2 : currentPlayRate_ + 2);
}

void MQMoviePlayerViewController::speedBackward() {
    // The mirror of speedForward: any rate above -2 becomes -2, otherwise it falls by 2, so 1
    // gives -2 and -2 gives -4.
    setCurrentPlayRate(currentPlayRate_ > -2 ? -2 : currentPlayRate_ - 2);
}

void MQMoviePlayerViewController::seekPlayers(double seconds, bool exact) {
    for (MpvPlayer* p : {player_, secondaryPlayer_}) {
        if (p) {
            p->seek(seconds, exact);
        }
    }
}

void MQMoviePlayerViewController::fastForward() {
    if (!hasMovie()) {
        return;
    }
    pause();
    // The step is the per-key frame count from the settings, turned into seconds by the time
    // utility; the target is clamped to the movie's duration.
    const double step = MQTimeUtility::sharedInstance()
                            .getCMTimeWithFrame(MQSetting::shareInstance().forwardBackwardPerKey())
                            .seconds();
    // A step of a few frames only makes sense as an exact seek.
    seekPlayers(std::min(currentTimeSeconds() + step, movieInfo_.duration), true);
    updateTimeLabels();
}

void MQMoviePlayerViewController::rewind() {
    if (!hasMovie()) {
        return;
    }
    pause();
    const double step = MQTimeUtility::sharedInstance()
                            .getCMTimeWithFrame(MQSetting::shareInstance().forwardBackwardPerKey())
                            .seconds();
    const double now = currentTimeSeconds();
    // Clamped at 0: at 0.1 s with a 0.2 s step, the seek goes to the start.
    seekPlayers(now < step ? 0 : now - step, true);
    updateTimeLabels();
}

void MQMoviePlayerViewController::gotoStart() {
    pause();
    setCurrentTime(0);
}

void MQMoviePlayerViewController::gotoEnd() {
    pause();
    setCurrentTime(movieInfo_.duration);
}

// Unlike gotoTime, this also moves the slider and tells the delegate of the jump.
void MQMoviePlayerViewController::setCurrentTime(double seconds) {
    if (!hasMovie()) {
        return;
    }
    slider_->setValue(static_cast<int>(seconds * kSliderUnitsPerSecond));
    seekPlayers(seconds, true);
    updateTimeLabels();
    if (delegate_) {
        delegate_->moviePlayerDidGotoTime();
    }
}

// Seeks both players without moving the slider, which the next tick does, and without telling the
// delegate; the waveform pointer is reset only on request.
void MQMoviePlayerViewController::gotoTime(double seconds, bool needResetPointer) {
    if (!hasMovie()) {
        return;
    }
    seekPlayers(seconds, true);
    updateTimeLabels();
    if (needResetPointer && waveformLayer_) {
        waveformLayer_->resetPointer();
    }
}

void MQMoviePlayerViewController::jumptoTime(double seconds) {
    setCurrentTime(seconds);
}

void MQMoviePlayerViewController::didSliderAction() {
    // Playback, including any subtitle repeat, is stopped for the seek and resumed at the current
    // rate only if it was running; this seek passes exact as false.
    const bool wasPlaying = isPlaying();
    stopRepeatPlaySubtitle();
    seekPlayers(static_cast<double>(slider_->value()) / kSliderUnitsPerSecond, false);
    updateTimeLabels();
    if (delegate_) {
        delegate_->moviePlayerDidGotoTime();
    }
    if (wasPlaying) {
        for (MpvPlayer* p : {player_, secondaryPlayer_}) {
            if (p) {
                p->setRate(currentPlayRate_);
                p->setPaused(false);
            }
        }
    }
}

// Example: a fraction of 0.25 on a 120 s movie jumps to 30 s, with playback paused and any repeat
// ended.
void MQMoviePlayerViewController::didGotoTimeWithPercentage(double fraction) {
    if (!hasMovie()) {
        return;
    }
    if (isPlaying()) {
        pause();
    }
    stopRepeatPlaySubtitle();
    jumptoTime(movieInfo_.duration * fraction);
}

void MQMoviePlayerViewController::highlightSubtitle(const SubtitleLinePtr& line) {
    // Lines without a valid start time are ignored, and the waveform pointer is left where it is.
    if (line && line->isStartTimeValid()) {
        gotoTime(line->startTime(), false);
    }
}

void MQMoviePlayerViewController::playRepeatSubtitle(const SubtitleLinePtr& line, double speed) {
    if (!hasMovie() || !line) {
        return;
    }
    {
        std::lock_guard lock(repeatMutex_);
        repeatSubtitle_ = line;
    }
    // The repeat line is stored before the seek; from then on, the tick jumps back to its start
    // each time playback reaches its end time.
    gotoTime(line->startTime(), false);
    currentPlayRate_ = speed;
    // play returns at once when already playing, so the new speed is set on the main player here.
    if (isPlaying()) {
        player_->setRate(speed);
    }
    play();
}

double MQMoviePlayerViewController::volume() const {
    return player_->volume();
}

void MQMoviePlayerViewController::setVolume(double volume) {
    player_->setVolume(volume);
}

QString MQMoviePlayerViewController::currentPlayTimeString() const {
    return MQTimeUtility::sharedInstance().timeStringFromCMTime(currentTime());
}

void MQMoviePlayerViewController::updateTimeLabels() {
    currentTimeLabel_->setText(
        MQTimeUtility::sharedInstance().rawTimeStringFromCMTime(currentTime()));
}

void MQMoviePlayerViewController::timeObserverTick() {
    if (!hasMovie()) {
        return;
    }
    const double t = currentTimeSeconds();
    // The secondary video is shown only inside its display ranges.
    if (compositeItem_ && secondaryVideo_) {
        secondaryVideo_->setVisible(compositeItem_->displaySecondaryMovieInTime(t));
    }
    direction_.update(t);
    // While the user holds the slider, the tick leaves its position alone.
    if (!slider_->isSliderDown()) {
        slider_->setValue(static_cast<int>(t * kSliderUnitsPerSecond));
    }
    updateTimeLabels();
    if (waveformLayer_) {
        Q_EMIT waveformLayer_->needsDisplay();
    }
    if (delegate_) {
        // The delegate picks the line for this time; setting the same line again does nothing.
        setCurrentDisplaySubtitleLine(delegate_->moviePlayerDisplaySubtitleAtTime(t));
    }
    // The lock is released before the jump, because the jump calls out to the delegate, which then
    // runs without the repeat lock held.
    std::unique_lock lock(repeatMutex_);
    if (repeatSubtitle_ && repeatSubtitle_->endTime() <= t) {
        const double start = repeatSubtitle_->startTime();
        lock.unlock();
        jumptoTime(start);
    }
}

void MQMoviePlayerViewController::setCurrentDisplaySubtitleLine(const SubtitleLinePtr& line) {
    // Replacing the line moves the text observer from the old line to the new one.
    if (line == displayedLine_) {
        return;
    }
    if (displayedLine_ && displayedObserver_) {
        displayedLine_->removeObserver(displayedObserver_);
    }
    displayedLine_ = line;
    displayedObserver_ = 0;
    if (!line) {
        setSubtitleLayerText(QString());
        return;
    }
    // The guarded pointer makes the observer do nothing once this controller is gone, and only
    // text changes update the overlay.
    QPointer<MQMoviePlayerViewController> self(this);
    displayedObserver_ =
        line->addObserver([self](SubtitleLine& changed, SubtitleLine::Change what) {
            if (self && what == SubtitleLine::Change::Text) {
                self->setSubtitleLayerText(changed.text());
            }
        });
    setSubtitleLayerText(line->text());
}

void MQMoviePlayerViewController::setSubtitleLayerText(const QString& text) {
    QString shown = text;
    // Each U+23CE character in the stored text is shown as a line break, and an empty text hides
    // the overlay.
    shown.replace(QChar(0x23CE), QChar(u'\n'));
    subtitleLayer_->setText(shown);
    subtitleLayer_->setVisible(!shown.isEmpty());
    layoutOverlay();
}

QString MQMoviePlayerViewController::subtitleLayerText() const {
    return subtitleLayer_->text();
}

void MQMoviePlayerViewController::layoutOverlay() {
    // The overlay spans the area less 60 px on each side, is the wrapped text height plus 8 but at
    // least 45 px tall, and sits 30 px above the bottom. Example: an 800×450 area with text
    // measuring 22 px gives a 680×45 box at y = 375.
    const int width = std::max(0, videoArea_->width() - 120);
    const QFontMetrics metrics(subtitleLayer_->font());
    const QRect bounds = metrics.boundingRect(
        QRect(0, 0, width, 10000), Qt::AlignCenter | Qt::TextWordWrap, subtitleLayer_->text());
    const int height = std::max(45, bounds.height() + 8);
    subtitleLayer_->setGeometry(60, videoArea_->height() - 30 - height, width, height);
    subtitleLayer_->raise();
    // The notices and the secondary video fill the whole video area.
    for (QLabel* notice : {unplayableLabel_, noVideoLabel_, spinner_}) {
        notice->setGeometry(videoArea_->rect());
    }
    if (secondaryVideo_) {
        secondaryVideo_->setGeometry(videoArea_->rect());
    }
}

// The overlay children of the video area are placed by hand rather than by a layout, so each
// resize places them again.
void MQMoviePlayerViewController::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutOverlay();
}
