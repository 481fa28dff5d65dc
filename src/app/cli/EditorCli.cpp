#include "app/cli/EditorCli.h"

#include "model/MQStringUtility.h"
#include "platform/AtomicFile.h"

#include <QFile>
#include <QStringDecoder>

#include <memory>

namespace EditorCli {

std::optional<QString> readText(const QString& path, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(file.readAll());
    if (decoder.hasError()) {
        error = QStringLiteral("%1 is not UTF-8 text").arg(path);
        return std::nullopt;
    }
    if (text.startsWith(QChar(0xFEFF))) {
        text.remove(0, 1);
    }
    return MQStringUtility::normalizeEditorText(text);
}

bool writeText(const QString& path, const QString& text, QString& error) {
    return writeTexts({{path, text}}, error);
}

bool writeTexts(const std::vector<OutputFile>& files, QString& error) {
    std::vector<AtomicFile::Output> outputs;
    outputs.reserve(files.size());
    for (const OutputFile& output : files) {
        outputs.push_back({output.path, output.text.toUtf8()});
    }
    const Status status = AtomicFile::writeAll(outputs);
    if (!status.ok()) {
        error = status.message;
    }
    return status.ok();
}

} // namespace EditorCli
