/*
 * Extracts plain text from scripts in RTF, .docx or Word 97-2003 .doc files, and readScript picks
 * the reader by file extension. For a .docx, word/document.xml is found through the ZIP central
 * directory and inflated with zlib. Its XML is then walked for text, tab, break and paragraph
 * elements, skipping deleted text and field instructions. For a .doc, CompoundFile builds the
 * allocation tables and directory from the header and hands back named streams, and
 * wordDocumentText follows the piece table to gather characters and drop field instructions.
 * Offsets read from a file are checked with fits, and a null QString marks a document that could
 * not be read.
 */
#include "formats/ScriptReaders.h"

#include "formats/TextFileReader.h"
#include "model/Regex.h"

#include <QStringDecoder>
#include <QXmlStreamReader>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Limits that no real script reaches; they keep hostile files from exhausting memory.
constexpr qsizetype kMaxDocumentPart = 64 * 1024 * 1024;
constexpr int kMaxFieldDepth = 64;

// Little-endian: bytes 0x34 0x12 give 0x1234. It does no range check of its own, so the caller
// keeps at + 1 inside b.
uint16_t le16(const QByteArray& b, qsizetype at) {
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

uint32_t le32(const QByteArray& b, qsizetype at) {
    return uint32_t(le16(b, at)) | uint32_t(le16(b, at + 2)) << 16;
}

// Compares length with the room left after at instead of adding them, so large values from a file
// cannot overflow. For example, at 10 with length 5 in 12 bytes gives 5 <= 2, which is false.
bool fits(const QByteArray& b, qsizetype at, qsizetype length) {
    return at >= 0 && length >= 0 && at <= b.size() && length <= b.size() - at;
}

// ---- .docx: a ZIP archive whose word/document.xml holds the runs of text.

QByteArray inflateRaw(QByteArrayView data, qsizetype expectedSize) {
    // The size comes from the archive, so it is bounded before anything is allocated.
    if (expectedSize < 0 || expectedSize > kMaxDocumentPart) {
        return QByteArray();
    }
    z_stream stream{};
    // Negative window bits select raw deflate data with no zlib header, the form ZIP entries
    // store.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        return QByteArray();
    }
    // The buffer has exactly the declared size, and one Z_FINISH call must end the stream inside
    // it. Any other outcome gives an empty array.
    QByteArray out(expectedSize, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = inflate(&stream, Z_FINISH);
    const qsizetype produced = qsizetype(stream.total_out);
    inflateEnd(&stream);
    if (result != Z_STREAM_END || produced != expectedSize) {
        return QByteArray();
    }
    return out;
}

QByteArray zipEntry(const QByteArray& zip, const QByteArray& wanted) {
    // The end-of-central-directory record sits in the last 64 KiB + 22 bytes.
    qsizetype eocd = -1;
    // The record is 22 bytes and may be followed by a comment of up to 65535 bytes, so the search
    // runs backwards over that window. This keeps eocd at most size - 22, so the reads at +10 and
    // +16 stay inside the file.
    for (qsizetype at = zip.size() - 22; at >= 0 && at >= zip.size() - 22 - 65535; --at) {
        if (le32(zip, at) == 0x06054b50) {
            eocd = at;
            break;
        }
    }
    if (eocd < 0) {
        return QByteArray();
    }
    const uint16_t entries = le16(zip, eocd + 10);
    qsizetype at = le32(zip, eocd + 16);
    for (int i = 0; i < entries; ++i) {
        // Each central header has 46 fixed bytes, then a name, extra field and comment whose
        // lengths step at to the next header.
        if (!fits(zip, at, 46) || le32(zip, at) != 0x02014b50) {
            return QByteArray();
        }
        const uint16_t method = le16(zip, at + 10);
        const uint32_t compressedSize = le32(zip, at + 20);
        const uint32_t size = le32(zip, at + 24);
        const uint16_t nameLength = le16(zip, at + 28);
        const uint16_t extraLength = le16(zip, at + 30);
        const uint16_t commentLength = le16(zip, at + 32);
        const qsizetype localHeader = le32(zip, at + 42);
        if (!fits(zip, at + 46, nameLength)) {
            return QByteArray();
        }
        if (zip.mid(at + 46, nameLength) == wanted) {
            if (!fits(zip, localHeader, 30) || le32(zip, localHeader) != 0x04034b50) {
                return QByteArray();
            }
            // The local header's own name and extra lengths are used here, because they can differ
            // from those in the central header.
            const qsizetype dataStart =
                localHeader + 30 + le16(zip, localHeader + 26) + le16(zip, localHeader + 28);
            if (!fits(zip, dataStart, compressedSize)) {
                return QByteArray();
            }
            const QByteArrayView data(zip.constData() + dataStart, compressedSize);
            // Method 0 is stored data and must have equal sizes, and method 8 is deflate. Other
            // methods give an empty array.
            if (method == 0) {
                return compressedSize == size ? data.toByteArray() : QByteArray();
            }
            return method == 8 ? inflateRaw(data, size) : QByteArray();
        }
        at += 46 + nameLength + extraLength + commentLength;
    }
    return QByteArray();
}

// Text is taken only through readElementText on w:t, so characters anywhere else, and any w:t
// inside a skipped element, never reach the output.
QString documentXmlText(const QByteArray& xml) {
    QXmlStreamReader reader(xml);
    QString out;
    bool inParagraph = false;
    int skipped = 0; // inside deleted text or field instructions
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = reader.qualifiedName();
            if (name == u"w:instrText" || name == u"w:delText" || name == u"w:del") {
                // A counter rather than a flag, so a w:delText inside a w:del keeps text skipped
                // until the outer element ends.
                ++skipped;
            } else if (skipped > 0) {
                continue;
            } else if (name == u"w:t") {
                // readElementText consumes the matching end element, so the loop never sees w:t
                // close.
                out += reader.readElementText();
            } else if (name == u"w:tab") {
                out += u'\t';
            } else if (name == u"w:br" || name == u"w:cr") {
                out += u'\n';
            } else if (name == u"w:p") {
                inParagraph = true;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const QStringView name = reader.qualifiedName();
            if (name == u"w:instrText" || name == u"w:delText" || name == u"w:del") {
                --skipped;
            } else if (name == u"w:p" && inParagraph) {
                out += u'\n';
                inParagraph = false;
            }
        }
    }
    // Malformed XML gives a null string, which readScript reports as an unreadable document.
    if (reader.hasError()) {
        return QString();
    }
    if (out.endsWith(u'\n')) {
        out.chop(1);
    }
    return out;
}

