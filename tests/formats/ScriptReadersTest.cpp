/*
 * Tests the readers that pull plain text out of RTF, .docx and .doc scripts. For .doc files, the
 * helpers build compound files from scratch. compoundHeader writes the first sector,
 * directoryEntry writes one 128-byte directory record, and compoundFile lays out the streams, then
 * the directory, then the FAT. wordDocument fills the two streams a .doc reader needs, with a
 * piece table pointing at the text. withFatEntry and sectorsAfter bend such files until their
 * counts and chains claim more than the bytes hold, and peakResidentBytes checks that reading them
 * keeps memory bounded.
 */
#include "FormatsTestSupport.h"

#include "formats/ScriptReaders.h"

#include <sys/resource.h>

#include <cstdint>
#include <vector>

using formatstest::u8;

namespace {

// Stores the value little-endian at the given offset. The array must already be long enough,
// because operator[] does not grow it.
void putLe16(QByteArray& b, qsizetype at, uint16_t value) {
    b[at] = char(value & 0xFF);
    b[at + 1] = char(value >> 8);
}

// Writes the low 16-bit half first, which gives the byte order of a little-endian 32-bit value.
void putLe32(QByteArray& b, qsizetype at, uint32_t value) {
    putLe16(b, at, uint16_t(value & 0xFFFF));
    putLe16(b, at + 2, uint16_t(value >> 16));
}

// Markers for FAT entries: the end of a chain, an unused entry, and a sector that holds part of
// the FAT itself.
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFreeSector = 0xFFFFFFFF;
constexpr uint32_t kFatSector = 0xFFFFFFFD;
// compoundFile always uses 512-byte sectors (2^9). Only direct calls to compoundHeader pass
// another shift, such as 12 for 4096-byte sectors.
constexpr int kSmallSectorShift = 9;
constexpr int kSmallSector = 1 << kSmallSectorShift;

// The header of a compound file with sectors of 2^shift bytes; it fills the first sector. Its
// DIFAT array lists `fatSectors` (at most 109).
QByteArray compoundHeader(int shift, uint32_t fatCount, uint32_t firstDirectory,
                          uint32_t firstDifat, const std::vector<uint32_t>& fatSectors) {
    // The header buffer is one whole sector, so with shift 12 it is 4096 bytes, and sector 0
    // starts right after it.
    QByteArray h(qsizetype(1) << shift, '\0');
    h.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
    putLe16(h, 0x18, 0x3E);
    putLe16(h, 0x1A, shift == kSmallSectorShift ? 3 : 4);
    putLe16(h, 0x1C, 0xFFFE);
    putLe16(h, 0x1E, uint16_t(shift));
    putLe16(h, 0x20, 6);
    putLe32(h, 0x2C, fatCount);
    putLe32(h, 0x30, firstDirectory);
    putLe32(h, 0x38, 4096);
    putLe32(h, 0x3C, kEndOfChain);
    putLe32(h, 0x44, firstDifat);
    // Header slots beyond the listed FAT sectors are marked free.
    for (int i = 0; i < 109; ++i) {
        putLe32(h, 0x4C + i * 4, i < int(fatSectors.size()) ? fatSectors[i] : kFreeSector);
    }
    return h;
}

QByteArray directoryEntry(const QString& name, uint8_t type, uint32_t start, uint32_t size) {
    QByteArray e(128, '\0');
    // The name is written as UTF-16LE code units. The length field counts the units plus a
    // terminator, in bytes, so "Root Entry" (10 characters) stores 22.
    for (qsizetype i = 0; i < name.size(); ++i) {
        putLe16(e, i * 2, name[i].unicode());
    }
    putLe16(e, 64, uint16_t((name.size() + 1) * 2));
    e[66] = char(type);
    for (int at : {68, 72, 76}) {
        putLe32(e, at, kFreeSector); // no siblings, no child
    }
    // start is the first sector of the entry's chain, and size is the stream length in bytes.
    putLe32(e, 116, start);
    putLe32(e, 120, size);
    return e;
}

// A compound file of 512-byte sectors: each stream in its own run of sectors (padded to 4096
// bytes, so that none lives in the mini stream), then the directory, then the FAT.
QByteArray compoundFile(const std::vector<std::pair<QString, QByteArray>>& streams) {
    // body collects the data sectors in order, and fat gets one entry per sector, so a sector's
    // number equals its index in fat.
    QByteArray body;
    std::vector<uint32_t> fat;
    QByteArray directory = directoryEntry(u8("Root Entry"), 5, kEndOfChain, 0);
    // Appends the bytes as a run of consecutive sectors and links them, each entry pointing at the
    // next and the last ending the chain. Example: 1100 bytes need 3 sectors; if fat held 8
    // entries, entries 8, 9 and 10 become 9, 10 and end of chain, and 8 is returned.
    const auto addChain = [&](const QByteArray& bytes) {
        const auto start = uint32_t(fat.size());
        const qsizetype sectors = (bytes.size() + kSmallSector - 1) / kSmallSector;
        for (qsizetype i = 0; i < sectors; ++i) {
            fat.push_back(i + 1 == sectors ? kEndOfChain : uint32_t(fat.size() + 1));
        }
        body += bytes.leftJustified(sectors * kSmallSector, '\0');
        return start;
    };
    for (const auto& [name, bytes] : streams) {
        const QByteArray padded = bytes.leftJustified(4096, '\0');
        // Entry 0 is the root, so stream i gets directory entry i + 1, with its own chain start
        // and padded size.
        directory += directoryEntry(name, 2, addChain(padded), uint32_t(padded.size()));
    }
    // The directory is stored as a chain like any stream, after all the stream sectors.
    const uint32_t firstDirectory = addChain(directory);
    // The FAT sectors come last, and have entries of their own.
    constexpr size_t kEntriesPerSector = kSmallSector / 4;
    std::vector<uint32_t> fatSectors;
    // A FAT sector holds 128 entries, and each FAT sector added needs an entry of its own, so the
    // loop checks again against the grown fat. Example: 20 data sectors need one FAT sector,
    // numbered 20, and then fat holds 21 entries.
    while (fatSectors.size() * kEntriesPerSector < fat.size()) {
        fatSectors.push_back(uint32_t(fat.size()));
        fat.push_back(kFatSector);
    }
    // The buffer is filled with 0xFF so entries past the used ones read as kFreeSector.
    QByteArray fatBytes(qsizetype(fatSectors.size()) * kSmallSector, '\xFF');
    for (size_t i = 0; i < fat.size(); ++i) {
        putLe32(fatBytes, qsizetype(i) * 4, fat[i]);
    }
    // No DIFAT sector is written, which is enough while the FAT sectors fit the 109 slots in the
    // header.
    return compoundHeader(kSmallSectorShift, uint32_t(fatSectors.size()), firstDirectory,
                          kEndOfChain, fatSectors) +
           body + fatBytes;
}

// A Word 97-2003 document whose text is `pieces` pieces that all read the same 8-bit text.
QByteArray wordDocument(const QByteArray& text, uint32_t pieces = 1) {
    // The WordDocument stream is kTextAt bytes of fields, mostly zero, followed by the text.
    constexpr qsizetype kTextAt = 0x800;
    const auto length = uint32_t(text.size());
    // Piece table size: pieces + 1 character positions of 4 bytes each, plus one 8-byte descriptor
    // per piece. One piece gives 4*2 + 8 = 16 bytes.
    const qsizetype pieceTable = 4 * (pieces + 1) + 8 * pieces;
    QByteArray word(kTextAt, '\0');
    putLe16(word, 0, 0xA5EC);
    putLe16(word, 0x0A, 0x0200); // the piece table is in "1Table"
    // The total character count is the text length times the number of pieces, because every piece
    // reads the same bytes.
    putLe32(word, 0x4C, length * pieces);
    putLe32(word, 0x1A2, 0);
    putLe32(word, 0x1A6, uint32_t(1 + 4 + pieceTable));
    word += text;
    // The table stream is a type byte, a 4-byte table length and the piece table.
    QByteArray table(1 + 4 + pieceTable, '\0');
    table[0] = 0x02;
    putLe32(table, 1, uint32_t(pieceTable));
    // Character positions 0, length, 2*length and so on, so piece i covers characters i*length up
    // to (i+1)*length.
    for (uint32_t i = 0; i <= pieces; ++i) {
        putLe32(table, 5 + i * 4, i * length);
    }
    for (uint32_t i = 0; i < pieces; ++i) {
        // Every descriptor points at the same text offset, so all pieces repeat the single stored
        // copy of the text.
        putLe32(table, 5 + (pieces + 1) * 4 + i * 8 + 2, 0x40000000 | uint32_t(kTextAt * 2));
    }
    return compoundFile({{u8("WordDocument"), word}, {u8("1Table"), table}});
}

// A document of one FAT sector (its last) with one FAT entry changed.
QByteArray withFatEntry(QByteArray doc, uint32_t sector, uint32_t next) {
    // The last sector is the FAT only while the file needs just one FAT sector. Entry `sector`
    // lies sector*4 bytes into it.
    putLe32(doc, doc.size() - kSmallSector + sector * 4, next);
    return doc;
}

// A compound file whose sectors are all `sector`, after the given header.
QByteArray sectorsAfter(const QByteArray& header, int count, const QByteArray& sector) {
    // Each sector is the given bytes padded to the header's size, so the header sets the sector
    // size. A 4096-byte header with 2 sectors makes 12 KB in all.
    return header + sector.leftJustified(header.size(), '\0').repeated(count);
}

qint64 peakResidentBytes() {
    rusage usage{};
    // Treats ru_maxrss as kilobytes. It is a peak, so it never drops, and a difference shows only
    // new highs reached during the call.
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

} // namespace

TEST(RtfReader, PlainTextOfTheDocument) {
    struct Case {
        const char* rtf;
        const char* text;
    };
    const Case cases[] = {
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Helvetica;}}\\f0 Hello\\par World}", "Hello\nWorld"},
        {"{\\rtf1\\ansi\\ansicpg1252 caf\\'e9 \\'80}", "café €"},
        {"{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8}", "При"},
        {"{\\rtf1\\ansi\\ansicpg932 \\'93\\'fa\\'96\\'7b}", "日本"},
        {"{\\rtf1\\ansi\\uc1 \\u26085?\\u26412?!}", "日本!"},
        {"{\\rtf1\\uc2 \\u-10179\\'3f\\'3f\\u-8704??}", "\xF0\x9F\x98\x80"},
        {"{\\rtf1 a{\\*\\generator Word;}b{\\info{\\title T}}c}", "abc"},
        {"{\\rtf1 [00:00:01.00]Hi\\line x\\tab y\\~z\\{\\}\\\\}",
         "[00:00:01.00]Hi\nx\ty\u00A0z{}\\"},
        {"{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}}}", "link"},
        {"{\\rtf1 line\r\nbreaks are\r\n not text}", "linebreaks are not text"},
        {"{\\rtf1 a}\r\n\0", "a"}, // what follows the document group is not read
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScriptReaders::rtfPlainText(QByteArray(c.rtf)), u8(c.text)) << c.rtf;
    }
}

