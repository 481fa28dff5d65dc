/*
 * Builds the media files the tests play and analyse, by running ffmpeg on lavfi-generated signals,
 * and keeps them in a shared build folder so that many test processes reuse one copy. `make`
 * renders one ffmpeg recipe, `derive` and its two users build further files from the bytes of
 * finished ones, and `build` fills a `Fixtures` from both. `fixtures()` runs `build` once per
 * process and caches the result. `waitFor` is the polling helper the tests use while mpv and
 * background workers catch up.
 */
#include "MediaFixtures.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <bit>
#include <cstdio>

namespace mediafixtures {

// A process that cannot start, runs past two minutes or exits with a non-zero code all give false.
// On timeout the `QProcess` destructor kills the still-running ffmpeg.
bool ffmpeg(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("ffmpeg"),
                  QStringList{QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error")} +
                      arguments);
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

namespace {

// The muxer for a file name: the partial file's name does not end in the extension.
QString formatOf(const QString& name) {
    // Maps the three suffixes whose ffmpeg muxer has another name; any other suffix is used as the
    // muxer name itself, as with wav, mp4, mp3 and ac3 in `build`.
    const QString extension = QFileInfo(name).suffix();
    if (extension == QLatin1String("m4a")) {
        return QStringLiteral("ipod");
    }
    if (extension == QLatin1String("ts")) {
        return QStringLiteral("mpegts");
    }
    if (extension == QLatin1String("mkv")) {
        return QStringLiteral("matroska");
    }
    return extension;
}

// Fixtures are kept in the build folder, named after what made them, so that the many test
// processes make each one once; a new file appears under its name only when complete.
QString make(const QDir& dir, const QString& name, const QStringList& arguments) {
    // The key is the first 12 hex digits of the SHA-1 of the arguments joined by newlines. The
    // same recipe therefore always gives the same `key-name` path in every process, and a changed
    // argument gives a new file instead of reusing a stale one.
    const QByteArray recipe = arguments.join(u'\n').toUtf8();
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash(recipe, QCryptographicHash::Sha1).toHex().left(12));
    const QString path = dir.filePath(key + u'-' + name);
    // An existing file is returned unchecked; only the rename below ever puts a file at this path.
    if (QFileInfo::exists(path)) {
        return path;
    }
    // The process id in the scratch name keeps concurrent test processes from writing the same
    // file.
    const QString partial = dir.filePath(
        QStringLiteral("partial-%1-%2-%3").arg(QCoreApplication::applicationPid()).arg(key, name));
    // The muxer is passed explicitly through `formatOf`. On failure the scratch file is removed
    // and the empty string marks this fixture as unavailable.
    if (!ffmpeg(arguments + QStringList{QStringLiteral("-f"), formatOf(name), partial})) {
        QFile::remove(partial);
        return {};
    }
    // A failed rename also yields an empty string.
    return std::rename(QFile::encodeName(partial).constData(),
                       QFile::encodeName(path).constData()) == 0
               ? path
               : QString();
}

// A file made from the bytes of other fixtures, named after them; empty when a part is missing
// or `transform` gives nothing.
QString derive(const QDir& dir, const QString& name, const QStringList& parts,
               const std::function<QByteArray(QByteArray)>& transform) {
    // An empty part is a source `make` that failed, so the derived file is unavailable too.
    if (parts.contains(QString())) {
        return {};
    }
    QStringList keys;
    // The text before the first '-' is the hash key `make` put at the front. For two parts the
    // path becomes `key1+key2-name`, so a changed source recipe also renames every file derived
    // from it.
    for (const QString& part : parts) {
        keys << QFileInfo(part).fileName().section(u'-', 0, 0);
    }
    const QString path = dir.filePath(keys.join(u'+') + u'-' + name);
    if (QFileInfo::exists(path)) {
        return path;
    }
    QByteArray bytes;
    // Reads each part in full and appends it in list order; a part that cannot be opened makes the
    // result empty.
    for (const QString& part : parts) {
        QFile in(part);
        if (!in.open(QIODevice::ReadOnly)) {
            return {};
        }
        bytes += in.readAll();
    }
    bytes = transform(std::move(bytes));
    QFile out(dir.filePath(
        QStringLiteral("partial-%1-%2").arg(QCoreApplication::applicationPid()).arg(name)));
    // An empty transform result, a file that will not open, or a short write each discard the
    // scratch file and return empty.
    if (bytes.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
        out.remove();
        return {};
    }
    // Closed before the rename so that all bytes are flushed to disk before the file appears under
    // its final name.
    out.close();
    return std::rename(QFile::encodeName(out.fileName()).constData(),
                       QFile::encodeName(path).constData()) == 0
               ? path
               : QString();
}

// The files' bytes one after the other.
QString splice(const QDir& dir, const QString& name, const QStringList& parts) {
    // An identity transform, so the result is just the parts concatenated.
    return derive(dir, name, parts, [](QByteArray bytes) { return bytes; });
}

// A copy of a Matroska file whose segment declares `seconds`: its 8-byte Duration element
// (ID 0x4489, in the default milliseconds) rewritten.
QString withDeclaredDuration(const QDir& dir, const QString& name, const QString& source,
                             double seconds) {
    return derive(dir, name, {source}, [seconds](QByteArray bytes) {
        // Only the first occurrence of this three-byte pattern is rewritten; without one, the
        // empty array makes `derive` report failure.
        const qsizetype at = bytes.indexOf(QByteArrayView("\x44\x89\x88"));
        if (at < 0) {
            return QByteArray();
        }
        // The duration is stored as a double in milliseconds, so its IEEE bit pattern is taken
        // whole; 1e12 s becomes 1e15 ms.
        const auto bits = std::bit_cast<quint64>(seconds * 1000.0);
        // Fills the eight bytes right after the pattern, most significant byte first.
        for (int i = 0; i < 8; ++i) {
            bytes[at + 3 + i] = static_cast<char>(bits >> (56 - 8 * i)); // big-endian
        }
        return bytes;
    });
}

// Each call adds one ffmpeg input, and inputs are numbered in the order they appear, which is what
// `-map 0:v`, `1:a` and `2:a` refer to below.
QStringList lavfi(const QString& graph) {
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), graph};
}

