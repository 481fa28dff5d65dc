/*
 * Draws the subtitle waveform strip and keeps it in step with the subtitle editor and the movie
 * player. MQWaveFormView paints through a WaveformLayer, whose visible window sets pixelsPerSecond
 * and xOffset. It places one MQWaveFormTextView block for each valid line in that window,
 * recycling blocks through a pool. OverDifferenceSummaryView shows every valid line as a fraction
 * of the movie length and lets the user jump by clicking or dragging. NotificationCenter messages
 * in both directions carry added, deleted and retimed lines, hand-timing In and Out codes, and
 * text typed in the in-place QPlainTextEdit. Mouse handling covers drag-to-create on empty strip,
 * edge drags that push touching neighbours, and per-block loop and delete buttons.
 */
#include "media/views/MQWaveFormView.h"

#include "media/views/MQMoviePlayerViewController.h"
#include "model/MQSetting.h"
#include "model/MQTimeUtility.h"
#include "model/NotificationNames.h"
#include "platform/NotificationCenter.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QToolButton>

#include <algorithm>
#include <cmath>

// The block buttons' images live in this library's own resources: a static library's
// resources are only linked in when something asks for them.
static void initMediaResources() {
    // Q_INIT_RESOURCE may not be used inside a namespace, which is why this wrapper sits outside
    // the anonymous namespace below.
    Q_INIT_RESOURCE(media);
}

namespace {

// A flat 24×24 tool button with no frame or background, so it can sit over a block; it starts
// hidden and showPlayButton places and shows it.
QToolButton* makeBlockButton(QWidget* parent, const QIcon& icon, const QString& tip) {
    auto* button = new QToolButton(parent);
    button->setIcon(icon);
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    button->setToolTip(tip);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    button->hide();
    return button;
}

const QColor kBlockFill(255, 25, 25, 77); // red 1.0, green 0.1, blue 0.1 at 30%
const QColor kMarkerColor(4, 109, 255);
// Shortest subtitle an edge drag can leave; at 100 pixels per second that is 50 pixels of block.
constexpr double kMinimumSubtitleSeconds = 0.5;
// Gap kept from the neighbouring subtitle in getMinTimeValue and getMaxTimeValue, counted in
// frames; at 25 fps it is 10 / 25 = 0.4 s.
constexpr double kGuardFrames = 10;

// Every outgoing message in this file goes through the default NotificationCenter.
void post(const QString& name, const QVariant& object, const QVariantMap& info = {}) {
    NotificationCenter::defaultCenter().post(name, object, info);
}

// Wraps the shared pointer so that receivers can read it back with value<SubtitleLinePtr>(), as
// the observers in the MQWaveFormView constructor do.
QVariant lineObject(const SubtitleLinePtr& line) {
    return QVariant::fromValue(line);
}

} // namespace

// ---- MQWaveFormTextView

MQWaveFormTextView::MQWaveFormTextView(MQWaveFormView* owner, QWidget* parent)
    : QWidget(parent), owner_(owner) {
    // Tracking delivers mouseMoveEvent with no button held, which the edge cursor and
    // offerButtonsAt rely on.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
}

MQWaveFormTextView::~MQWaveFormTextView() {
    // Detaches this view's observer from its line before the view goes away.
    setSubtitleLine(nullptr);
}

// Swaps the observed line: the old observer is removed first, and a null line leaves the block
// detached, which is how pooled blocks are kept.
void MQWaveFormTextView::setSubtitleLine(const SubtitleLinePtr& line) {
    if (line_ && observer_) {
        line_->removeObserver(observer_);
    }
    observer_ = 0;
    line_ = line;
    if (!line_) {
        return;
    }
    // The callback may run after this block is deleted; the QPointer turns the queued call into a
    // no-op then.
    QPointer<MQWaveFormTextView> self(this);
    // Any change to the line, text or times, re-places and repaints the block on the next pass of
    // the event loop.
    observer_ = line_->addObserver([self](SubtitleLine&, SubtitleLine::Change) {
        // Placement never runs inside the change itself.
        QMetaObject::invokeMethod(
            qApp,
            [self] {
                if (self) {
                    self->calculateAndSetFrame();
                    self->update();
                }
            },
            Qt::QueuedConnection);
    });
}

// Maps the line's times onto the strip. Example: 100 px/s, xOffset 1000, start 12 s, end 14.5 s
// gives x = 1200 − 1000 = 200 and width 250. Skipped while dragging so the geometry set by dragTo
// is not overwritten.
void MQWaveFormTextView::calculateAndSetFrame() {
    if (!line_ || dragging_) {
        return;
    }
    const double pps = owner_->pixelsPerSecond();
    double end = line_->endTime();
    // A block still waiting for its Out code grows up to the current play position instead of the
    // line's end time.
    if (isPerformingEndTimeCode && owner_->player()) {
        end = owner_->player()->currentTimeSeconds();
    }
    const double x = pps * line_->startTime() - owner_->xOffset();
    // Clamped at zero: a growing block whose start lies after the play position has no width
    // rather than a negative one.
    const double width = std::max(0.0, pps * (end - line_->startTime()));
    // Blocks are centred vertically in the strip.
    const int y = (owner_->height() - kHeight) / 2;
    setGeometry(QRectF(x, y, width, kHeight).toRect());
}

void MQWaveFormTextView::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    update();
}

// The point is in waveform coordinates. A press within kEdgeWidth of the left or right side starts
// an edge drag and returns true; a press in the middle returns false, which the caller treats as a
// click.
bool MQWaveFormTextView::pressAt(const QPointF& point) {
    const double localX = point.x() - x();
    if (localX < kEdgeWidth) {
        beginEdgeDrag(point, true, false);
        return true;
    }
    if (localX >= width() - kEdgeWidth) {
        beginEdgeDrag(point, false, false);
        return true;
    }
    return false;
}

// Records the frame and times the drag is measured from. A drag handed over by a neighbour
// (fromSlide) gets no cursor, time label or start notification.
void MQWaveFormTextView::beginEdgeDrag(const QPointF& point, bool leftEdge, bool fromSlide) {
    dragging_ = true;
    draggingFromSlide_ = fromSlide;
    dragLeft_ = leftEdge;
    pressPoint_ = point;
    originalFrame_ = geometry();
    changedStartTime_ = line_->startTime();
    changedEndTime_ = line_->endTime();
    if (!fromSlide) {
        setCursor(Qt::SizeHorCursor);
        // The time label belongs to the waveform view, not the block, so it can sit above the
        // pointer outside the block: 100×20 pixels, centred 50 px left of the pointer and 30 px
        // above it.
        timeLabel_ = new QLabel(parentWidget());
        timeLabel_->setFont(QFont(QStringLiteral("Helvetica")));
        timeLabel_->setStyleSheet(QStringLiteral("background: white;"));
        timeLabel_->setText(MQTimeUtility::sharedInstance().timeStringFromTimeInterval(
            dragLeft_ ? changedStartTime_ : changedEndTime_));
        timeLabel_->setGeometry(static_cast<int>(point.x()) - 50, static_cast<int>(point.y()) - 30,
                                100, 20);
        timeLabel_->show();
        post(dragLeft_ ? MQWaveFormTextViewDidSelectStartTimeCodeNotification
                       : MQWaveFormTextViewDidSelectEndTimeCodeNotification,
             lineObject(line_));
    }
}