// ---- .doc: a compound file whose WordDocument stream and table stream give the piece table.

class CompoundFile {
public:
    // Only a reference to bytes is kept, and it must outlive the object. All parsing happens here.
    explicit CompoundFile(const QByteArray& bytes) : b_(bytes) { valid_ = readHeader(); }
    bool isValid() const { return valid_; }

    // The stream of that name, or empty.
    QByteArray stream(const QString& name) const {
        for (const Entry& e : entries_) {
            if (e.name == name && e.type == 2) {
                // Streams below the header's cutoff are cut from the mini stream in 64-byte
                // sectors, and the rest come from full sectors.
                return e.size < miniCutoff_ ? readChain(miniFat_, e.start, e.size, kMiniSector)
                                            : readChain(fat_, e.start, e.size, sectorSize_);
            }
        }
        return QByteArray();
    }

private:
    struct Entry {
        QString name;
        // The directory's type byte. 5 marks the root entry and 2 a stream; this code uses no
        // other value.
        int type;
        uint32_t start;
        qsizetype size;
    };

    static constexpr uint32_t kLastSectorNumber = 0xFFFFFFF9; // above: end of chain, free...
    static constexpr qsizetype kMiniSector = 64;

    // The header fills the space of one sector, so with 512-byte sectors sector 3 starts at 2048.
    qsizetype sectorOffset(uint32_t sector) const { return qsizetype(sector + 1) * sectorSize_; }
    // Sectors after the header; every count and sector number read from the file is bounded
    // by it.
    qsizetype sectorCount() const { return std::max<qsizetype>(0, b_.size() / sectorSize_ - 1); }

