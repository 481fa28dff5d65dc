#pragma once

#include "platform/Status.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

// Turns files into one string and strings into clean lines. Stateless.
class TextFileReader {
public:
    // The bytes of a text file as a string: a byte-order mark decides first, then valid UTF-8,
    // then the encoding the detector names; when none of these decodes the bytes, a lenient
    // reading (RTF as its plain text, other bytes in the named or a Western code page). Null for
    // an empty input.
    static QString decodeText(const QByteArray& bytes);
    // The name of the encoding decodeText() reads the bytes with first.
    static QByteArray detectEncoding(const QByteArray& bytes);

    // Far above any real subtitle file or script; keeps a wrong file (a disk image, a movie)
    // from filling memory.
    static constexpr qint64 kMaxInputBytes = qint64(512) << 20;

    // The bytes of an input file. Anything but a regular file (a FIFO, a device, a folder) is
    // refused without waiting on it, and so is a file above kMaxInputBytes; the status says
    // "Can not read PATH: REASON".
    static Result<QByteArray> readBytes(const QString& path);

    // A file decoded as above; a readable file always gives a string, if an empty one.
    static Result<QString> readContent(const QString& path);
    // A file read for import: Word and RTF documents as their plain text; other files decoded,
    // with every "\r" removed.
    static Result<QString> readText(const QString& path);

    // The same two, null for any failure.
    static QString getContentFromURL(const QString& path);
    static QString readFile(const QString& path);

    // Split at every "\n" and "\r", each piece trimmed, empty pieces dropped.
    static QStringList getLinesFromText(QStringView text);
    static QString removeEmptyLinesFromString(QStringView text);
};
