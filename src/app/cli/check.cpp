// marquee check: report the timecodes that run backwards, optionally writing the repaired text.
#include "app/cli/CommandRegistry.h"
#include "app/cli/EditorCli.h"
#include "editor/EditorTextBuffer.h"
#include "editor/TimecodeCheck.h"
#include "model/MQTimeUtility.h"

#include <cstdio>

namespace {

int runCheck(const CliArguments& arguments) {
    const QString name = QStringLiteral("check");
    // The shared frame rate is set before anything is read, so the check and the auto-correction
    // both use --fps, or 30 when it is absent.
    MQTimeUtility::sharedInstance().setFPS(arguments.frameRate());
    const auto text = EditorCli::readText(arguments.positional()[0]);
    if (!text) {
        return cliFail(name, text.status());
    }
    SubtitleTextModel model;
    model.setString(*text);
    const TimecodeOrderCheck check = checkTimecodeOrder(model.text());
    // With --fix, the corrected text is written whether or not any timecode runs backwards. It is
    // written before the report is printed, so a write failure exits with kExitError and prints no
    // findings.
    if (arguments.has(QStringLiteral("--fix"))) {
        const Status status =
            EditorCli::writeText(arguments.value(QStringLiteral("--fix")),
                                 autoCorrectedText(model.generateSubtitleLines()));
        if (!status) {
            return cliFail(name, status);
        }
    }
    for (qsizetype i = 0; i < check.errorTimeCodes.size(); ++i) {
        const qsizetype position = check.errorTimeCodeRanges[i].location;
        const qsizetype line = model.lineIndexAtPosition(position);
        // Each finding is printed as line:column, both counted from 1. For example, a timecode
        // that starts the third line prints "3:1".
        std::printf("%lld:%lld %s\n", qlonglong(line + 1),
                    qlonglong(position - model.lineStart(line) + 1),
                    qUtf8Printable(check.errorTimeCodes[i]));
    }
    // Exit status 1 means findings and 0 means none; read and write failures have already returned
    // 2.
    return check.error ? kExitFindings : kExitOk;
}

// The static object registers the command at start-up, with IN as its only positional plus the
// optional --fix OUT and --fps RATE.
const CliCommand command({{CliSyntax(QStringLiteral("check"))
                               .positional(QStringLiteral("IN"))
                               .option(QStringLiteral("--fix"), QStringLiteral("OUT"))
                               .frameRate()},
                          QStringLiteral("list timecodes that run backwards (exit 1 when any); "
                                         "--fix writes the auto-corrected text"),
                          runCheck});

} // namespace
