#include "formats/TextFileReader.h"

#include "formats/ScriptReaders.h"
#include "model/MQStringUtility.h"

#include <QFile>
#include <QStringDecoder>

#include <uchardet/uchardet.h>
#include <unicode/ucnv.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct ByteOrderMark {
    const char* bytes;
    int length;
    const char* encoding;
};

// Longest first: the UTF-32LE mark begins with the UTF-16LE one.
constexpr ByteOrderMark kByteOrderMarks[] = {
    {"\xFF\xFE\x00\x00", 4, "UTF-32LE"}, {"\x00\x00\xFE\xFF", 4, "UTF-32BE"},
    {"\xEF\xBB\xBF", 3, "UTF-8"},        {"\xFF\xFE", 2, "UTF-16LE"},
    {"\xFE\xFF", 2, "UTF-16BE"},
};

const ByteOrderMark* byteOrderMark(const QByteArray& bytes) {
    for (const ByteOrderMark& bom : kByteOrderMarks) {
        if (bytes.startsWith(QByteArrayView(bom.bytes, bom.length))) {
            return &bom;
        }
    }
    return nullptr;
}

// Decodes with an ICU converter; `strict` stops at the first byte sequence the encoding does not
// define and gives a null string, otherwise such bytes become substitution characters.
QString decodeWithIcu(QByteArrayView bytes, const char* encoding, bool strict) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open(encoding, &status),
                                                                 &ucnv_close);
    if (U_FAILURE(status) || !converter) {
        return QString();
    }
    if (strict) {
        ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                            &status);
    }
    QString out;
    // One UTF-16 unit per byte covers nearly every encoding; the loop grows the buffer otherwise.
    out.resize(bytes.size() + 16);
    const char* source = bytes.data();
    const char* const sourceEnd = source + bytes.size();
    qsizetype written = 0;
    for (;;) {
        UChar* target = reinterpret_cast<UChar*>(out.data()) + written;
        UChar* const targetStart = target;
        UChar* const targetEnd = reinterpret_cast<UChar*>(out.data()) + out.size();
        status = U_ZERO_ERROR;
        ucnv_toUnicode(converter.get(), &target, targetEnd, &source, sourceEnd, nullptr, true,
                       &status);
        written += target - targetStart;
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(out.size() * 2);
            continue;
        }
        break;
    }
    if (U_FAILURE(status)) {
        return QString();
    }
    out.resize(written);
    return out;
}

QString decodeUtf8Strict(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    return decoder.hasError() ? QString() : text;
}

QByteArray detectorEncoding(const QByteArray& bytes) {
    std::unique_ptr<std::remove_pointer_t<uchardet_t>, decltype(&uchardet_delete)> detector(
        uchardet_new(), &uchardet_delete);
    if (uchardet_handle_data(detector.get(), bytes.constData(), size_t(bytes.size())) != 0) {
        return QByteArray();
    }
    uchardet_data_end(detector.get());
    const QByteArray name(uchardet_get_charset(detector.get()));
    // The detector's names that ICU knows under another one.
    static const std::pair<const char*, const char*> kIcuNames[] = {
        {"UHC", "windows-949"},
        {"MAC-CENTRALEUROPE", "x-mac-centraleurroman"},
        {"MAC-CYRILLIC", "x-mac-cyrillic"},
    };
    for (const auto& [detected, icu] : kIcuNames) {
        if (name == detected) {
            return icu;
        }
    }
    return name;
}

bool looksLikeRtf(const QByteArray& bytes) {
    return bytes.startsWith("{\\rtf");
}

Status readFailure(Status::Code code, const QString& path, const QString& reason) {
    return Status::failure(code, QStringLiteral("Can not read %1: %2").arg(path, reason), path);
}

Status systemFailure(const QString& path, int error) {
    return readFailure(error == ENOENT ? Status::Code::NotFound : Status::Code::ReadFailed, path,
                       QString::fromLocal8Bit(std::strerror(error)));
}

Status tooLarge(const QString& path) {
    return readFailure(
        Status::Code::TooLarge, path,
        QStringLiteral("it is larger than %1 MB").arg(TextFileReader::kMaxInputBytes >> 20));
}

} // namespace

QByteArray TextFileReader::detectEncoding(const QByteArray& bytes) {
    if (const ByteOrderMark* bom = byteOrderMark(bytes)) {
        return bom->encoding;
    }
    if (!decodeUtf8Strict(bytes).isNull()) {
        return "UTF-8";
    }
    return detectorEncoding(bytes);
}