// Moves one edge by the pointer's distance from the press point; moves under 2 px are ignored, so
// a press with a small wobble changes nothing. Times are derived back from pixels: with 100 px/s,
// xOffset 1000, x0 200, w0 250 and dx 60, the right edge ends at 510 and the end time is (510 +
// 1000) / 100 = 15.1 s.
void MQWaveFormTextView::dragTo(const QPointF& point) {
    if (!dragging_) {
        return;
    }
    const double dx = point.x() - pressPoint_.x();
    if (std::fabs(dx) < 2) {
        return;
    }
    const double pps = owner_->pixelsPerSecond();
    const double offset = owner_->xOffset();
    const double x0 = originalFrame_.x();
    const double w0 = originalFrame_.width();
    double newTime = 0;
    if (!dragLeft_) {
        double right = x0 + w0 + dx;
        // The minimum length is applied first and the neighbour limit last, so when the two
        // conflict the limit from getMaxTimeValue wins.
        right = std::max(right, x0 + pps * kMinimumSubtitleSeconds);
        right = std::min(right, pps * owner_->getMaxTimeValue(this) - offset);
        setGeometry(QRectF(x0, originalFrame_.y(), right - x0, kHeight).toRect());
        changedEndTime_ = (right + offset) / pps;
        newTime = changedEndTime_;
    } else {
        double left = x0 + dx;
        // The left edge stops at the guard after the previous line's start and at least
        // kMinimumSubtitleSeconds before the fixed right edge; the width changes by the opposite
        // of the left edge's move.
        left = std::max(left, pps * owner_->getMinTimeValue(this) - offset);
        left = std::min(left, x0 + w0 - pps * kMinimumSubtitleSeconds);
        setGeometry(QRectF(left, originalFrame_.y(), w0 - (left - x0), kHeight).toRect());
        changedStartTime_ = (left + offset) / pps;
        newTime = changedStartTime_;
    }
    if (timeLabel_) {
        timeLabel_->setText(MQTimeUtility::sharedInstance().timeStringFromTimeInterval(newTime));
        timeLabel_->setGeometry(static_cast<int>(point.x()) - 50, static_cast<int>(point.y()) - 30,
                                100, 20);
    }
    // Lets the owner move the buttons and the in-place editor along with the block.
    owner_->didFrameUpdated(this);
    if (!draggingFromSlide_) {
        post(dragLeft_ ? MQWaveFormTextViewDidChangeStartTimeCodeNotification
                       : MQWaveFormTextViewDidChangeEndTimeCodeNotification,
             newTime);
        // Only a drag the user started pushes neighbours; a block moved by sliding does not pass
        // the push on, so a chain stops at the direct neighbour.
        if (dragLeft_) {
            owner_->mouseDidBeginDragLeftRect(this, point);
        } else {
            owner_->mouseDidBeginDragRightRect(this, point);
        }
    }
}

// The line keeps its old times for the whole drag and gets the new ones only here, which triggers
// the line observers of the block and the summary.
void MQWaveFormTextView::release() {
    if (!dragging_) {
        return;
    }
    dragging_ = false;
    line_->setStartTime(changedStartTime_);
    line_->setEndTime(changedEndTime_);
    delete timeLabel_;
    timeLabel_ = nullptr;
    unsetCursor();
    const bool fromSlide = draggingFromSlide_;
    draggingFromSlide_ = false;
    // Slid neighbours are released by the owner in mouseDidEndDragRect, so only the block the user
    // dragged reports the end.
    if (!fromSlide) {
        owner_->mouseDidEndDragRect(this);
    }
}

void MQWaveFormTextView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kBlockFill);
    painter.setPen(highlighted_ ? Qt::yellow : Qt::red);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (line_ && !owner_->isEditing(this)) { // the in-place editor shows the text then
        painter.setPen(Qt::white);
        painter.setFont(QFont(QStringLiteral("Helvetica"), 14));
        QString text = line_->text();
        // One marker character in the stored text stands for a line break and is drawn as one;
        // showEditTextView makes the same replacement.
        text.replace(QChar(0x23CE), QChar(u'\n'));
        painter.drawText(rect().adjusted(4, 4, -4, -4),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    }
}

void MQWaveFormTextView::mousePressEvent(QMouseEvent* event) {
    // Mapped to the parent because pressAt, dragTo and the stored frame all work in waveform
    // coordinates.
    const QPointF point = mapToParent(event->position());
    // A press that did not start an edge drag selects at once and becomes a click on release.
    clickPending_ = !pressAt(point);
    if (clickPending_) {
        owner_->didSelectMQWaveFormTextView(this);
    }
}

void MQWaveFormTextView::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) {
        dragTo(mapToParent(event->position()));
    } else if (!event->buttons()) {
        const double x = event->position().x();
        // The resize cursor appears over the same edge zones that pressAt treats as edges.
        setCursor(x < kEdgeWidth || x >= width() - kEdgeWidth ? Qt::SizeHorCursor
                                                              : Qt::ArrowCursor);
        offerButtonsAt(event->position().toPoint());
    }
}

void MQWaveFormTextView::offerButtonsAt(const QPoint& point) {
    // Buttons are offered only on blocks wider than both edge zones together, with the pointer in
    // the inner area and no waveform editing going on.
    const bool inside = width() > 2 * kEdgeWidth && innerArea(rect()).contains(point) &&
                        !owner_->isWaveFormEditing();
    if (inside && owner_->buttonsView() != this) {
        owner_->showPlayButton(this);
    } else if (!inside && owner_->buttonsView() == this) {
        owner_->hidePlayButton(this);
    }
}

void MQWaveFormTextView::mouseReleaseEvent(QMouseEvent*) {
    if (dragging_) {
        release();
    } else if (clickPending_) {
        // A plain click, with no edge drag, asks the text editor to highlight this line.
        post(kHighlightSubtitleTextNotification, lineObject(line_));
    }
    clickPending_ = false;
}

void MQWaveFormTextView::mouseDoubleClickEvent(QMouseEvent*) {
    owner_->showEditTextView(this);
}

// The pointer can enter a block without moving, for instance when the strip scrolls under it, so
// entering also offers the buttons.
void MQWaveFormTextView::enterEvent(QEnterEvent* event) {
    offerButtonsAt(event->position().toPoint());
}

void MQWaveFormTextView::leaveEvent(QEvent*) {
    owner_->pointerDidLeaveBlock(this);
}

// ---- OverDifferenceSummaryView

OverDifferenceSummaryView::OverDifferenceSummaryView(MQWaveFormView* owner)
    : QWidget(owner), owner_(owner) {}