    bool readHeader() {
        if (!fits(b_, 0, 512) || !b_.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
            return false;
        }
        // A shift of 9 or 12 gives 512- or 4096-byte sectors.
        const int shift = le16(b_, 0x1E);
        if (shift != 9 && shift != 12) {
            return false;
        }
        sectorSize_ = qsizetype(1) << shift;
        miniCutoff_ = le32(b_, 0x38);
        if (!readFat()) {
            return false;
        }
        // The directory chain starts at the sector named at 0x30 and is read to its end, in
        // 128-byte entries.
        const QByteArray directory = readChain(fat_, le32(b_, 0x30), -1, sectorSize_);
        for (qsizetype at = 0; at + 128 <= directory.size(); at += 128) {
            // The stored length counts bytes, including the terminating zero. "Root Entry" stores
            // 22, which gives 10 characters.
            const int nameBytes = std::min<int>(le16(directory, at + 64), 64);
            Entry e;
            e.name =
                QString::fromUtf16(reinterpret_cast<const char16_t*>(directory.constData() + at),
                                   std::max(0, nameBytes / 2 - 1));
            e.type = uint8_t(directory[at + 66]);
            e.start = le32(directory, at + 116);
            e.size = le32(directory, at + 120);
            entries_.push_back(e);
        }
        // The first entry must be the root, and its chain is the mini stream that small streams
        // are read from.
        if (entries_.empty() || entries_[0].type != 5) {
            return false;
        }
        miniStream_ = readChain(fat_, entries_[0].start, entries_[0].size, sectorSize_);
        const QByteArray miniFatBytes = readChain(fat_, le32(b_, 0x3C), -1, sectorSize_);
        for (qsizetype i = 0; i + 4 <= miniFatBytes.size(); i += 4) {
            miniFat_.push_back(le32(miniFatBytes, i));
        }
        return true;
    }

    // The sector allocation table, from the sectors listed in the header and in the chain of
    // further DIFAT sectors. A file cannot have more FAT sectors than sectors, nor list one
    // twice; a DIFAT chain that comes back to a sector ends there.
    bool readFat() {
        const uint32_t fatCount = le32(b_, 0x2C);
        if (fatCount > sectorCount()) {
            return false;
        }
        std::vector<uint32_t> fatSectors;
        // The header lists up to 109 FAT sectors from 0x4C. Further ones come from the DIFAT chain
        // that starts at the sector named at 0x44.
        for (int i = 0; i < 109 && fatSectors.size() < fatCount; ++i) {
            fatSectors.push_back(le32(b_, 0x4C + i * 4));
        }
        std::vector<bool> seenDifat(size_t(sectorCount()), false);
        uint32_t difat = le32(b_, 0x44);
        while (fatSectors.size() < fatCount && difat <= kLastSectorNumber) {
            if (difat >= seenDifat.size()) {
                return false;
            }
            if (seenDifat[difat]) {
                break;
            }
            seenDifat[difat] = true;
            const qsizetype at = sectorOffset(difat);
            // The last 4 bytes of a DIFAT sector name the next one, so a 512-byte sector lists 127
            // FAT sectors.
            for (qsizetype i = 0; i + 4 < sectorSize_ && fatSectors.size() < fatCount; i += 4) {
                fatSectors.push_back(le32(b_, at + i));
            }
            difat = le32(b_, at + sectorSize_ - 4);
        }
        std::vector<bool> seenFat(size_t(sectorCount()), false);
        fat_.reserve(fatSectors.size() * size_t(sectorSize_ / 4));
        for (uint32_t sector : fatSectors) {
            // A FAT sector listed twice would repeat table entries, so the file is rejected.
            if (sector >= seenFat.size() || seenFat[sector]) {
                return false;
            }
            seenFat[sector] = true;
            const qsizetype at = sectorOffset(sector);
            for (qsizetype i = 0; i < sectorSize_; i += 4) {
                fat_.push_back(le32(b_, at + i));
            }
        }
        return true;
    }

