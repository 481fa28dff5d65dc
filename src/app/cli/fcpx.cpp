// marquee fcpx: an FCPX project (an ".fcpxml" file or an ".fcpxmld" bundle) loaded as the window
// loads it, through the project state: its subtitles as editor text, an editor text exported
// into it, and the two restylings of a project whose subtitles are titles already.
#include "app/MQProjectState.h"
#include "app/cli/CommandRegistry.h"
#include "app/cli/EditorCli.h"
#include "model/MQTimeUtility.h"

#include <QDateTime>
#include <QFileInfo>

#include <cstdio>

namespace {

const QString kName = QStringLiteral("fcpx");

// The project in a state of its own; the codes of its editor text count frames at its rate.
Result<MQProjectState> loadProject(const QString& path) {
    MQProjectState state;
    if (const Status status = state.loadFCPXFile(path); !status) {
        return status;
    }
    // The shared time utility takes the project's rate, so every verb that loads through here has
    // the rate in place before it reads, writes or exports the codes of an editor text.
    MQTimeUtility::sharedInstance().setFPS(*state.frameRate());
    return state;
}

// Without -o the editor text goes to standard output as UTF-8, with no newline added by fputs;
// with -o it goes to that path through EditorCli::writeText.
int runLoad(const CliArguments& arguments) {
    const Result<MQProjectState> state = loadProject(arguments.positional()[0]);
    if (!state) {
        return cliFail(kName, state.status());
    }
    if (!arguments.has(QStringLiteral("-o"))) {
        std::fputs(qUtf8Printable(state->subtitleText), stdout);
        return kExitOk;
    }
    if (const Status status =
            EditorCli::writeText(arguments.value(QStringLiteral("-o")), state->subtitleText);
        !status) {
        return cliFail(kName, status);
    }
    return kExitOk;
}

// The project is loaded first so that its frame rate is set before the TEXT file replaces its
// subtitles and the result is exported. The current date-time is passed along with the -o and
// --empty paths.
int runExport(const CliArguments& arguments) {
    Result<MQProjectState> state = loadProject(arguments.positional()[0]);
    if (!state) {
        return cliFail(kName, state.status());
    }
    Result<QString> text = EditorCli::readText(arguments.positional()[1]);
    if (!text) {
        return cliFail(kName, text.status());
    }
    state->subtitleText = std::move(text).value();
    if (const Status status = state->saveFCPXExport(arguments.value(QStringLiteral("-o")),
                                                    arguments.value(QStringLiteral("--empty")),
                                                    QDateTime::currentDateTime());
        !status) {
        return cliFail(kName, status);
    }
    return kExitOk;
}

// This verb works on the file through a fresh state and does not go through loadProject, so the
// shared frame rate is left as it was.
int runRestyle(const CliArguments& arguments) {
    MQProjectState state;
    const Result<QString> written = state.batchChangeFCPXFontFile(
        arguments.positional()[0], arguments.value(QStringLiteral("-o")));
    if (!written) {
        return cliFail(kName, written.status());
    }
    // Without -o the output's name is made up: say where it went.
    std::printf("%s\n", qUtf8Printable(*written));
    return kExitOk;
}

int runRetemplate(const CliArguments& arguments) {
    const QString motiFile = arguments.value(QStringLiteral("--template"));
    // The template must be a relative path whose suffix is moti in any case. "Titles/Basic.MOTI"
    // passes, while "/x/Basic.moti" and "Basic.motn" fail before any project is read.
    if (QFileInfo(motiFile).isAbsolute() ||
        QFileInfo(motiFile).suffix().compare(QLatin1String("moti"), Qt::CaseInsensitive) != 0) {
        return cliFail(kName, QStringLiteral("--template takes the path of a .moti file relative "
                                             "to the title library, not %1")
                                  .arg(motiFile));
    }
    const Result<MQProjectState> state = loadProject(arguments.positional()[0]);
    if (!state) {
        return cliFail(kName, state.status());
    }
    if (const Status status =
            state->saveFCPXTitleTemplateChange(motiFile, arguments.value(QStringLiteral("-o")));
        !status) {
        return cliFail(kName, status);
    }
    return kExitOk;
}

// The verb decides the handler. Only the four verbs of kFCPX are declared, and any verb other than
// load, export or restyle falls through to retemplate.
int runFCPX(const CliArguments& arguments) {
    const QString& verb = arguments.verb();
    if (verb == QLatin1String("load")) {
        return runLoad(arguments);
    }
    if (verb == QLatin1String("export")) {
        return runExport(arguments);
    }
    if (verb == QLatin1String("restyle")) {
        return runRestyle(arguments);
    }
    return runRetemplate(arguments);
}

// One command with four syntaxes, one per verb. export and retemplate require -o, while load and
// restyle take it as an option; load then prints and restyle names the output itself.
const CliCommand kFCPX{{
    {CliSyntax(kName, QStringLiteral("load"))
         .positional(QStringLiteral("PROJECT"))
         .option(QStringLiteral("-o"), QStringLiteral("TEXT")),
     CliSyntax(kName, QStringLiteral("export"))
         .positional(QStringLiteral("PROJECT"))
         .positional(QStringLiteral("TEXT"))
         .requiredOption(QStringLiteral("-o"), QStringLiteral("OUT.fcpxml"))
         .option(QStringLiteral("--empty"), QStringLiteral("EMPTY.fcpxml")),
     CliSyntax(kName, QStringLiteral("restyle"))
         .positional(QStringLiteral("PROJECT"))
         .option(QStringLiteral("-o"), QStringLiteral("OUT")),
     CliSyntax(kName, QStringLiteral("retemplate"))
         .positional(QStringLiteral("PROJECT"))
         .requiredOption(QStringLiteral("--template"), QStringLiteral("RELATIVE/PATH.moti"))
         .requiredOption(QStringLiteral("-o"), QStringLiteral("OUT"))},
    QStringLiteral("an FCPX project (.fcpxml or .fcpxmld): load its subtitles as editor text, "
                   "export an editor text into it as titles, restyle its titles like the first "
                   "(prints the file written), or give them another title template"),
    runFCPX,
}};

} // namespace