// While the user holds the mouse on the summary, updates from scrolling or playing are ignored so
// they do not pull the window away from the pointer.
void OverDifferenceSummaryView::setWindow(double fromFraction, double widthFraction) {
    if (pressed_) {
        return;
    }
    windowFrom_ = fromFraction;
    windowWidth_ = widthFraction;
    update();
}

// Each pair is a start and end as fractions of the movie length.
void OverDifferenceSummaryView::setBlocks(std::vector<std::pair<double, double>> fractions) {
    blocks_ = std::move(fractions);
    update();
}

void OverDifferenceSummaryView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const double w = width();
    // Example: a block from 0.25 to 0.30 on a 400 px strip fills x 100 to 120.
    for (const auto& [from, to] : blocks_) {
        painter.fillRect(QRectF(from * w, 0, (to - from) * w, height()), kBlockFill);
    }
    painter.setPen(QPen(kMarkerColor, 1));
    // The frame of the visible window is at least one pixel wide, so it stays visible when zoomed
    // far out.
    painter.drawRect(
        QRectF(windowFrom_ * w, 0.5, std::max(1.0, windowWidth_ * w - 1), height() - 1));
}

// Centres the window on the clicked fraction, kept inside the strip. Example: window width 0.1 and
// a click at 0.02 gives 0.02 − 0.05 = −0.03, clamped to 0.
void OverDifferenceSummaryView::jumpTo(double x) {
    // At least 1 so a zero-width summary does not divide by zero.
    const double w = std::max(1, width());
    const double fraction = std::clamp(x / w, 0.0, 1.0);
    const double half = windowWidth_ / 2;
    windowFrom_ = std::clamp(fraction - half, 0.0, std::max(0.0, 1.0 - windowWidth_));
    update();
    owner_->summaryDidJump(fraction, true);
}

void OverDifferenceSummaryView::mousePressEvent(QMouseEvent* event) {
    pressed_ = true;
    const double x = event->position().x() / std::max(1, width());
    // A press inside the current window does not jump; moving while pressed jumps on every move.
    if (x < windowFrom_ || x > windowFrom_ + windowWidth_) {
        jumpTo(event->position().x());
    }
}

void OverDifferenceSummaryView::mouseMoveEvent(QMouseEvent* event) {
    if (pressed_) {
        jumpTo(event->position().x());
    }
}

void OverDifferenceSummaryView::mouseReleaseEvent(QMouseEvent*) {
    pressed_ = false;
    // Fraction −1 with pressed false only ends the waveform sync; no jump is posted.
    owner_->summaryDidJump(-1, false);
}

// ---- MQWaveFormView

MQWaveFormView::MQWaveFormView(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    // Room for a block, the summary strip and 20 pixels more.
    setMinimumHeight(MQWaveFormTextView::kHeight + OverDifferenceSummaryView::kHeight + 20);
    // The drag play rate is read once here; later changes to the setting do not reach this view.
    dragPlayRate_ = MQSetting::shareInstance().dragPlayRate();
    overView_ = new OverDifferenceSummaryView(this);
    nextLabel_ = new QLabel(this);
    nextLabel_->setFont(QFont(QStringLiteral("Helvetica"), 14));
    nextLabel_->setStyleSheet(
        QStringLiteral("color: black; background-color: rgba(255, 255, 255, 179);"));
    nextLabel_->setAlignment(Qt::AlignCenter);
    nextLabel_->hide();
    editor_ = new QPlainTextEdit(this);
    editor_->setObjectName(QStringLiteral("waveformTextEditor"));
    editor_->setFont(QFont(QStringLiteral("Helvetica"), 14));
    // The block's look, a little darker so that the text being typed stands out; the waveform
    // stays visible beneath it.
    editor_->setStyleSheet(QStringLiteral(
        "#waveformTextEditor { color: white; background-color: rgba(200, 20, 20, 140);"
        " border: 1px solid yellow; }"));
    editor_->setFrameShape(QFrame::NoFrame);
    // The filter catches Escape and Tab before the editor uses them.
    editor_->installEventFilter(this);
    editor_->hide();
    // The 300 ms single shot debounces typing: each keystroke restarts it, so the text goes to the
    // editor once typing pauses.
    editTimer_.setSingleShot(true);
    editTimer_.setInterval(300);
    // Input-method composition is not part of the document: it changes the text on commit.
    connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
        if (editingView_) {
            editTimer_.start();
        }
    });
    connect(&editTimer_, &QTimer::timeout, this, &MQWaveFormView::refreshSubtitleTextViewText);
    // Line changes restart this one-second timer, so a burst of edits redraws the summary once.
    summaryTimer_.setSingleShot(true);
    summaryTimer_.setInterval(1000);
    connect(&summaryTimer_, &QTimer::timeout, this, &MQWaveFormView::refreshSummary);
    // Delay after a touchpad scroll ends before the strip follows the play position again.
    scrollEndTimer_.setSingleShot(true);
    scrollEndTimer_.setInterval(100);
    connect(&scrollEndTimer_, &QTimer::timeout, this, [this] {
        if (layer_) {
            layer_->setIsScroll(false);
        }
    });

    // The resources must be registered before the icons below are loaded from them.
    initMediaResources();
    playIcon_ = QIcon(QStringLiteral(":/marquee/media/play_white.svg"));
    pauseIcon_ = QIcon(QStringLiteral(":/marquee/media/pause_white.svg"));
    playButton_ = makeBlockButton(this, playIcon_, QStringLiteral("Play this subtitle in a loop"));
    playButton_->setObjectName(QStringLiteral("blockPlayButton"));
    playButton_->installEventFilter(this);
    connect(playButton_, &QToolButton::clicked, this, &MQWaveFormView::didPressRepeatPlayShortCut);
    deleteButton_ = makeBlockButton(this, QIcon(QStringLiteral(":/marquee/media/delete_white.svg")),
                                    QStringLiteral("Delete this subtitle"));
    deleteButton_->setObjectName(QStringLiteral("blockDeleteButton"));
    deleteButton_->installEventFilter(this);
    // Order matters: closing the editor first flushes pending typed text while the line still
    // exists, the loop is stopped if it was playing this line, the editor text is told of the
    // deletion, and only then is the block returned to the pool.
    connect(deleteButton_, &QToolButton::clicked, this, [this] {
        MQWaveFormTextView* view = buttonsView_;
        if (!view) {
            return;
        }
        hideEditTextView();
        if (player_ && player_->repeatSubtitle() == view->subtitleLine()) {
            player_->stopRepeatPlaySubtitle();
        }
        post(kDeleteSubtitleLineFromTextViewNotification, lineObject(view->subtitleLine()));
        hidePlayButton(view);
        removeTextViewFromWaveForm(view);
    });

    auto& center = NotificationCenter::defaultCenter();
    // The line comes as the notification's object, its position in the document as userInfo
    // "index".
    center.addObserver(kAddSubtitleLineToWaveFormNotification, this, [this](const Notification& n) {
        addSubtitleAtIndex(n.object.value<SubtitleLinePtr>(),
                           n.userInfo.value(QStringLiteral("index")).toInt());
    });
    center.addObserver(kDeleteSubtitleLineFromWaveFormNotification, this,
                       [this](const Notification& n) {
                           deleteSubtitleAtIndex(n.object.value<SubtitleLinePtr>(),
                                                 n.userInfo.value(QStringLiteral("index")).toInt());
                       });
    // The growing block is kept out of textLayers_, so scrolling does not remove it and edge drags
    // do not slide it.
    center.addObserver(kHasInsertStartTimeCodeNotification, this, [this](const Notification& n) {
        const auto line = n.object.value<SubtitleLinePtr>();
        if (!line) {
            return;
        }
        dropGrowingBlock(); // an In code that never got its Out code
        calculatingEndTimeView_ = new MQWaveFormTextView(this, this);
        calculatingEndTimeView_->setSubtitleLine(line);
        calculatingEndTimeView_->isPerformingEndTimeCode = true;
        calculatingEndTimeView_->calculateAndSetFrame();
        calculatingEndTimeView_->show();
    });
    // The block now has both codes; it joins textLayers_ by start time, after any block with an
    // equal start, which keeps the list sorted.
    center.addObserver(kHasInsertEndTimeCodeNotification, this, [this](const Notification&) {
        if (!calculatingEndTimeView_) {
            return;
        }
        MQWaveFormTextView* view = calculatingEndTimeView_;
        calculatingEndTimeView_ = nullptr;
        view->isPerformingEndTimeCode = false;
        auto position = std::upper_bound(textLayers_.begin(), textLayers_.end(), view,
                                         [](MQWaveFormTextView* a, MQWaveFormTextView* b) {
                                             return a->subtitleLine()->startTime() <
                                                    b->subtitleLine()->startTime();
                                         });
        textLayers_.insert(position, view);
        view->calculateAndSetFrame();
    });
    center.addObserver(kSetNextSubtitleTextNotification, this,
                       [this](const Notification& n) { setNextSubtitleText(n.object.toString()); });
}

