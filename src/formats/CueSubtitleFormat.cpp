/*
 * Renders subtitles into a cue format's text. toText writes every stored line as it is.
 * GenericExport builds the same head, cues and ending from lines fed one at a time, skipping
 * invalid lines and turning return markers into line feeds.
 */
#include "formats/RegisteredFormats.h"

#include "model/MQStringUtility.h"
#include "model/Subtitle.h"

// The end is trimmed first, so an all-whitespace text is already empty when the start scan runs,
// and nothing is left to remove.
void trimInPlace(QString& text) {
    qsizetype end = text.size();
    while (end > 0 && MQStringUtility::isWhitespaceOrNewline(text[end - 1])) {
        --end;
    }
    text.truncate(end);
    qsizetype start = 0;
    while (start < text.size() && MQStringUtility::isWhitespaceOrNewline(text[start])) {
        ++start;
    }
    text.remove(0, start);
}

QString CueSubtitleFormat::toText(const Subtitle& subtitle, const QString& title) const {
    QString out = head(title);
    for (const SubtitleLinePtr& line : subtitle.subtitles) {
        appendCue(out, *line, line->text());
    }
    finish(out);
    return out;
}

GenericExport::GenericExport(const CueSubtitleFormat& format)
    : format_(format), out_(format.head(format.name())) {}

void GenericExport::add(const SubtitleLine& line) {
    if (!line.isValid()) {
        return;
    }
    // Lines without a return marker go out with their own text; only lines with one are copied and
    // rewritten.
    if (!line.text().contains(QChar(kReturnSymbol))) {
        format_.appendCue(out_, line, line.text());
        return;
    }
    QString text = line.text();
    text.replace(QChar(kReturnSymbol), u'\n');
    format_.appendCue(out_, line, text);
}

QString GenericExport::finish() {
    format_.finish(out_);
    // The built text is moved out rather than copied, leaving out_ moved-from.
    return std::move(out_);
}