// Each field is made independently, so one failing recipe leaves only that field and the files
// derived from it empty.
Fixtures build(const QDir& dir) {
    Fixtures f;
    const QStringList floatWav{QStringLiteral("-c:a"), QStringLiteral("pcm_f32le")};
    f.monoWav44k =
        make(dir, QStringLiteral("mono44k.wav"),
             lavfi(QStringLiteral("aevalsrc=if(lt(t\\,2)\\,0.5\\,0):s=44100:d=4")) + floatWav);
    // The '|' separates one expression per channel: left 0.5, right 0.25.
    f.stereoWav48k = make(dir, QStringLiteral("stereo48k.wav"),
                          lavfi(QStringLiteral("aevalsrc=0.5|0.25:s=48000:d=3")) + floatWav);
    // Three inputs: the test pattern (0), the tone (1) and pink noise (2), each mapped to its own
    // stream. `-aac_pns 0` turns off the noise substitution that the header explains.
    f.twoTrackAac = make(
        dir, QStringLiteral("twotracks.mp4"),
        lavfi(QStringLiteral("testsrc=size=160x120:rate=25:duration=20")) +
            lavfi(QStringLiteral("sine=frequency=440:sample_rate=48000:duration=20,"
                                 "aformat=channel_layouts=stereo")) +
            lavfi(QStringLiteral("anoisesrc=color=pink:sample_rate=48000:amplitude=0.3:"
                                 "duration=20,aformat=channel_layouts=stereo")) +
            QStringList{QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"),
                        QStringLiteral("1:a"), QStringLiteral("-map"), QStringLiteral("2:a"),
                        QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-c:a"),
                        QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("96k"),
                        QStringLiteral("-aac_pns"), QStringLiteral("0")});
    f.longAac = make(dir, QStringLiteral("long.m4a"),
                     lavfi(QStringLiteral("anoisesrc=color=brown:sample_rate=48000:amplitude=0.5:"
                                          "duration=50,aformat=channel_layouts=stereo")) +
                         QStringList{QStringLiteral("-c:a"), QStringLiteral("aac"),
                                     QStringLiteral("-aac_pns"), QStringLiteral("0")});
    f.longMp3 = make(dir, QStringLiteral("long.mp3"),
                     lavfi(QStringLiteral("anoisesrc=color=pink:sample_rate=44100:amplitude=0.4:"
                                          "duration=40")) +
                         QStringList{QStringLiteral("-c:a"), QStringLiteral("libmp3lame")});
    f.longAc3 = make(dir, QStringLiteral("long.ac3"),
                     lavfi(QStringLiteral("anoisesrc=color=brown:sample_rate=48000:amplitude=0.5:"
                                          "duration=30,aformat=channel_layouts=stereo")) +
                         QStringList{QStringLiteral("-c:a"), QStringLiteral("ac3")});
    // Both halves are made first as arguments to `splice`; if either is empty, the spliced file is
    // empty too.
    f.splicedTs = splice(dir, QStringLiteral("spliced.ts"),
                         {make(dir, QStringLiteral("first.ts"),
                               lavfi(QStringLiteral("sine=frequency=440:sample_rate=48000:"
                                                    "duration=6")) +
                                   QStringList{QStringLiteral("-c:a"), QStringLiteral("aac"),
                                               QStringLiteral("-aac_pns"), QStringLiteral("0")}),
                          make(dir, QStringLiteral("second.ts"),
                               lavfi(QStringLiteral("anoisesrc=sample_rate=48000:amplitude=0.2:"
                                                    "duration=6")) +
                                   QStringList{QStringLiteral("-c:a"), QStringLiteral("aac"),
                                               QStringLiteral("-aac_pns"), QStringLiteral("0")})});
    f.audioOnlyAac =
        make(dir, QStringLiteral("audioonly.m4a"),
             lavfi(QStringLiteral("sine=frequency=1000:sample_rate=44100:duration=5")) +
                 QStringList{QStringLiteral("-c:a"), QStringLiteral("aac")});
    // Together with `wav10_04s`, this sits on either side of the 10-second minimum the player
    // tests check.
    f.wav10s = make(dir, QStringLiteral("ten.wav"),
                    lavfi(QStringLiteral("aevalsrc=0.1:s=48000:d=10")) + floatWav);
    f.wav10_04s = make(dir, QStringLiteral("tenplus.wav"),
                       lavfi(QStringLiteral("aevalsrc=0.1:s=48000:d=10.04")) + floatWav);
    f.ntscMovie =
        make(dir, QStringLiteral("ntsc.mp4"),
             lavfi(QStringLiteral("testsrc=size=160x120:rate=30000/1001:duration=2")) +
                 lavfi(QStringLiteral("sine=frequency=440:sample_rate=48000:duration=2")) +
                 QStringList{QStringLiteral("-c:v"), QStringLiteral("mpeg4"),
                             QStringLiteral("-c:a"), QStringLiteral("aac")});
    // `-g 25` puts a keyframe every 25 frames, that is, once a second at 25 fps.
    f.movie12s =
        make(dir, QStringLiteral("movie12.mp4"),
             lavfi(QStringLiteral("testsrc=size=160x120:rate=25:duration=12")) +
                 lavfi(QStringLiteral("sine=frequency=440:sample_rate=48000:duration=12")) +
                 QStringList{QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-g"),
                             QStringLiteral("25"), QStringLiteral("-c:a"), QStringLiteral("aac")});
    // The source is 1 s of two-channel 8-bit audio at 8 kHz, 16000 sample bytes, while its header
    // is made to declare 10^12 seconds.
    f.declaresEndlessLength = withDeclaredDuration(
        dir, QStringLiteral("endless.mkv"),
        make(dir, QStringLiteral("short.mkv"),
             lavfi(QStringLiteral("aevalsrc=0.5|0.25:s=8000:d=1")) +
                 QStringList{QStringLiteral("-c:a"), QStringLiteral("pcm_u8")}),
        1e12);
    return f;
}

} // namespace

// A function-local static is initialised once, and thread-safely, so every test in the process
// shares one build. Failed fixtures stay empty for the rest of the process.
const Fixtures& fixtures() {
    static const Fixtures made = [] {
        QDir dir(testsupport::buildDir() + QStringLiteral("/test-fixtures/media"));
        dir.mkpath(QStringLiteral("."));
        return build(dir);
    }();
    return made;
}

// The condition is tested before the deadline, so a condition that already holds returns true even
// with a zero timeout. False comes only after a failed test past the deadline. Each round handles
// events for up to 10 ms and then sleeps 2 ms.
bool waitFor(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

} // namespace mediafixtures