// Blocks are children of this widget; only the observers on summary lines need removing by hand.
MQWaveFormView::~MQWaveFormView() {
    for (const SummaryLine& entry : summaryLines_) {
        entry.line->removeObserver(entry.observer);
    }
}

// The old layer is disconnected and loses its delegate so it can no longer call back into this
// view.
void MQWaveFormView::setWaveFormLayer(WaveformLayer* layer) {
    if (layer_) {
        disconnect(layer_, nullptr, this, nullptr);
        layer_->setDelegate(nullptr);
    }
    layer_ = layer;
    if (layer_) {
        layer_->setDelegate(this);
        layer_->setBoundsSize(width(), height());
        // Repaints whenever the layer reports a change.
        connect(layer_, &WaveformLayer::needsDisplay, this, qOverload<>(&QWidget::update));
    }
    update();
}

// The strip's zoom: one pixel per waveform sample, or the envelope rate before any layer is set.
double MQWaveFormView::pixelsPerSecond() const {
    return layer_ ? layer_->getSampleRate() : WaveformAudioDataStore::kEnvelopeRate;
}

// Left edge of the visible part, in pixels from the movie's start.
double MQWaveFormView::xOffset() const {
    return layer_ ? layer_->mCurrentDrawRect().x() : 0;
}

// Example: xOffset 1500 at 100 px/s shows from 15 s; with an 800 px wide view
// getCurrentViewEndTime gives 23 s.
double MQWaveFormView::getCurrentViewStartTime() const {
    return xOffset() / pixelsPerSecond();
}

double MQWaveFormView::getCurrentViewEndTime() const {
    return getCurrentViewStartTime() + width() / pixelsPerSecond();
}

// Zero with no movie, which makes getTotalWidth zero, skips the summary window update and leaves
// the summary without blocks.
double MQWaveFormView::movieDuration() const {
    return player_ && player_->hasMovie() ? player_->duration().seconds() : 0;
}

double MQWaveFormView::getTotalWidth() const {
    return movieDuration() * pixelsPerSecond();
}

bool MQWaveFormView::hasWaveformData() const {
    return layer_ && !layer_->getDataStoreArray().empty();
}

void MQWaveFormView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!layer_) {
        painter.fillRect(rect(), WaveformLayer::kBackgroundColor);
        return;
    }
    layer_->draw(painter);
}

// Example: xOffset 1000 with an old width of 800 and a new width of 600 gives 1000 + 400 − 300 =
// 1100, keeping the centre at 1400; the result never goes below 0.
void MQWaveFormView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The visible window keeps its centre.
    const double origin = std::max(0.0, xOffset() + lastWidth_ / 2 - width() / 2.0);
    lastWidth_ = width();
    overView_->setGeometry(0, height() - OverDifferenceSummaryView::kHeight, width(),
                           OverDifferenceSummaryView::kHeight);
    if (layer_) {
        layer_->setBoundsSize(width(), height());
        layer_->setNewOriginX(origin);
    }
    arrangeTextLayerPosition();
}

// ---- visible blocks

MQWaveFormTextView* MQWaveFormView::createWaveFormTextView(const SubtitleLinePtr& line) {
    // Blocks come from the pool when there is one; new ones are created only when it is empty.
    MQWaveFormTextView* view = nullptr;
    if (!reuseTextLayers_.empty()) {
        view = reuseTextLayers_.back();
        reuseTextLayers_.pop_back();
    } else {
        view = new MQWaveFormTextView(this, this);
    }
    view->setSubtitleLine(line);
    // A pooled block may still carry flags and highlight from its last line.
    view->isDraggingToCreate = false;
    view->isPerformingEndTimeCode = false;
    view->setHighlighted(false);
    // Inserted after every block that starts before the new line's end. Example: blocks starting
    // at 1, 5 and 9 s and a line from 6 to 8 s gives position 2.
    size_t position = 0;
    while (position < textLayers_.size() &&
           textLayers_[position]->subtitleLine()->startTime() < line->endTime()) {
        ++position;
    }
    textLayers_.insert(textLayers_.begin() + static_cast<long>(position), view);
    view->calculateAndSetFrame();
    view->show();
    // Keep the next-text label and the summary above the new block.
    nextLabel_->raise();
    overView_->raise();
    return view;
}

// Clears every reference to the block, then hides it, detaches its line and pools it; blocks are
// never deleted here. Unknown views are ignored.
void MQWaveFormView::removeTextViewFromWaveForm(MQWaveFormTextView* view) {
    auto found = std::find(textLayers_.begin(), textLayers_.end(), view);
    if (found == textLayers_.end()) {
        return;
    }
    textLayers_.erase(found);
    if (highlightView_ == view) {
        highlightView_ = nullptr;
    }
    if (editingView_ == view) {
        hideEditTextView();
    }
    if (buttonsView_ == view) {
        hidePlayButton(view);
    }
    view->hide();
    view->setSubtitleLine(nullptr);
    reuseTextLayers_.push_back(view);
}

// Removing from the back leaves the rest of the vector in place on each step.
void MQWaveFormView::removeAllTextViewFromWaveForm() {
    while (!textLayers_.empty()) {
        removeTextViewFromWaveForm(textLayers_.back());
    }
}

