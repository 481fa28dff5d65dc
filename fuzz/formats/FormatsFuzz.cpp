// One source for the subtitle-file fuzz targets; the build picks the target with FUZZ_<NAME>.
#include "formats/FormatRegistry.h"
#include "formats/SRTFile.h"
#include "formats/ScriptReaders.h"
#include "formats/TextFileReader.h"
#include "model/Regex.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// One input per call; which block is compiled depends on the FUZZ_ macro the build defines, and
// with none the bytes are only copied.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
#if defined(FUZZ_SRT_IMPORT)
    const QString text = QString::fromUtf8(bytes);
    // Converted at 25 fps; the result is thrown away, since the call only has to return.
    SRTFile::convertToText(text, 25.0f);
    // Timing lines are mostly decided without the pattern; the pattern itself is the oracle.
    static const Regex timing(QStringLiteral("(..):(..):(..),(...)-->(..):(..):(..),(...)"));
    for (QString line : text.split(u'\n')) {
        // Each line is a copy with its spaces removed before both checks, so "00:00:01,000 -->
        // 00:00:02,000" is tested as one unbroken string.
        line.remove(u' ');
        // Aborts when the two disagree: the line counts as a timecode exactly when the pattern
        // matches it once.
        if (SRTFile::isTimecodeString(line) != (timing.countMatches(line) == 1)) {
            std::abort();
        }
    }
#elif defined(FUZZ_REGISTRY_DETECTION)
    QString text = QString::fromUtf8(bytes);
    // Carriage returns are dropped so CRLF input splits into the same lines as LF input.
    text.remove(u'\r');
    const QStringList lines = text.split(u'\n');
    // Every registered format loads every input whatever its content, before the detection path is
    // tried below.
    for (const SubtitleFormatPtr& format : FormatRegistry::allSubtitleFormats()) {
        Subtitle subtitle;
        format->loadSubtitle(subtitle, lines, QString());
        format->removeNativeFormatting(subtitle, nullptr);
        subtitle.getTextViewDisplayString();
        format->toText(subtitle, format->name());
    }
    Subtitle detected;
    FormatRegistry::loadSubtitleLines(detected, lines, QString());
#elif defined(FUZZ_SCRIPT_READERS)
    // All three readers get the same bytes, whatever format the input looks like.
    ScriptReaders::rtfPlainText(bytes);
    ScriptReaders::docPlainText(bytes);
    ScriptReaders::docxPlainText(bytes);
#elif defined(FUZZ_TEXT_DECODING)
    TextFileReader::decodeText(bytes);
#endif
    return 0;
}
