#pragma once

#include "platform/Status.h"

#include <QString>

// Avid caption text, written from the editor text's lines with their editor timecodes.
class AvidSubtitleFile {
public:
    explicit AvidSubtitleFile(const QString& path = QString()) : path(path) {}

    // Lines without both a start and an end are left out: a caption needs both times. The lines
    // are parsed one at a time.
    static QString convertSubtitleToAvidText(const QString& editorText);
    // [HH:MM:SS.FF] → HH:MM:SS:FF
    static QString convertToAvidTimeFormat(const QString& timecode);
    // Atomic UTF-8 write to `path`; the status says why it could not be written. A text handed
    // over is let go before the file is written.
    Status writeSubtitleToFile(QString editorText) const;

    QString path;
};
