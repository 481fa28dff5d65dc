/*
 * Renders a scrolling audio-waveform strip into an off-screen image and paints it. Data stores
 * supply envelope values, and zoomRate_ maps strip pixels onto envelope indices. On each draw,
 * unless a manual scroll is active, the player's time becomes a pixel position and setCurrentTime
 * moves drawRect_ so the pointer stays in view. drawWaveLines then fills one column per pixel,
 * colouring columns left of the pointer as played and right of it as unplayed. Zoom changes only
 * set needToResetPointer_, which the next draw uses to recentre and notify the delegate.
 */
#include "media/views/WaveformLayer.h"

#include "model/MQSetting.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

WaveformLayer::WaveformLayer(QObject* parent) : QObject(parent) {
    // A stored zoom outside (0, 1] falls back to 0.5; this is the same range setZoomRate accepts.
    const double stored = MQSetting::shareInstance().waveFormZoomRate();
    zoomRate_ = stored > 0 && stored <= 1 ? stored : 0.5;
}

void WaveformLayer::addDataStore(std::shared_ptr<WaveformAudioDataStore> store) {
    if (!store) {
        return;
    }
    stores_.push_back(std::move(store));
    // The first store added supplies the sample rate and total length used for every store.
    drawRect_.setY(0);
    Q_EMIT needsDisplay();
}

void WaveformLayer::setDisplayStyle(int style) {
    displayStyle_ = style;
    Q_EMIT needsDisplay();
}

void WaveformLayer::setZoomRate(double rate, bool remember) {
    // Equal, non-positive and above-1 rates are ignored. No repaint is requested here; the flag
    // makes the next draw recentre on the pointer.
    if (rate == zoomRate_ || rate <= 0 || rate > 1) {
        return;
    }
    zoomRate_ = rate;
    needToResetPointer_ = true;
    if (remember) {
        MQSetting::shareInstance().setWaveFormZoomRate(static_cast<float>(rate));
        MQSetting::shareInstance().save();
    }
}

void WaveformLayer::setYAxisZoomRate(double rate) {
    // Vertical zoom stays within 0.1..5.0. Steps of 0.3 from 1.0 reach 4.9 and then stop at 5.0.
    yAxisZoomRate_ = std::clamp(rate, 0.1, 5.0);
    Q_EMIT needsDisplay();
}

void WaveformLayer::increaseWaveFormYAxisZoomRate() {
    setYAxisZoomRate(std::min(5.0, yAxisZoomRate_ + 0.3));
}

void WaveformLayer::decreaseWaveFormYAxisZoomRate() {
    // Rounded so that 1.0 minus three steps lands on 0.1 and not just above it.
    const double lowered = std::round((yAxisZoomRate_ - 0.3) * 1e9) / 1e9;
    setYAxisZoomRate(std::max(0.1, lowered));
}

void WaveformLayer::setBoundsSize(double width, double height) {
    drawRect_.setY(0);
    drawRect_.setWidth(width);
    drawRect_.setHeight(height);
}

double WaveformLayer::getSampleRate() const {
    // Pixels per second: the envelope rate, or the first store's target sample rate, times
    // zoomRate_. A rate of 100 at zoom 0.5 gives 50.
    const double rate = stores_.empty() ? WaveformAudioDataStore::kEnvelopeRate
                                        : stores_.front()->mTargetASBD().sampleRate;
    return rate * zoomRate_;
}

// Strip width in pixels at the current zoom, taken from the first store only.
double WaveformLayer::getTotalLength() const {
    return stores_.empty() ? 0 : zoomRate_ * stores_.front()->mTotalLength();
}

void WaveformLayer::setNewOriginX(double x) {
    // Negative origins clamp to 0, which also covers a strip narrower than the view, where total -
    // w is negative.
    const double origin = std::max(0.0, x);
    drawRect_.moveLeft(origin);
    if (delegate_) {
        delegate_->setNewOriginX(origin);
    }
}

void WaveformLayer::setCurrentTime(double seconds, bool showPointerInMiddle) {
    if (stores_.empty()) {
        return;
    }
    pointerTime_ = seconds;
    // p is the pointer in strip pixels. Near the start the view pins at 0, and near the end it
    // pins at total - w, unless p is already visible. Middle mode centres p. Otherwise the view
    // jumps only once p leaves it: with w 500, x 600 and p 1200 going forward, the origin becomes
    // 1100, putting p a fifth from the left. Going backward, p lands four fifths from the left.
    const double p = seconds * getSampleRate();
    const double w = drawRect_.width();
    const double x = drawRect_.x();
    const double total = getTotalLength();
    const bool forward = player_ ? player_->isPlayingForward() : true;
    if (p < w / 2) {
        if (!(x >= 0 && x <= p)) {
            setNewOriginX(0);
        }
    } else if (p > total - w / 2) {
        if (!(x <= total - w && p <= x + w)) {
            setNewOriginX(total - w);
        }
    } else if (showPointerInMiddle) {
        setNewOriginX(p - w / 2);
    } else if (forward && p > x + w) {
        setNewOriginX(std::min(p - w / 5, total - w));
    } else if (!forward && x > p) {
        setNewOriginX(std::max(0.0, p - 4 * w / 5));
    }
    drawRect_.setY(0);
}