    // Follows a sector chain of the FAT or the mini FAT; `size` -1 reads the whole chain.
    // Sectors outside the file end it, and so does a sector it has already passed, so no chain
    // reads more than its source holds.
    QByteArray readChain(const std::vector<uint32_t>& table, uint32_t sector, qsizetype size,
                         qsizetype unit) const {
        QByteArray out;
        // The mini FAT is told apart by address, so only miniFat_ reads from miniStream_.
        const bool mini = &table == &miniFat_;
        const QByteArray& source = mini ? miniStream_ : b_;
        std::vector<bool> seen(table.size(), false);
        while (sector <= kLastSectorNumber && sector < seen.size() && !seen[sector]) {
            seen[sector] = true;
            const qsizetype at = mini ? qsizetype(sector) * unit : sectorOffset(sector);
            // The size check stops the loop just past kMaxDocumentPart even when a chain claims
            // more.
            if (!fits(source, at, unit) || out.size() > kMaxDocumentPart) {
                break;
            }
            out.append(source.constData() + at, unit);
            if (size >= 0 && out.size() >= size) {
                break;
            }
            sector = table[sector];
        }
        if (size >= 0) {
            out.truncate(size);
        }
        return out;
    }

    const QByteArray& b_;
    bool valid_ = false;
    qsizetype sectorSize_ = 512;
    uint32_t miniCutoff_ = 4096;
    std::vector<uint32_t> fat_;
    std::vector<uint32_t> miniFat_;
    QByteArray miniStream_;
    std::vector<Entry> entries_;
};

// The main document text of a Word 97-2003 file, from its piece table; field instructions are
// left out and their results kept.
QString wordDocumentText(const QByteArray& bytes) {
    const CompoundFile file(bytes);
    if (!file.isValid()) {
        return QString();
    }
    const QByteArray word = file.stream(QStringLiteral("WordDocument"));
    // The stream must reach the header fields read below, up to 0x1AA, and start with 0xA5EC.
    if (!fits(word, 0, 0x1AA) || le16(word, 0) != 0xA5EC) {
        return QString();
    }
    // This flag bit picks which of the two table streams holds the piece table.
    const bool tableOne = (le16(word, 0x0A) & 0x0200) != 0;
    const QByteArray table =
        file.stream(tableOne ? QStringLiteral("1Table") : QStringLiteral("0Table"));
    const uint32_t ccpText = le32(word, 0x4C);
    // Every character takes at least one byte of the stream; pieces that read the same bytes
    // over and over must not make more text than that.
    if (ccpText > word.size()) {
        return QString();
    }
    const qsizetype fcClx = le32(word, 0x1A2);
    const qsizetype lcbClx = le32(word, 0x1A6);
    if (!fits(table, fcClx, lcbClx)) {
        return QString();
    }
    qsizetype at = fcClx;
    const qsizetype end = fcClx + lcbClx;
    // Type 1 entries are skipped by their 2-byte length. The piece table follows as type 2, with a
    // 4-byte length.
    while (at < end && table[at] == 0x01) { // property modifiers before the piece table
        if (!fits(table, at + 1, 2)) {
            return QString();
        }
        at += 3 + le16(table, at + 1);
    }
    if (at >= end || table[at] != 0x02 || !fits(table, at + 1, 4)) {
        return QString();
    }
    const qsizetype lcb = le32(table, at + 1);
    const qsizetype plc = at + 5;
    // The piece table holds n + 1 character positions of 4 bytes and n descriptors of 8 bytes, so
    // lcb = 4 + 12n. Two pieces give 28.
    if (!fits(table, plc, lcb) || lcb < 4 || (lcb - 4) % 12 != 0) {
        return QString();
    }
    const qsizetype pieces = (lcb - 4) / 12;
    QStringDecoder cp1252("windows-1252");
    QString raw;
    // Gathering stops once ccpText characters are read, so only the main document's text is kept.
    for (qsizetype i = 0; i < pieces && uint32_t(raw.size()) < ccpText; ++i) {
        const uint32_t cpStart = le32(table, plc + i * 4);
        const uint32_t cpEnd = le32(table, plc + (i + 1) * 4);
        if (cpEnd < cpStart) {
            return QString();
        }
        const qsizetype count = std::min<qsizetype>(cpEnd - cpStart, ccpText - raw.size());
        // A piece's file offset sits at byte 2 of its 8-byte descriptor, after the n + 1
        // positions.
        const uint32_t fc = le32(table, plc + (pieces + 1) * 4 + i * 8 + 2);
        // With this bit set, the piece holds one byte per character at half the remaining offset,
        // so fc 0x40000800 reads from 0x400. Without it, the piece is UTF-16 at fc, two bytes per
        // character.
        if ((fc & 0x40000000) != 0) {
            const qsizetype offset = (fc & 0x3FFFFFFF) / 2;
            if (!fits(word, offset, count)) {
                return QString();
            }
            // Latin-1 is used when no windows-1252 decoder is available.
            raw += cp1252.isValid()
                       ? cp1252.decode(QByteArrayView(word.constData() + offset, count))
                       : QString::fromLatin1(word.constData() + offset, count);
        } else {
            if (!fits(word, fc, count * 2)) {
                return QString();
            }
            raw +=
                QString::fromUtf16(reinterpret_cast<const char16_t*>(word.constData() + fc), count);
        }
    }
    QString out;
    out.reserve(raw.size());
    // Each open field: whether its instructions are still running.
    std::vector<bool> inInstructions;
    // 0x13, 0x14 and 0x15 open a field, end its instructions and close it. In "0x13 HYPERLINK x
    // 0x14 Link 0x15" only "Link" is kept, because a character is dropped while any open field,
    // nested or not, is still in its instructions.
    for (QChar c : raw) {
        const char16_t u = c.unicode();
        if (u == 0x13) {
            if (int(inInstructions.size()) >= kMaxFieldDepth) {
                return QString();
            }
            inInstructions.push_back(true);
            continue;
        }
        if (u == 0x14) {
            if (!inInstructions.empty()) {
                inInstructions.back() = false;
            }
            continue;
        }
        if (u == 0x15) {
            if (!inInstructions.empty()) {
                inInstructions.pop_back();
            }
            continue;
        }
        if (std::find(inInstructions.begin(), inInstructions.end(), true) != inInstructions.end()) {
            continue;
        }
        // Paragraph marks and the 0x0B and 0x0C marks become newlines. Other control characters
        // below 0x20, except tab, are dropped.
        if (u == 0x0D || u == 0x0B || u == 0x0C) {
            out += u'\n';
        } else if (u == 0x07) {
            out += u'\t'; // table cell mark
        } else if (u == 0x1E) {
            out += u'-';
        } else if (u >= 0x20 || u == 0x09) {
            out += c;
        }
    }
    if (out.endsWith(u'\n')) {
        out.chop(1);
    }
    return out;
}

} // namespace