// Rebuilds the visible blocks through addSubtitleAtIndex, using each line's position as its index.
void MQWaveFormView::setSubtitleLines(const SubtitleLineList& lines) {
    removeAllTextViewFromWaveForm();
    for (size_t i = 0; i < lines.size(); ++i) {
        addSubtitleAtIndex(lines[i], static_cast<int>(i));
    }
}

// Called when the visible window moves; the argument is unused and xOffset is read instead. Blocks
// and the lines in view are matched by equal start and end times, not by pointer.
void MQWaveFormView::setNewOriginX(double) {
    if (delegate_) {
        const SubtitleLineList lines =
            delegate_->subtitleForStartTime(getCurrentViewStartTime(), getCurrentViewEndTime());
        std::vector<bool> covered(lines.size(), false);
        // Iterates a copy because removeTextViewFromWaveForm erases from textLayers_.
        for (MQWaveFormTextView* view : std::vector<MQWaveFormTextView*>(textLayers_)) {
            bool matched = false;
            for (size_t i = 0; i < lines.size(); ++i) {
                if (lines[i]->startTime() == view->subtitleLine()->startTime() &&
                    lines[i]->endTime() == view->subtitleLine()->endTime()) {
                    covered[i] = true;
                    matched = true;
                }
            }
            // The growing block and a block under an edge drag stay even when they no longer match
            // a line in view.
            if (!matched && view != calculatingEndTimeView_ && !view->isDragging()) {
                removeTextViewFromWaveForm(view);
            }
        }
        for (size_t i = 0; i < lines.size(); ++i) {
            // Lines in view that have no block get one, if valid.
            if (!covered[i] && lines[i]->isValid()) {
                createWaveFormTextView(lines[i]);
            }
        }
    }
    arrangeTextLayerPosition();
    // Pixels the strip moved since the last call, positive when it moved right through the movie.
    const double moved = xOffset() - lastOriginX_;
    lastOriginX_ = xOffset();
    if (creationView_ && createdLine_ && moved != 0) {
        // The strip paged under a drag-to-create: the press point moves with the strip and the
        // new subtitle grows by the distance paged.
        mouseDownX_ -= moved;
        // Example: paged 800 px at 100 px/s: the press point moves 800 px left, the end time grows
        // by 8 s and the block by 800 px.
        createdLine_->setEndTime(createdLine_->endTime() + moved / pixelsPerSecond());
        QRect frame = creationView_->geometry();
        frame.moveLeft(static_cast<int>(mouseDownX_));
        frame.setWidth(frame.width() + static_cast<int>(moved));
        creationView_->setGeometry(frame);
    }
}

void MQWaveFormView::arrangeTextLayerPosition() {
    for (MQWaveFormTextView* view : textLayers_) {
        view->calculateAndSetFrame();
    }
    if (calculatingEndTimeView_) {
        calculatingEndTimeView_->calculateAndSetFrame();
    }
    // Example: total 12000 px, xOffset 3000, width 800 gives a window from 0.25 with width about
    // 0.067.
    const double total = getTotalWidth();
    if (total > 0) {
        overView_->setWindow(xOffset() / total, width() / total);
    }
    // The buttons and the editor follow their block's new frame.
    if (buttonsView_) {
        showPlayButton(buttonsView_);
    }
    if (editingView_) {
        didFrameUpdated(editingView_);
    }
}

void MQWaveFormView::didFrameUpdated(MQWaveFormTextView* view) {
    if (view == buttonsView_) {
        showPlayButton(view);
    }
    if (view == editingView_) {
        // Inside the edge zones, so that the edges can still be dragged while editing.
        const int edge = MQWaveFormTextView::kEdgeWidth;
        // The editor sits inside the block, kEdgeWidth in from each side.
        editor_->setGeometry(view->geometry().adjusted(edge, 0, -edge, 0));
    }
}

// A new zoom moves every time on the strip, so blocks are matched and placed again.
void MQWaveFormView::waveFormLayerDidChangeZoomRate() {
    setNewOriginX(xOffset());
}

// x is the play position in view coordinates; it is probed at mid-height. The highlighted block
// loses its highlight, and its editor, once the position leaves it, unless that block is the one
// looping.
void MQWaveFormView::waveFormLayerDidDrawPointer(double x) {
    if (!nextLabel_->text().isEmpty()) {
        nextLabel_->move(static_cast<int>(x), kNextLabelTop);
    }
    const QPoint probe(static_cast<int>(x), height() / 2);
    if (highlightView_ && !highlightView_->geometry().contains(probe)) {
        if (!(player_ && player_->repeatSubtitle() == highlightView_->subtitleLine())) {
            highlightView_->setHighlighted(false);
            if (editingView_ == highlightView_) {
                hideEditTextView();
            }
            highlightView_ = nullptr;
        }
    }
    if (!highlightView_) {
        for (MQWaveFormTextView* view : textLayers_) {
            // Widened one pixel to the left so a position exactly at a block's start still finds
            // it.
            if (view->geometry().adjusted(-1, 0, 0, 0).contains(probe)) {
                highlightView_ = view;
                view->setHighlighted(true);
                break;
            }
        }
    }
    if (calculatingEndTimeView_) {
        calculatingEndTimeView_->calculateAndSetFrame();
    }
    // While a subtitle is being drawn out, its loop stops once the play position passes the
    // block's right edge.
    if (creationView_ && player_ && x > creationView_->geometry().right()) {
        player_->stopRepeatPlaySubtitle();
    }
}

void MQWaveFormView::setNextSubtitleText(const QString& text) {
    if (text == nextLabel_->text()) {
        return; // the same text arrives on every tick of the player
    }
    nextLabel_->setText(text);
    // The label is 20 px wider than the single-line text and kNextLabelPadding taller.
    const QSize bounds = nextLabel_->fontMetrics().size(Qt::TextSingleLine, text);
    nextLabel_->resize(bounds + QSize(20, kNextLabelPadding));
    nextLabel_->setVisible(!text.isEmpty());
}

// ---- document changes

