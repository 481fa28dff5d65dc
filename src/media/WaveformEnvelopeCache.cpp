/*
 * Stores finished waveform envelopes on disk, one file per movie file and audio track, so that a
 * later extraction can read one back instead of decoding. Both load and save build the file name
 * from the movie's absolute path, size, modification time and track number, so a movie that
 * changes on disk maps to a different entry. save writes a header and then each channel's decoded
 * values in channel order. load reads the same fields in the same order, checks them against each
 * other, and rebuilds a store marked complete. The directory can be overridden, and reads and
 * writes of that setting share one mutex.
 */
#include "media/WaveformEnvelopeCache.h"

#include "platform/AtomicFile.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include <cmath>

namespace {

constexpr quint32 kMagic = 0x4D515746; // "MQWF"
// 2: only the values decoded are kept, after their count.
constexpr quint32 kVersion = 2;
// Upper bound on the channel count in both load and save, so a damaged header cannot ask for
// thousands of channel reads.
constexpr quint32 kMaxChannels = 64;

QMutex& directoryMutex() {
    static QMutex mutex;
    return mutex;
}

QString& overriddenDirectory() {
    static QString path;
    return path;
}

// Returns an empty path when the movie does not exist, which makes load return null and save
// return false. The hex SHA-1 digest of the key gives a file name of fixed length.
QString entryPath(const QString& moviePath, unsigned trackNumber) {
    const QFileInfo info(moviePath);
    if (!info.exists()) {
        return {};
    }
    const QString key = QStringLiteral("%1\n%2\n%3\n%4")
                            .arg(info.absoluteFilePath())
                            .arg(info.size())
                            .arg(info.lastModified().toMSecsSinceEpoch())
                            .arg(trackNumber);
    const QByteArray digest =
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
    return WaveformEnvelopeCache::directory() + u'/' + QString::fromLatin1(digest) +
           QStringLiteral(".envelope");
}

} // namespace

namespace WaveformEnvelopeCache {

QString directory() {
    QMutexLocker lock(&directoryMutex());
    if (!overriddenDirectory().isEmpty()) {
        return overriddenDirectory();
    }
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
           QStringLiteral("/waveforms");
}

void setDirectory(const QString& path) {
    QMutexLocker lock(&directoryMutex());
    overriddenDirectory() = path;
}

std::shared_ptr<WaveformAudioDataStore> load(const QString& moviePath, unsigned trackNumber) {
    const QString path = entryPath(moviePath, trackNumber);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return nullptr;
    }
    // A damaged or truncated entry is simply not used: every field is checked against the
    // others and the values against the file's size before anything is allocated.
    QDataStream in(&file);
    quint32 magic = 0, version = 0, channels = 0, totalLength = 0, decodedLength = 0;
    double sampleRate = 0, length = 0;
    in >> magic >> version >> sampleRate >> channels >> length >> totalLength >> decodedLength;
    // Example: 2 channels with 3000 decoded values each must leave exactly 6000 bytes after the
    // header; one byte more or less rejects the entry.
    if (in.status() != QDataStream::Ok || magic != kMagic || version != kVersion || channels == 0 ||
        channels > kMaxChannels || !std::isfinite(sampleRate) || !(sampleRate > 0) ||
        !std::isfinite(length) || decodedLength > totalLength ||
        file.size() - file.pos() != static_cast<qint64>(channels) * decodedLength) {
        return nullptr;
    }
    AudioStreamDescription source{sampleRate, channels, 32};
    AudioStreamDescription target = source;
    target.sampleRate = WaveformAudioDataStore::kEnvelopeRate;
    auto store = std::make_shared<WaveformAudioDataStore>(source, target, length);
    // The total length is recomputed from the stored rate and length rather than taken from the
    // header, so the header has to agree with the store's own arithmetic.
    if (store->mTotalLength() != totalLength) {
        return nullptr;
    }
    std::vector<uint8_t> values(decodedLength);
    for (quint32 c = 0; c < channels; ++c) {
        if (file.read(reinterpret_cast<char*>(values.data()), decodedLength) != decodedLength ||
            !store->setChannelData(c, values)) {
            return nullptr;
        }
    }
    store->setTrackNumber(trackNumber);
    store->setLoadComplete(true);
    return store;
}

bool save(const QString& moviePath, const WaveformAudioDataStore& store) {
    const QString path = entryPath(moviePath, store.trackNumber());
    if (path.isEmpty() || store.channelCount() == 0 || store.channelCount() > kMaxChannels ||
        !QDir().mkpath(QFileInfo(path).absolutePath())) {
        return false;
    }
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // The field order and types here must match the reads in load exactly.
        out << kMagic << kVersion << store.mASBD().sampleRate << store.channelCount()
            << store.mLength() << store.mTotalLength() << store.decodedLength();
    }
    for (uint32_t c = 0; c < store.channelCount(); ++c) {
        const std::vector<uint8_t> values = store.decodedChannelData(c);
        bytes.append(reinterpret_cast<const char*>(values.data()),
                     static_cast<qsizetype>(values.size()));
    }
    return AtomicFile::write(path, bytes).ok();
}

} // namespace WaveformEnvelopeCache