namespace ScriptReaders {

QString docPlainText(const QByteArray& bytes) {
    return wordDocumentText(bytes);
}

QString docxPlainText(const QByteArray& bytes) {
    const QByteArray xml = zipEntry(bytes, "word/document.xml");
    return xml.isEmpty() ? QString() : documentXmlText(xml);
}

Result<QString> readScript(const QString& path) {
    const Result<QByteArray> bytes = TextFileReader::readBytes(path);
    if (!bytes) {
        return bytes.status();
    }
    const QString lower = path.toLower();
    // Any path not ending in .rtf or .docx, ignoring case, is read as a .doc.
    const bool rtf = lower.endsWith(QLatin1String(".rtf"));
    QString text = rtf                                      ? rtfPlainText(*bytes)
                   : lower.endsWith(QLatin1String(".docx")) ? docxPlainText(*bytes)
                                                            : docPlainText(*bytes);
    // Each reader returns a null string when it cannot read the bytes.
    if (text.isNull()) {
        return Status::failure(Status::Code::Malformed,
                               QStringLiteral("Can not read %1: it is not a readable %2 document")
                                   .arg(path, rtf ? QStringLiteral("RTF") : QStringLiteral("Word")),
                               path);
    }
    // RTF text is returned without the hyperlink clean-up below.
    if (rtf) {
        return text;
    }
    // A hyperlink's field code that a reader left in the text.
    static const Regex hyperlinkFieldCode(QStringLiteral("HYPERLINK \"[^\"]*\""));
    return hyperlinkFieldCode.replaceAll(text, QString());
}

// Any failure, whether a read error or a malformed document, gives an empty string and loses its
// status.
QString readScriptFile(const QString& path) {
    return readScript(path).valueOr(QString());
}

} // namespace ScriptReaders