void MQWaveFormView::addSubtitleAtIndex(const SubtitleLinePtr& line, int index) {
    // A null line adds nothing, neither a block nor a summary entry.
    if (!line) {
        return;
    }
    MQWaveFormTextView* view = nullptr;
    // A block is made only if the line is valid and starts inside the visible window; the summary
    // entry is made in every case.
    if (line->isValid() && line->startTime() >= getCurrentViewStartTime() &&
        line->startTime() <= getCurrentViewEndTime()) {
        view = createWaveFormTextView(line);
    }
    // The validity flag is shared so the queued callback can update it in place; the callback
    // holds it weakly, so once the entry is erased a pending call does nothing.
    SummaryLine entry{line, 0, std::make_shared<bool>(line->isValid())};
    QPointer<MQWaveFormView> self(this);
    entry.observer = line->addObserver(
        [self, weakLine = std::weak_ptr<SubtitleLine>(line),
         wasValid = std::weak_ptr<bool>(entry.wasValid)](SubtitleLine&, SubtitleLine::Change what) {
            // Text changes are ignored here: only times change placement and the summary.
            if (!self || what == SubtitleLine::Change::Text) {
                return;
            }
            // Looked at once the change is over: the editor sets a line's times one by one.
            QMetaObject::invokeMethod(
                self,
                [self, weakLine, wasValid] {
                    const SubtitleLinePtr line = weakLine.lock();
                    const std::shared_ptr<bool> valid = wasValid.lock();
                    if (self && line && valid) {
                        self->summaryLineTimesChanged(line, *valid);
                    }
                },
                Qt::QueuedConnection);
        });
    // The index is clamped, so a negative one inserts at the front and a too-large one appends.
    summaryLines_.insert(summaryLines_.begin() +
                             std::clamp<long>(index, 0, static_cast<long>(summaryLines_.size())),
                         std::move(entry));
    summaryTimer_.start();
    nextLabel_->raise();
    // The line just drawn out by drag-to-create comes back from the editor as this line,
    // recognised by its text, which starts empty. It is then looped, and opened for typing if
    // still empty.
    if (view && needPlayAfterCreate_ && createdLine_ && line->text() == createdLine_->text()) {
        needPlayAfterCreate_ = false;
        createdLine_.reset();
        buttonsView_ = view;
        if (player_) {
            player_->playRepeatSubtitle(line);
        }
        if (line->text().isEmpty()) {
            showEditTextView(view);
        }
    }
}

void MQWaveFormView::deleteSubtitleAtIndex(const SubtitleLinePtr& line, int index) {
    // Blocks are matched by equal start and end times, and every match is removed.
    if (line) {
        const auto sameTimes = [&](MQWaveFormTextView* view) {
            return view->subtitleLine()->startTime() == line->startTime() &&
                   view->subtitleLine()->endTime() == line->endTime();
        };
        for (MQWaveFormTextView* view : std::vector<MQWaveFormTextView*>(textLayers_)) {
            if (sameTimes(view)) {
                removeTextViewFromWaveForm(view);
            }
        }
        // The block growing with hand timing goes with its line: when the editor rewrites the
        // line (an Out code typed at the very end of the text), the new line brings its own.
        if (calculatingEndTimeView_ && sameTimes(calculatingEndTimeView_)) {
            dropGrowingBlock();
        }
    }
    // The summary entry is removed by index alone, whatever line it holds; an index out of range
    // leaves the summary as it is.
    if (index >= 0 && index < static_cast<int>(summaryLines_.size())) {
        summaryLines_[index].line->removeObserver(summaryLines_[index].observer);
        summaryLines_.erase(summaryLines_.begin() + index);
        summaryTimer_.start();
    }
}

// Unlike the matches by times elsewhere, this one compares line pointers.
MQWaveFormTextView* MQWaveFormView::blockForLine(const SubtitleLinePtr& line) const {
    const auto found =
        std::find_if(textLayers_.begin(), textLayers_.end(),
                     [&](MQWaveFormTextView* view) { return view->subtitleLine() == line; });
    return found == textLayers_.end() ? nullptr : *found;
}

void MQWaveFormView::dropGrowingBlock() {
    if (calculatingEndTimeView_) {
        calculatingEndTimeView_->hide();
        // deleteLater, since this can run from the block's own line observer.
        calculatingEndTimeView_->deleteLater();
        calculatingEndTimeView_ = nullptr;
    }
}

// wasValid points into the summary entry's shared flag and is updated at the end, so the next call
// compares against this state.
void MQWaveFormView::summaryLineTimesChanged(const SubtitleLinePtr& line, bool& wasValid) {
    if (calculatingEndTimeView_ && calculatingEndTimeView_->subtitleLine() == line &&
        !line->isStartTimeValid()) {
        dropGrowingBlock(); // its In code was taken out while it grew
    }
    const bool valid = line->isValid();
    if (valid && !wasValid) {
        didSubtitleBecomeValid(line);
    } else if (!valid && wasValid) {
        // Its codes were removed in the editor: no longer a subtitle on the strip.
        MQWaveFormTextView* view = blockForLine(line);
        if (view && !view->isDragging()) {
            removeTextViewFromWaveForm(view);
        }
    }
    wasValid = valid;
    summaryTimer_.start();
}

void MQWaveFormView::didSubtitleBecomeValid(const SubtitleLinePtr& line) {
    // The growing block already shows this line.
    if (calculatingEndTimeView_ && calculatingEndTimeView_->subtitleLine() == line) {
        return;
    }
    if (MQWaveFormTextView* view = blockForLine(line)) {
        view->calculateAndSetFrame();
        return;
    }
    // Overlap with the visible window, looser than the start-in-window test in addSubtitleAtIndex,
    // so a line that became valid while reaching into view also shows.
    if (line->startTime() <= getCurrentViewEndTime() &&
        line->endTime() >= getCurrentViewStartTime()) {
        createWaveFormTextView(line);
    }
}

void MQWaveFormView::refreshSummary() {
    const double duration = movieDuration();
    std::vector<std::pair<double, double>> blocks;
    if (duration > 0) {
        for (const SummaryLine& entry : summaryLines_) {
            if (entry.line->isValid()) {
                // Example: a line from 30 to 45 s in a 300 s movie gives the pair 0.1, 0.15.
                blocks.emplace_back(entry.line->startTime() / duration,
                                    entry.line->endTime() / duration);
            }
        }
    }
    overView_->setBlocks(std::move(blocks));
}

// A press or move on the summary makes the waveform follow the player while the movie seeks to the
// fraction; the release ends that following.
void MQWaveFormView::summaryDidJump(double fraction, bool pressed) {
    if (!pressed) {
        if (player_) {
            player_->setShouldSyncWaveForm(false);
        }
        return;
    }
    if (layer_) {
        layer_->setIsScroll(false);
    }
    if (player_) {
        player_->setShouldSyncWaveForm(true);
    }
    post(kMoviePlayerGotoPercentageNotification, fraction);
}

// ---- edge limits and sliding

double MQWaveFormView::getMinTimeValue(MQWaveFormTextView* view) const {
    // The lower limit for a left edge is the previous line's start plus the guard. Example at 25
    // fps: previous start 10 s gives 10.4 s. With no previous line, or one without a valid start,
    // it is 0.
    const double guard = kGuardFrames / MQTimeUtility::sharedInstance().getFPS();
    const SubtitleLinePtr previous =
        delegate_ ? delegate_->previousSubtitleLineForLine(view->subtitleLine()) : nullptr;
    if (previous && previous->isStartTimeValid()) {
        return std::max(0.0, previous->startTime() + guard);
    }
    return 0;
}

double MQWaveFormView::getMaxTimeValue(MQWaveFormTextView* view) const {
    // The upper limit for a right edge is the next line's end minus the guard; with no such line,
    // the movie's length, which is 0 without a movie.
    const double guard = kGuardFrames / MQTimeUtility::sharedInstance().getFPS();
    const SubtitleLinePtr next =
        delegate_ ? delegate_->nextSubtitleLineForLine(view->subtitleLine()) : nullptr;
    if (next && next->isStartTimeValid()) {
        return next->endTime() - guard;
    }
    return movieDuration();
}

