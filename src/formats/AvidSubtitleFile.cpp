/*
 * Builds Avid caption text from editor text and writes it. Each valid line becomes a line holding
 * its two timecodes, then its text and a blank line, all between a fixed header and footer.
 */
#include "formats/AvidSubtitleFile.h"

#include "formats/MQExporter.h"
#include "formats/TextFileWriter.h"

QString AvidSubtitleFile::convertSubtitleToAvidText(const QString& editorText) {
    QString out = QStringLiteral(
        "@ This file written with the Avid Caption plugin, version 1\n\n<begin subtitles>\n\n");
    MQExporter::forEachEditorLine(editorText, [&out](const SubtitleLine& line) {
        if (!line.isValid()) {
            return;
        }
        out += convertToAvidTimeFormat(line.getStartTimeString());
        out += u' ';
        out += convertToAvidTimeFormat(line.getEndTimeString());
        out += u'\n';
        out += line.text();
        out += QLatin1String("\n\n");
    });
    out += QLatin1String("\n\n<end subtitles>");
    return out;
}

QString AvidSubtitleFile::convertToAvidTimeFormat(const QString& timecode) {
    QString out = timecode;
    // The frame field's dot becomes a colon and the brackets are dropped, so "[01:02:03.04]" turns
    // into "01:02:03:04".
    out.replace(u'.', u':');
    out.remove(u'[');
    out.remove(u']');
    return out;
}

Status AvidSubtitleFile::writeSubtitleToFile(QString editorText) const {
    const QString text = convertSubtitleToAvidText(editorText);
    // The handed-over text is released once converted, so the file is written while only the Avid
    // text is held.
    editorText = QString();
    return writeTextFileAtomically(path, text);
}
