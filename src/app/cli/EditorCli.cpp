#include "app/cli/EditorCli.h"

#include "model/MQStringUtility.h"
#include "model/MQTimeUtility.h"
#include "platform/AtomicFile.h"

#include <QFile>
#include <QMap>
#include <QStringDecoder>

#include <memory>

namespace EditorCli {

Arguments parse(const QStringList& args, const QStringList& valueOptions,
                const QStringList& flags) {
    Arguments result;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (!arg.startsWith(QLatin1String("--"))) {
            result.positional.append(arg);
            continue;
        }
        const QString name = arg.mid(2);
        if (flags.contains(name)) {
            result.options.insert(name, QString());
        } else if (valueOptions.contains(name)) {
            if (i + 1 >= args.size()) {
                result.error = QStringLiteral("option %1 needs a value").arg(arg);
                return result;
            }
            result.options.insert(name, args[++i]);
        } else {
            result.error = QStringLiteral("unknown option %1").arg(arg);
            return result;
        }
    }
    return result;
}

bool applyFrameRate(const Arguments& arguments, QString& error) {
    double fps = 30;
    if (arguments.options.contains(QStringLiteral("fps"))) {
        bool ok = false;
        fps = arguments.options.value(QStringLiteral("fps")).toDouble(&ok);
        if (!ok || !(fps > 0) || fps > 1000) {
            error = QStringLiteral("--fps needs a positive frame rate, not \"%1\"")
                        .arg(arguments.options.value(QStringLiteral("fps")));
            return false;
        }
    }
    MQTimeUtility::sharedInstance().setFPS(fps);
    return true;
}

Result<QString> readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Status::failure(file.exists() ? Status::Code::ReadFailed : Status::Code::NotFound,
                               QStringLiteral("cannot read %1: %2").arg(path, file.errorString()),
                               path);
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(file.readAll());
    if (decoder.hasError()) {
        return Status::failure(Status::Code::Malformed,
                               QStringLiteral("%1 is not UTF-8 text").arg(path), path);
    }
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
