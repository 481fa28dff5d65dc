// marquee convert IN OUT [--fps RATE] [--to FORMAT] [--movie PATH]: the window's import and
// export paths run on an editor text, so that a conversion gives what the window would give.
#include "app/FileKinds.h"
#include "app/cli/CommandRegistry.h"

#include "model/MQStringUtility.h"
#include "model/MQTimeUtility.h"

#include <QFileInfo>
#include <QLoggingCategory>

namespace {

const QString kName = QStringLiteral("convert");

// The first line of a message meant for an alert: one line on the command line.
Status headline(Status status) {
    status.message = status.message.section(u'\n', 0, 0);
    return status;
}

const QString kUsage = QStringLiteral("convert IN OUT [--fps RATE] [--to FORMAT] [--movie PATH]");

int runConvert(const QStringList& args) {
    // Diagnostics stay out of the command's output; failures are reported on their own.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    QStringList paths;
    QString target;
    QString moviePath;
    double fps = 30;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--fps") || arg == QLatin1String("--to") ||
            arg == QLatin1String("--movie")) {
            if (i + 1 >= args.size()) {
                return cliFail(kName, QStringLiteral("%1 needs a value").arg(arg));
            }
            const QString value = args[++i];
            if (arg == QLatin1String("--to")) {
                target = value.toLower();
                continue;
            }
            if (arg == QLatin1String("--movie")) {
                // Stored absolute, so that the project opens the movie from any folder.
                moviePath = QFileInfo(value).absoluteFilePath();
                continue;
            }
            bool ok = false;
            fps = value.toDouble(&ok);
            if (!ok || !(fps > 0) || fps > 1000) {
                return cliFail(kName, QStringLiteral("invalid frame rate %1").arg(value));
            }
        } else if (arg.startsWith(QLatin1String("--"))) {
            return cliFail(kName, QStringLiteral("unknown option %1").arg(arg));
        } else {
            paths.append(arg);
        }
    }
    if (paths.size() != 2) {
        return cliFail(kName, QStringLiteral("usage: marquee %1").arg(kUsage));
    }
    const QString& in = paths[0];
    const QString& out = paths[1];
    if (target.isEmpty()) {
        target = QFileInfo(out).suffix().toLower();
    }
    const FileKinds::FileKind* written = FileKinds::forTarget(target);
    if (!written) {
        return cliFail(
            kName,
            QStringLiteral("unknown output format \"%1\" (see marquee formats)").arg(target));
    }
    if (!moviePath.isEmpty() && written->kind != FileKinds::Kind::Project) {
        return cliFail(kName, QStringLiteral("--movie is recorded only in a .mqp project"));
    }

    // Read as the window reads a file dropped on it.
    MQTimeUtility& time = MQTimeUtility::sharedInstance();
    time.setFPS(fps);
    MQProjectState state;
    if (const Status status = FileKinds::forImport(in).import(in, state); !status) {
        return cliFail(kName, headline(status));
    }
    // An exchange document's codes count frames at its own timebase.
    if (const std::optional<double> rate = state.frameRate()) {
        time.setFPS(*rate);
    }
    state.subtitleText = MQStringUtility::normalizeEditorText(std::move(state.subtitleText));
    if (!moviePath.isEmpty()) {
        state.moviePath = moviePath;
    }
    if (const Status status = written->write(out, std::move(state)); !status) {
        return cliFail(kName, headline(status));
    }
    return kExitOk;
}

const CliCommand kConvert{{
    kName,
    kUsage,
    QStringLiteral("convert a subtitle, script or project file through the editor text (default "
                   "30 fps; --movie names the movie of a new .mqp project)"),
    runConvert,
}};

} // namespace