TEST(RtfReader, MalformedDocumentsAreRefused) {
    // Text without a leading RTF group, an unclosed group, bad hex digits, a trailing backslash
    // and a stray closing brace must each give a null string, not an empty one.
    const char* const cases[] = {
        "plain text", "{\\rtf1 unclosed", "{\\rtf1 bad hex \\'zz}", "{\\rtf1 \\", "}{\\rtf1 a}",
    };
    for (const char* rtf : cases) {
        EXPECT_TRUE(ScriptReaders::rtfPlainText(QByteArray(rtf)).isNull()) << rtf;
    }
    // Very deep nesting of unclosed groups is refused the same way.
    EXPECT_TRUE(ScriptReaders::rtfPlainText(QByteArray(100000, '{')).isNull());
}

TEST(WordReader, DocxRunsWithoutFieldCodesOrDeletions) {
    // The fixture's expected text keeps tabs and line breaks, and leaves out field codes and
    // deleted runs.
    EXPECT_EQ(ScriptReaders::readScriptFile(formatstest::fixturePath(u8("script.docx"))),
              u8("[00:00:01.00]Hello\nWörld \nlink\tend"));
}

TEST(WordReader, DocumentsThatAreNotWordAreRefused) {
    for (const char* bytes :
         {"", "PK\x03\x04 not a zip", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 short"}) {
        // Empty input, a zip signature with nothing after it, and a compound-file signature with
        // too few bytes must each be refused by both readers.
        EXPECT_TRUE(ScriptReaders::docxPlainText(QByteArray(bytes)).isNull()) << bytes;
        EXPECT_TRUE(ScriptReaders::docPlainText(QByteArray(bytes)).isNull()) << bytes;
    }
}

TEST(WordReader, DocTextFromThePieceTable) {
    // Paragraph marks (CR) become newlines, and the final one is dropped.
    EXPECT_EQ(ScriptReaders::docPlainText(wordDocument("[00:00:01.00]Hello\rWorld\r")),
              u8("[00:00:01.00]Hello\nWorld"));
}

// Counts and chains read from a compound file can claim far more than the file holds; what is
// read never outgrows the file, and a chain that comes back to a sector ends there.
TEST(WordReader, CraftedCompoundFilesStayWithinTheirSize) {
    const QByteArray hello = "Hello\r";
    const QByteArray plain = wordDocument(hello);
    // Reads back the header's first-directory field to find the directory sector. It fits in one
    // byte for a file this small.
    const uint32_t directorySector = uint8_t(plain[0x30]);
    QByteArray zeros(1, '\0');
    std::vector<uint32_t> headerFatSectors;
    // Header slots that name sectors 0 to 108, all different.
    for (uint32_t i = 0; i < 109; ++i) {
        headerFatSectors.push_back(i);
    }
    QByteArray difatSector(kSmallSector, '\0');
    // A DIFAT sector naming 127 more FAT sectors, from 110 on. Its last slot holds the next DIFAT
    // sector, set below to this sector itself.
    for (uint32_t i = 0; i < 127; ++i) {
        putLe32(difatSector, i * 4, 110 + i);
    }
    putLe32(difatSector, kSmallSector - 4, 109); // the next DIFAT sector is itself
    // 64 KB repeated by 2000 pieces claims about 125 MB of text, far beyond the 32 MB allowance
    // checked below.
    const QByteArray longText(64 * 1024, 'x');
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text; // null: refused
    };
    // In "a stream chain that comes back to its start", the 2054-byte WordDocument stream is
    // padded to 8 sectors, 0 to 7. Pointing sector 7 back to 0 makes the chain loop, yet Hello is
    // still read.
    const Case cases[] = {
        {"a plain document", plain, u8("Hello")},
        {"12 KB: FAT count 2^32-1, a DIFAT sector that names itself next",
         sectorsAfter(compoundHeader(12, 0xFFFFFFFF, 0, 0, std::vector<uint32_t>(109, 0)), 2,
                      zeros),
         QString()},
        {"264 KB: the same with 512-byte sectors",
         sectorsAfter(compoundHeader(9, 0xFFFFFFFF, 0, 0, std::vector<uint32_t>(109, 0)), 527,
                      zeros),
         QString()},
        {"distinct FAT sectors, then a DIFAT sector that names itself next",
         sectorsAfter(compoundHeader(9, 527, 0, 109, headerFatSectors), 109, zeros) + difatSector +
             zeros.leftJustified(kSmallSector * 417, '\0'),
         QString()},
        {"one sector listed as every FAT sector, all chains running through it",
         sectorsAfter(compoundHeader(12, 64, 0, kEndOfChain, std::vector<uint32_t>(64, 0)), 64,
                      zeros),
         QString()},
        {"a directory chain that comes back to itself",
         withFatEntry(plain, directorySector, directorySector), u8("Hello")},
        {"a stream chain that comes back to its start", withFatEntry(plain, 7, 0), u8("Hello")},
        {"more text than the stream holds, from pieces that repeat its bytes",
         wordDocument(longText, 2000), QString()},
    };
    for (const Case& c : cases) {
        const qint64 before = peakResidentBytes();
        const QString text = ScriptReaders::docPlainText(c.bytes);
        // The peak resident size may grow by less than 32 MB per case, however large the counts
        // claim.
        EXPECT_LT(peakResidentBytes() - before, 32 << 20) << c.name;
        // Nullness is checked apart from equality, because a null QString and an empty one compare
        // equal.
        EXPECT_EQ(text.isNull(), c.text.isNull()) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
    }
}
