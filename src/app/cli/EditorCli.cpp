/*
 * Reads and writes the editor texts of the subcommands as UTF-8. readText decodes strictly, drops
 * one leading byte-order mark and normalises the text. writeText and writeTexts encode each text
 * and pass all of them to AtomicFile::writeAll in a single call.
 */
#include "app/cli/EditorCli.h"

#include "model/MQStringUtility.h"
#include "platform/AtomicFile.h"

#include <QFile>
#include <QStringDecoder>

namespace EditorCli {

Result<QString> readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that exists but cannot be opened is ReadFailed, and any other open failure is
        // NotFound; either way the path becomes the detail.
        return Status::failure(file.exists() ? Status::Code::ReadFailed : Status::Code::NotFound,
                               QStringLiteral("cannot read %1: %2").arg(path, file.errorString()),
                               path);
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(file.readAll());
    // Any invalid byte fails the whole read instead of being replaced.
    if (decoder.hasError()) {
        return Status::failure(Status::Code::Malformed,
                               QStringLiteral("%1 is not UTF-8 text").arg(path), path);
    }
    // Only a mark at the very start is removed; one elsewhere stays in the text.
    if (text.startsWith(QChar(0xFEFF))) {
        text.remove(0, 1);
    }
    return MQStringUtility::normalizeEditorText(text);
}

Status writeText(const QString& path, const QString& text) {
    return writeTexts({{path, text}});
}

Status writeTexts(const std::vector<OutputFile>& files) {
    std::vector<AtomicFile::Output> outputs;
    outputs.reserve(files.size());
    for (const OutputFile& output : files) {
        outputs.push_back({output.path, output.text.toUtf8()});
    }
    return AtomicFile::writeAll(outputs);
}

} // namespace EditorCli