void WaveformLayer::draw(QPainter& painter) {
    // The canvas matches the view rounded up and is reallocated only when that size changes; every
    // draw clears it.
    const int width = static_cast<int>(std::ceil(drawRect_.width()));
    const int height = static_cast<int>(std::ceil(drawRect_.height()));
    if (width <= 0 || height <= 0) {
        return;
    }
    if (canvas_.width() != width || canvas_.height() != height) {
        canvas_ = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    }
    canvas_.fill(kBackgroundColor);
    if (!stores_.empty()) {
        const bool playing = player_ && player_->isPlaying();
        if (playing) {
            isScroll_ = false; // playback takes the strip back from a scroll by hand
        }
        if (!isScroll_) {
            const double t =
                player_ && player_->hasCurrentItem() ? player_->currentTimeSeconds() : 0;
            // After a zoom change the pointer is centred whatever the sync mode, and the delegate
            // hears of it once before the flag clears.
            if (needToResetPointer_) {
                setCurrentTime(t, true);
                if (delegate_) {
                    delegate_->waveFormLayerDidChangeZoomRate();
                }
            } else {
                setCurrentTime(t, player_ && player_->shouldSyncWaveForm());
            }
            needToResetPointer_ = false;
        }
        // The middle line spans the full width and is drawn first, so waveform columns cover it.
        fillRows(static_cast<int>(std::floor(drawRect_.height() / 2)), 0, width, Qt::black);
        // Style 1 selects channel 0, style 2 channel 1, and so on; style 0 gives -1, which draws
        // the channel average.
        drawWaveLines(displayStyle_ - 1);
    }
    painter.drawImage(QPointF(0, 0), canvas_);
}

void WaveformLayer::fillRows(int row, int column, int count, const QColor& colour) {
    // Rows outside the canvas are ignored and the span is clipped to the width, so callers may
    // pass spans that run past either edge.
    if (row < 0 || row >= canvas_.height()) {
        return;
    }
    auto* line = reinterpret_cast<QRgb*>(canvas_.scanLine(row));
    std::fill(line + std::max(0, column), line + std::min(canvas_.width(), column + count),
              colour.rgba());
}

void WaveformLayer::fillColumn(int column, int top, int bottom, const QColor& colour) {
    if (column < 0 || column >= canvas_.width()) {
        return;
    }
    top = std::max(0, top);
    bottom = std::min(canvas_.height() - 1, bottom);
    const QRgb value = colour.rgba();
    // Walks down the column one scan line at a time, using bytesPerLine converted to pixels as the
    // step.
    const qsizetype stride = canvas_.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    QRgb* pixel = reinterpret_cast<QRgb*>(canvas_.bits()) + top * stride + column;
    for (int y = top; y <= bottom; ++y, pixel += stride) {
        *pixel = value;
    }
}

void WaveformLayer::drawWaveLines(int channel) {
    // Columns are written straight into the canvas: a strip is thousands of one-pixel lines,
    // which a painter would turn into one span per pixel row.
    const double pps = getSampleRate();
    const double x0 = drawRect_.x();
    const double w = drawRect_.width();
    const double middle = drawRect_.height() / 2;
    // Starts true when the pointer lies left of the view, so every visible column then draws in
    // the unplayed colour.
    bool before = x0 - pointerTime_ * pps > 0;
    int pointerColumn = -1;
    // One pass per strip pixel from floor(x0) to the view's right edge. At zoom 0.5, pixel 11
    // reads envelope index 22, so every other envelope is skipped.
    for (int64_t i = static_cast<int64_t>(std::floor(x0)); static_cast<double>(i) < x0 + w; ++i) {
        const auto index = static_cast<uint32_t>(std::floor(static_cast<double>(i) / zoomRate_));
        int average = 0;
        int single = 0;
        for (const auto& store : stores_) {
            // With several stores, each column takes the largest value among them.
            average = std::max<int>(average, store->getAveragedChannelData(index));
            if (channel >= 0) {
                single =
                    std::max<int>(single, store->getData(static_cast<uint8_t>(channel), index));
            }
        }
        // d truncates toward zero, so it is 0 for pixels within one pixel either side of the
        // pointer. With the pointer at 100.4, pixels 100 and 101 both give 0, and only 100 becomes
        // the pointer because before is then set.
        const auto d = static_cast<int64_t>(static_cast<double>(i) - pps * pointerTime_);
        const int column = static_cast<int>(std::floor(static_cast<double>(i) - x0 + 0.5));
        if (d == 0 && !before) {
            pointerColumn = column;
            if (delegate_) {
                delegate_->waveFormLayerDidDrawPointer(static_cast<double>(i) - x0);
            }
            before = true;
            // The pointer column skips its waveform and is painted full height after the loop, so
            // nothing covers it.
            continue;
        }
        const int v = channel < 0 ? average : single;
        if (v == 0) {
            continue;
        }
        // v pixels tall at vertical zoom 1, centred on the middle line.
        const double half = v * yAxisZoomRate_ / 2;
        const int top = static_cast<int>(std::lround(middle - half));
        // bottom never goes above top, so any nonzero value fills at least one pixel. For example,
        // v 10 at zoom 1 with middle 50 gives top 45 and bottom 54, which is ten pixels.
        const int bottom = std::max(top, static_cast<int>(std::lround(middle + half)) - 1);
        fillColumn(column, top, bottom, before ? kUnplayedColor : kPlayedColor);
    }
    if (pointerColumn >= 0) {
        fillColumn(pointerColumn, 0, canvas_.height() - 1, kPointerColor);
    }
}
