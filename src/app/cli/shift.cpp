// marquee shift: move every timecode of an editor text by one offset.
#include "app/cli/CommandRegistry.h"
#include "app/cli/EditorCli.h"
#include "editor/TextTools.h"
#include "model/MQTimeUtility.h"
#include "model/Regex.h"

#include <cmath>

namespace {

int runShift(const CliArguments& arguments) {
    const QString name = QStringLiteral("shift");
    MQTimeUtility::sharedInstance().setFPS(arguments.frameRate());
    const MQTimeUtility& tu = MQTimeUtility::sharedInstance();
    // An offset with optional brackets: one or two hour digits, two digits each for minutes and
    // seconds, and two or three frame digits, as in "0:01:05.12" or "[00:01:05.120]".
    static const Regex offsetPattern(
        QStringLiteral("^\\[?([0-9]{1,2}):([0-9]{2}):([0-9]{2})\\.([0-9]{2,3})\\]?$"));
    const QString by = arguments.value(QStringLiteral("--by"));
    const auto match = offsetPattern.firstMatch(by);
    if (!match) {
        return cliFail(name, QStringLiteral("--by needs HH:MM:SS.FF, not \"%1\"").arg(by));
    }
    const int hours = match->captured(1).toInt();
    const int minutes = match->captured(2).toInt();
    const int seconds = match->captured(3).toInt();
    const int frames = match->captured(4).toInt();
    // The frames must stay below the rate, so at 30 fps "00:00:01.30" is refused. This check comes
    // after setFPS, so the rate given on the command line applies.
    if (minutes >= 60 || seconds >= 60 || frames >= tu.getFPS()) {
        return cliFail(
            name, QStringLiteral("--by %1 is out of range at %2 fps").arg(by).arg(tu.getFPS()));
    }
    const auto text = EditorCli::readText(arguments.positional()[0]);
    if (!text) {
        return cliFail(name, text.status());
    }
    // The offset in frames: 00:01:05.12 at 30 fps gives 12 + 65 × 30 = 1962. At 29.97 fps it gives
    // 12 + 1948.05, truncated to 1960.
    const int64_t totalFrames =
        int64_t(std::trunc(frames + (hours * 3600 + minutes * 60 + seconds) * tu.getFPS()));
    // The shift goes later unless --backward is given.
    const QString shifted = TextTools::shiftTimecodes(*text, tu.getCMTimeWithFrame(totalFrames),
                                                      !arguments.has(QStringLiteral("--backward")));
    if (const Status status = EditorCli::writeText(arguments.positional()[1], shifted); !status) {
        return cliFail(name, status);
    }
    return kExitOk;
}

const CliCommand
    command({{CliSyntax(QStringLiteral("shift"))
                  .positional(QStringLiteral("IN"))
                  .positional(QStringLiteral("OUT"))
                  .requiredOption(QStringLiteral("--by"), QStringLiteral("HH:MM:SS.FF"))
                  .flag(QStringLiteral("--backward"))
                  .frameRate()},
             QStringLiteral("move every timecode later (or earlier, never below zero)"),
             runShift});

} // namespace
