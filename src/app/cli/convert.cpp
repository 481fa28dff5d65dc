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

int runConvert(const CliArguments& arguments) {
    // Diagnostics stay out of the command's output; failures are reported on their own.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    const QString& in = arguments.positional()[0];
    const QString& out = arguments.positional()[1];
    QString target = arguments.value(QStringLiteral("--to")).toLower();
    // Stored absolute, so that the project opens the movie from any folder.
    const QString moviePath =
        arguments.has(QStringLiteral("--movie"))
            ? QFileInfo(arguments.value(QStringLiteral("--movie"))).absoluteFilePath()
            : QString();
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
    time.setFPS(arguments.frameRate());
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
    {CliSyntax(kName)
         .positional(QStringLiteral("IN"))
         .positional(QStringLiteral("OUT"))
         .frameRate()
         .option(QStringLiteral("--to"), QStringLiteral("FORMAT"))
         .option(QStringLiteral("--movie"), QStringLiteral("PATH"))},
    QStringLiteral("convert a subtitle, script or project file through the editor text (default "
                   "30 fps; --movie names the movie of a new .mqp project)"),
    runConvert,
}};

} // namespace