QString TextFileReader::decodeText(const QByteArray& bytes) {
    if (bytes.isEmpty()) {
        return QString();
    }
    QByteArray encoding;
    QByteArrayView payload = bytes;
    if (const ByteOrderMark* bom = byteOrderMark(bytes)) {
        encoding = bom->encoding;
        payload = payload.sliced(bom->length);
        if (payload.isEmpty()) {
            return QString();
        }
        QString text = decodeWithIcu(payload, bom->encoding, true);
        if (!text.isEmpty()) {
            return text;
        }
    } else {
        // Valid UTF-8 is taken as such before asking the detector: it is by far the most common
        // case and the detector would name it anyway.
        QString text = decodeUtf8Strict(payload);
        if (!text.isEmpty()) {
            return text;
        }
        encoding = detectorEncoding(bytes);
        if (!encoding.isEmpty() && encoding != "ASCII") {
            text = decodeWithIcu(payload, encoding.constData(), true);
            if (!text.isEmpty()) {
                return text;
            }
        }
    }
    // Nothing decoded cleanly: read what can be read rather than nothing.
    if (looksLikeRtf(bytes)) {
        QString text = ScriptReaders::rtfPlainText(bytes);
        if (!text.isEmpty()) {
            return text;
        }
    }
    if (encoding.isEmpty() || encoding == "ASCII") {
        encoding = "windows-1252";
    }
    QString text = decodeWithIcu(payload, encoding.constData(), false);
    return text.isNull() ? decodeWithIcu(payload, "windows-1252", false) : text;
}

Result<QByteArray> TextFileReader::readBytes(const QString& path) {
    // Opened without blocking, so that a FIFO is refused instead of waiting for a writer; the
    // kind and size are those of the file opened, not of whatever the path named before.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return systemFailure(path, errno);
    }
    const auto refuse = [fd](Status status) {
        ::close(fd);
        return status;
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return refuse(systemFailure(path, errno));
    }
    if (S_ISDIR(info.st_mode)) {
        return refuse(
            readFailure(Status::Code::ReadFailed, path, QStringLiteral("it is a folder")));
    }
    if (!S_ISREG(info.st_mode)) {
        return refuse(readFailure(Status::Code::ReadFailed, path,
                                  QStringLiteral("it is not a regular file")));
    }
    if (info.st_size > kMaxInputBytes) {
        return refuse(tooLarge(path));
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        return refuse(readFailure(Status::Code::ReadFailed, path, file.errorString()));
    }
    // The size given is only a hint: some files report none, and a file may grow while read.
    // Reads fill the room reserved for that size first, so a file that keeps it is never
    // copied; past it, the buffer grows by chunks up to one byte over the limit.
    QByteArray bytes;
    bytes.reserve(qsizetype(info.st_size) + 1);
    constexpr qsizetype kChunk = 1 << 20;
    for (;;) {
        const qsizetype had = bytes.size();
        const qsizetype room = bytes.capacity() - had;
        const qsizetype want =
            qsizetype(std::min<qint64>(room > 0 ? room : kChunk, kMaxInputBytes + 1 - had));
        bytes.resize(had + want);
        const qint64 got = file.read(bytes.data() + had, want);
        if (got < 0) {
            return readFailure(Status::Code::ReadFailed, path, file.errorString());
        }
        bytes.resize(had + qsizetype(got));
        if (bytes.size() > kMaxInputBytes) {
            return tooLarge(path);
        }
        if (got == 0) {
            return bytes;
        }
    }
}

Result<QString> TextFileReader::readContent(const QString& path) {
    Result<QByteArray> bytes = readBytes(path);
    if (!bytes) {
        return bytes.status();
    }
    QString text = decodeText(*bytes);
    return text.isNull() ? QStringLiteral("") : text;
}

Result<QString> TextFileReader::readText(const QString& path) {
    const QString lower = path.toLower();
    if (lower.endsWith(QLatin1String(".doc")) || lower.endsWith(QLatin1String(".rtf")) ||
        lower.endsWith(QLatin1String(".docx"))) {
        return ScriptReaders::readScript(path);
    }
    Result<QString> text = readContent(path);
    if (text) {
        text->remove(u'\r');
    }
    return text;
}

QString TextFileReader::getContentFromURL(const QString& path) {
    return readContent(path).valueOr(QString());
}

QString TextFileReader::readFile(const QString& path) {
    return readText(path).valueOr(QString());
}

QStringList TextFileReader::getLinesFromText(QStringView text) {
    return MQStringUtility::linesFromText(text);
}

QString TextFileReader::removeEmptyLinesFromString(QStringView text) {
    return getLinesFromText(text).join(u'\n');
}
