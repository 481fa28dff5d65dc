/*
 * Wraps one libmpv core in a QObject. The constructor sets options, initializes the core, observes
 * four properties under numeric ids, and installs a wakeup callback that queues drainEvents onto
 * this object's thread. Commands such as loadFile, seek, setRate and setVolume go out
 * asynchronously. The cached state is updated at once wherever the requested outcome is already
 * known. drainEvents then reads every pending event, matches property changes by reply id,
 * refreshes the cached fields and emits the signals. Every public command checks mpv_ first, so a
 * core that failed to start turns them into no-ops.
 */
#include "media/views/MpvPlayer.h"

#include <QMetaObject>

#include <mpv/client.h>

#include <algorithm>
#include <clocale>
#include <cmath>

namespace {

// Reply ids passed to mpv_observe_property. drainEvents tells property changes apart by comparing
// event->reply_userdata against them, so each must stay distinct.
enum PropertyId : uint64_t { kPause = 1, kTimePos, kDuration, kVideoCodec };

// The UTF-8 byte array lives until the call returns. The result code is ignored, so an option mpv
// rejects passes silently.
void setOption(mpv_handle* mpv, const char* name, const QString& value) {
    mpv_set_option_string(mpv, name, value.toUtf8().constData());
}

} // namespace

MpvPlayer::MpvPlayer(const QString& videoOutput, const QString& audioOutput, QObject* parent)
    : QObject(parent) {
    // libmpv refuses to start unless numbers are formatted the C way.
    std::setlocale(LC_NUMERIC, "C");
    // A null handle leaves the object invalid: isValid reports false, every command returns early,
    // and loadFile emits loadFailed instead.
    mpv_ = mpv_create();
    if (!mpv_) {
        return;
    }
    setOption(mpv_, "vo", videoOutput);
    if (!audioOutput.isEmpty()) {
        setOption(mpv_, "ao", audioOutput);
    }
    // idle and keep-open keep the core alive with no file and hold the last frame at the end
    // instead of unloading. Starting paused matches paused_ defaulting to true.
    setOption(mpv_, "idle", QStringLiteral("yes"));
    setOption(mpv_, "keep-open", QStringLiteral("always"));
    setOption(mpv_, "pause", QStringLiteral("yes"));
    setOption(mpv_, "input-default-bindings", QStringLiteral("no"));
    setOption(mpv_, "osc", QStringLiteral("no"));
    setOption(mpv_, "terminal", QStringLiteral("no"));
    setOption(mpv_, "hr-seek", QStringLiteral("yes"));
    // Options must be set before mpv_initialize. On failure the half-built core is destroyed, so
    // mpv_ is either null or a fully initialized core.
    if (mpv_initialize(mpv_) < 0) {
        mpv_terminate_destroy(mpv_);
        mpv_ = nullptr;
        return;
    }
    // Each observed property comes back as MPV_EVENT_PROPERTY_CHANGE tagged with its PropertyId,
    // in the format requested here, which is the format drainEvents casts the data to.
    mpv_observe_property(mpv_, kPause, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(mpv_, kTimePos, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mpv_, kDuration, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mpv_, kVideoCodec, "video-codec", MPV_FORMAT_STRING);
    // The callback gets this as its context. The destructor clears the callback before tearing the
    // core down.
    mpv_set_wakeup_callback(
        mpv_,
        [](void* context) {
            // Called on one of mpv's threads: only queue the work.
            QMetaObject::invokeMethod(static_cast<MpvPlayer*>(context), &MpvPlayer::drainEvents,
                                      Qt::QueuedConnection);
        },
        this);
}

MpvPlayer::~MpvPlayer() {
    // Receivers must drop anything built on the handle while handling this signal, since the core
    // is terminated right after.
    Q_EMIT aboutToDestroy(); // render contexts go before the core
    if (mpv_) {
        // Removing the callback first stops mpv from queuing further drainEvents calls for this
        // object during teardown.
        mpv_set_wakeup_callback(mpv_, nullptr, nullptr);
        mpv_terminate_destroy(mpv_);
    }
}

void MpvPlayer::loadFile(const QString& path) {
    if (!mpv_) {
        Q_EMIT loadFailed();
        return;
    }
    // Reset at once, so isFileLoaded and hasVideo read false until MPV_EVENT_FILE_LOADED and a
    // video-codec change report on the new file.
    fileLoaded_ = false;
    hasVideo_ = false;
    timePosition_ = 0;
    const QByteArray file = path.toUtf8();
    const char* command[] = {"loadfile", file.constData(), nullptr};
    // Asynchronous: a load that fails surfaces later as MPV_EVENT_END_FILE with an error reason,
    // which drainEvents turns into loadFailed.
    mpv_command_async(mpv_, 0, command);
}

void MpvPlayer::stop() {
    if (!mpv_) {
        return;
    }
    const char* command[] = {"stop", nullptr};
    mpv_command_async(mpv_, 0, command);
    fileLoaded_ = false;
    timePosition_ = 0;
    duration_ = 0;
}

void MpvPlayer::setPaused(bool paused) {
    if (!mpv_) {
        return;
    }
    // The flag format is an int. The cache and signal update immediately, so isPaused matches the
    // request before mpv confirms it. The later kPause event then finds no change and emits
    // nothing.
    int flag = paused ? 1 : 0;
    mpv_set_property_async(mpv_, 0, "pause", MPV_FORMAT_FLAG, &flag);
    if (paused_ != paused) {
        paused_ = paused;
        Q_EMIT pausedChanged(paused);
    }
}

void MpvPlayer::setRate(double rate) {
    // A zero rate is ignored rather than treated as a pause. The magnitude is clamped to
    // 0.01..100, so -2 gives speed 2 backward and 500 gives speed 100.
    if (!mpv_ || rate == 0) {
        return;
    }
    double speed = std::clamp(std::fabs(rate), 0.01, 100.0);
    mpv_set_property_async(mpv_, 0, "speed", MPV_FORMAT_DOUBLE, &speed);
    const bool backward = rate < 0;
    // play-dir is rewritten only when the sign changes; repeated rates in one direction touch only
    // speed.
    if (backward == backward_) {
        return;
    }
    backward_ = backward;
    const char* direction = backward ? "backward" : "forward";
    // For MPV_FORMAT_STRING mpv takes a pointer to the char pointer, hence &direction.
    mpv_set_property_async(mpv_, 0, "play-dir", MPV_FORMAT_STRING, &direction);
    // A new direction restarts playback where mpv has got to, which lags behind a seek just
    // asked for: start again from where the movie was sent.
    seek(timePosition_, true);
}

void MpvPlayer::seek(double seconds, bool exact) {
    if (!mpv_) {
        return;
    }
    // Negative targets clamp to 0. QByteArray::number ignores the locale, so 12.5 becomes
    // "12.500000" with a point.
    const QByteArray target = QByteArray::number(std::max(0.0, seconds), 'f', 6);
    const char* command[] = {"seek", target.constData(), exact ? "absolute+exact" : "absolute",
                             nullptr};
    mpv_command_async(mpv_, 0, command);
    // Cached at once so timePosition follows the request before time-pos events catch up. setRate
    // relies on this to restart from the requested point.
    timePosition_ = std::max(0.0, seconds);
}

void MpvPlayer::setVolume(double volume) {
    // Stored even without a core, so volume() still returns the last request when mpv_ is null.
    volume_ = volume;
    if (mpv_) {
        mpv_set_property_async(mpv_, 0, "volume", MPV_FORMAT_DOUBLE, &volume_);
    }
}

void MpvPlayer::drainEvents() {
    // Loops until mpv reports MPV_EVENT_NONE. The zero timeout never blocks the GUI thread, and
    // one queued call may drain many events, leaving later calls an empty queue.
    while (mpv_) {
        mpv_event* event = mpv_wait_event(mpv_, 0);
        if (event->event_id == MPV_EVENT_NONE) {
            break;
        }
        switch (event->event_id) {
        case MPV_EVENT_FILE_LOADED:
            fileLoaded_ = true;
            Q_EMIT fileLoaded();
            break;
        case MPV_EVENT_END_FILE: {
            const auto* end = static_cast<mpv_event_end_file*>(event->data);
            // Only an error end clears the loaded flag and reports failure. Other end reasons
            // leave fileLoaded_ alone; stop() clears it itself.
            if (end->reason == MPV_END_FILE_REASON_ERROR) {
                fileLoaded_ = false;
                Q_EMIT loadFailed();
            }
            break;
        }
        // mpv sends this when playback resumes after a seek or a load, and each one becomes
        // seekFinished.
        case MPV_EVENT_PLAYBACK_RESTART:
            Q_EMIT seekFinished();
            break;
        case MPV_EVENT_PROPERTY_CHANGE: {
            const auto* property = static_cast<mpv_event_property*>(event->data);
            // The format checks skip changes reported as MPV_FORMAT_NONE, such as time-pos with no
            // file, so the last cached value is kept.
            if (event->reply_userdata == kPause && property->format == MPV_FORMAT_FLAG) {
                const bool paused = *static_cast<int*>(property->data) != 0;
                if (paused != paused_) {
                    paused_ = paused;
                    Q_EMIT pausedChanged(paused);
                }
            } else if (event->reply_userdata == kTimePos && property->format == MPV_FORMAT_DOUBLE) {
                timePosition_ = *static_cast<double*>(property->data);
                Q_EMIT timePositionChanged(timePosition_);
            } else if (event->reply_userdata == kDuration &&
                       property->format == MPV_FORMAT_DOUBLE) {
                duration_ = *static_cast<double*>(property->data);
            } else if (event->reply_userdata == kVideoCodec) {
                // video-codec arrives as a string only while there is a video track. Any other
                // format, including none, means no video.
                hasVideo_ = property->format == MPV_FORMAT_STRING;
            }
            break;
        }
        default:
            break;
        }
    }
}