// A touching neighbour starts or continues a slide from the same pointer; once it no longer
// touches, a slide is released, writing its times into its line.
void MQWaveFormView::slideNeighbour(MQWaveFormTextView* neighbour, bool leftEdge, bool touching,
                                    const QPointF& point) {
    if (touching) {
        if (!neighbour->isDragging()) {
            neighbour->beginEdgeDrag(point, leftEdge, true);
        } else {
            neighbour->dragTo(point);
        }
    } else if (neighbour->isDragging() && neighbour->isDraggingFromSlide()) {
        neighbour->release();
    }
}

// Restarts the loop only when it is not already playing this line at the drag rate, so each drag
// step does not seek back to the start.
void MQWaveFormView::keepLoopingAtDragSpeed(const SubtitleLinePtr& line) {
    if (!player_ || !player_->hasMovie()) {
        return;
    }
    if (player_->repeatSubtitle() == line && player_->currentPlayRate() == dragPlayRate_ &&
        player_->isPlaying()) {
        return;
    }
    player_->playRepeatSubtitle(line, dragPlayRate_);
}

// Edges that touch move together: the neighbour's touching edge follows the dragged one.
void MQWaveFormView::mouseDidBeginDragLeftRect(MQWaveFormTextView* view, const QPointF& point) {
    auto found = std::find(textLayers_.begin(), textLayers_.end(), view);
    if (found != textLayers_.end() && found != textLayers_.begin()) {
        MQWaveFormTextView* before = *(found - 1);
        // Touching means the left edge is at most one pixel past the previous block's right edge.
        slideNeighbour(before, false, view->geometry().left() <= before->geometry().right() + 1,
                       point);
    }
    keepLoopingAtDragSpeed(view->subtitleLine());
}

void MQWaveFormView::mouseDidBeginDragRightRect(MQWaveFormTextView* view, const QPointF& point) {
    auto found = std::find(textLayers_.begin(), textLayers_.end(), view);
    if (found != textLayers_.end() && found + 1 != textLayers_.end()) {
        MQWaveFormTextView* after = *(found + 1);
        slideNeighbour(after, true, view->geometry().right() + 1 >= after->geometry().left(),
                       point);
    }
    keepLoopingAtDragSpeed(view->subtitleLine());
}

// All slid neighbours are released with the dragged block, and the retimed line loops at normal
// speed.
void MQWaveFormView::mouseDidEndDragRect(MQWaveFormTextView* view) {
    for (MQWaveFormTextView* other : textLayers_) {
        if (other != view && other->isDraggingFromSlide()) {
            other->release();
        }
    }
    if (player_ && player_->hasMovie()) {
        player_->playRepeatSubtitle(view->subtitleLine());
    }
}

// ---- selection, buttons, in-place editing

// The selected block is the highlighted one: one yellow border at a time, and it goes when the
// play position leaves the block, as for a block highlighted by playing through it.
void MQWaveFormView::didSelectMQWaveFormTextView(MQWaveFormTextView* view) {
    if (highlightView_ && highlightView_ != view) {
        highlightView_->setHighlighted(false);
    }
    if (editingView_ && editingView_ != view) {
        hideEditTextView();
    }
    highlightView_ = view;
    view->setHighlighted(true);
}

// The play button is centred on the block and shows pause while this line is looping; the delete
// button sits 30 px from the right and 6 px below the top.
void MQWaveFormView::showPlayButton(MQWaveFormTextView* view) {
    buttonsView_ = view;
    const bool looping =
        player_ && player_->repeatSubtitle() == view->subtitleLine() && player_->isPlaying();
    playButton_->setIcon(looping ? pauseIcon_ : playIcon_);
    const QRect frame = view->geometry();
    playButton_->setGeometry(frame.center().x() - 12, frame.center().y() - 12, 24, 24);
    deleteButton_->setGeometry(frame.right() - 30, frame.top() + 30 - 24, 24, 24);
    playButton_->show();
    deleteButton_->show();
    playButton_->raise();
    deleteButton_->raise();
}

void MQWaveFormView::pointerDidLeaveBlock(MQWaveFormTextView* view) {
    // Moving onto the buttons themselves does not leave the block. The block hears of the
    // pointer leaving before the button hears of it arriving, so ask where the pointer is.
    const QPoint pointer = mapFromGlobal(QCursor::pos());
    for (const QToolButton* button : {playButton_, deleteButton_}) {
        if (!button->isHidden() && button->geometry().contains(pointer)) {
            return;
        }
    }
    hidePlayButton(view);
}

void MQWaveFormView::hidePlayButton(MQWaveFormTextView* view) {
    if (buttonsView_ != view) {
        return;
    }
    buttonsView_ = nullptr;
    playButton_->hide();
    deleteButton_->hide();
}

void MQWaveFormView::didPressRepeatPlayShortCut() {
    // The block under the pointer comes first, then the highlighted one.
    MQWaveFormTextView* view = buttonsView_ ? buttonsView_ : highlightView_;
    if (!view || !player_) {
        return;
    }
    if (player_->repeatSubtitle() == view->subtitleLine() && player_->isPlaying()) {
        player_->stopRepeatPlaySubtitle();
    } else {
        player_->playRepeatSubtitle(view->subtitleLine());
    }
    if (buttonsView_) {
        showPlayButton(buttonsView_);
    }
}

// Tab in the in-place editor toggles the movie without leaving the editor.
void MQWaveFormView::didPressTabKey() {
    if (!player_) {
        return;
    }
    if (player_->isPlaying()) {
        player_->pause();
    } else {
        player_->play();
    }
}

void MQWaveFormView::showEditTextView(MQWaveFormTextView* view) {
    if (editingView_ && editingView_ != view) {
        hideEditTextView();
    }
    if (buttonsView_) {
        hidePlayButton(buttonsView_);
    }
    editingView_ = view;
    QString text = view->subtitleLine()->text();
    text.replace(QChar(0x23CE), QChar(u'\n'));
    // Signals are blocked so loading the text does not start editTimer_ and post it straight back.
    editor_->blockSignals(true);
    editor_->setPlainText(text);
    editor_->moveCursor(QTextCursor::End);
    editor_->blockSignals(false);
    // Repaints the block, which leaves out its own text while it is edited.
    view->update();
    editor_->show();
    didFrameUpdated(view);
    editor_->raise();
    editor_->setFocus();
    if (player_ && player_->hasMovie()) {
        player_->playRepeatSubtitle(view->subtitleLine());
    }
}

void MQWaveFormView::refreshSubtitleTextViewText() {
    editTimer_.stop();
    if (!editingView_ || !editingView_->subtitleLine()) {
        return;
    }
    // The edited line travels in userInfo under "subtitle", the text as the object.
    QVariantMap info{{QStringLiteral("subtitle"), lineObject(editingView_->subtitleLine())}};
    post(kUpdateSubtitleTextViewTextNotification, editor_->toPlainText(), info);
}

void MQWaveFormView::hideEditTextView() {
    // Words typed just before the editor closes still reach the editor text.
    if (editTimer_.isActive()) {
        refreshSubtitleTextViewText();
    }
    const bool hadFocus = editor_->hasFocus();
    if (editingView_) {
        editingView_->update();
    }
    editingView_ = nullptr;
    editor_->hide();
    if (hadFocus) {
        setFocus(); // keys go on to the window and the editor text
    }
}

// ---- mouse on the empty waveform

void MQWaveFormView::mousePressEvent(QMouseEvent* event) {
    mouseDown_ = true;
    isDragToCreate_ = false;
    // A press also ends any scroll, so the strip follows the play position again.
    mouseDownX_ = event->position().x();
    creationLimit_ = nullptr;
    if (layer_) {
        layer_->setIsScroll(false);
    }
    // Only the x range is tested, so a press above or below a block still counts as starting in it
    // and no drag-to-create follows.
    isStartInTextView_ = std::any_of(textLayers_.begin(), textLayers_.end(), [&](auto* view) {
        return mouseDownX_ >= view->x() && mouseDownX_ <= view->x() + view->width();
    });
}

void MQWaveFormView::mouseMoveEvent(QMouseEvent* event) {
    if (!mouseDown_ || isStartInTextView_) {
        return;
    }
    const double x = event->position().x();
    // The new subtitle grows only rightwards; a pointer left of the press gives length 0.
    double d = std::max(0.0, x - mouseDownX_);
    // The first block the pointer reaches caps the new subtitle at that block's left edge, and the
    // cap holds for the rest of the drag.
    if (!creationLimit_) {
        for (MQWaveFormTextView* view : textLayers_) {
            if (view != creationView_ && x >= view->x() && x <= view->x() + view->width()) {
                creationLimit_ = view;
                d = view->x() - mouseDownX_;
                break;
            }
        }
    } else if (x >= creationLimit_->x()) {
        d = creationLimit_->x() - mouseDownX_;
    }
    const bool aboveSummary = event->position().y() < height() - OverDifferenceSummaryView::kHeight;
    // Creation starts after more than 10 px, and only above the summary strip.
    if (!isDragToCreate_ && d > 10 && aboveSummary) {
        isDragToCreate_ = true;
        const double pps = pixelsPerSecond();
        createdLine_ = SubtitleLine::create();
        createdLine_->setText(QString());
        // Example: press at 200 px, xOffset 1000, d 50, 100 px/s gives 12 s to 12.5 s.
        createdLine_->setStartTime((mouseDownX_ + xOffset()) / pps);
        createdLine_->setEndTime((mouseDownX_ + xOffset() + d) / pps);
        creationView_ = new MQWaveFormTextView(this, this);
        creationView_->setSubtitleLine(createdLine_);
        creationView_->isDraggingToCreate = true;
        creationView_->setGeometry(QRectF(mouseDownX_, (height() - MQWaveFormTextView::kHeight) / 2,
                                          d, MQWaveFormTextView::kHeight)
                                       .toRect());
        creationView_->show();
        if (player_ && player_->hasMovie()) {
            player_->playRepeatSubtitle(createdLine_, dragPlayRate_);
        }
    } else if (isDragToCreate_ && creationView_) {
        createdLine_->setEndTime((mouseDownX_ + xOffset() + d) / pixelsPerSecond());
        QRect frame = creationView_->geometry();
        frame.setWidth(static_cast<int>(d));
        creationView_->setGeometry(frame);
    }
}

void MQWaveFormView::mouseReleaseEvent(QMouseEvent* event) {
    const bool doubleClick = doubleClicked_;
    doubleClicked_ = false;
    // Without a drag-to-create a release closes the editor, or with the left button plays after a
    // double click, or seeks to the clicked time once there is waveform data.
    if (!isDragToCreate_) {
        if (editingView_) {
            hideEditTextView();
        } else if (event->button() != Qt::LeftButton || !player_) {
            // only the main button seeks and plays
        } else if (doubleClick) {
            // The first click has already sought here.
            player_->play();
        } else if (hasWaveformData()) {
            player_->stopRepeatPlaySubtitle();
            player_->setCurrentTime((event->position().x() + xOffset()) / pixelsPerSecond());
        }
    } else if (creationView_) {
        // Blocks of 10 px or less are dropped; longer ones go to the text editor, and
        // addSubtitleAtIndex picks the new line up when it comes back.
        if (creationView_->width() > 10) {
            needPlayAfterCreate_ = true;
            post(kAddSubtitleLineToTextViewNotification, lineObject(createdLine_));
        }
        creationView_->hide();
        creationView_->deleteLater();
        creationView_ = nullptr;
    }
    isDragToCreate_ = false;
    mouseDown_ = false;
}

// The second press of a double click: a press like any other, whose release plays.
void MQWaveFormView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press runs as a normal press, so a drag after it can still create a subtitle.
    mousePressEvent(event);
    doubleClicked_ = true;
}

void MQWaveFormView::wheelEvent(QWheelEvent* event) {
    if (mouseDown_ || !layer_) {
        return;
    }
    hideEditTextView();
    // Without a pixel delta, a quarter of the angle is used: a wheel step of 120 scrolls 30 px.
    const QPoint delta =
        event->pixelDelta().isNull() ? event->angleDelta() / 4 : event->pixelDelta();
    // A horizontal move is used when there is one, else the vertical one.
    const double amount = delta.x() != 0 ? delta.x() : delta.y();
    const double limit = std::max(0.0, getTotalWidth() - width());
    // Example: xOffset 1000 and a delta of 30 gives 970; the result stays between 0 and the total
    // width less the view width.
    const double origin = std::min(std::max(0.0, xOffset() - amount), limit);
    layer_->setIsScroll(true);
    scrollEndTimer_.stop(); // a newer scroll cancels the pending end
    layer_->setNewOriginX(origin);
    update();
    // A touchpad gesture hands the strip back to the play position when it ends; a mouse wheel
    // has no end, and the strip stays where it was scrolled until the next click or play.
    if (event->phase() == Qt::ScrollEnd) {
        scrollEndTimer_.start();
    }
}

bool MQWaveFormView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            hideEditTextView();
            return true;
        }
        // Only a plain Tab is taken; with modifiers it reaches the editor.
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
            didPressTabKey();
            return true;
        }
    }
    if ((watched == playButton_ || watched == deleteButton_) && event->type() == QEvent::Leave &&
        buttonsView_) {
        // Leaving a button for somewhere outside its block takes the buttons away.
        MQWaveFormTextView* view = buttonsView_;
        const QPoint inBlock = view->mapFromGlobal(QCursor::pos());
        // The test uses the block's inner area, as offerButtonsAt does.
        if (!MQWaveFormTextView::innerArea(view->rect()).contains(inBlock)) {
            hidePlayButton(view);
        }
    }
    return QWidget::eventFilter(watched, event);
}
