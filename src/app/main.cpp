/*
 * Entry point of marquee. `--help`/`-h` and `--version` are answered at once, and a first argument
 * naming a registered command runs that command in this process. A first argument that starts with
 * `-`, or any other word not ending in `.mqp`, fails with exit status kExitError. Everything else,
 * including no argument at all, replaces the process with the window program, which gets the same
 * arguments.
 */
#include "app/cli/CommandRegistry.h"
#include "app/cli/HelperProgram.h"

#include <QString>

#include <cstdio>
#include <vector>

namespace {

// Replaces this process with the window, keeping its arguments, so that whoever started
// `marquee` waits for the window and gets its exit status.
int openWindow(int argc, char** argv) {
    // The program's own name, argv[0], is left out; the window gets only the arguments after it.
    const std::vector<QByteArray> args(argv + 1, argv + argc);
    const Status status = HelperProgram::replaceProcess("marquee-window", args);
    // Getting here means the window did not take the process over, and the status says why.
    std::fprintf(stderr, "marquee: %s\n", qUtf8Printable(status.describe()));
    return kExitError;
}

} // namespace

int main(int argc, char** argv) {
    // With no argument at all, the window opens.
    if (argc >= 2) {
        const QString first = QString::fromLocal8Bit(argv[1]);
        if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
            std::fputs(qUtf8Printable(CommandRegistry::helpText()), stdout);
            return 0;
        }
        if (first == QLatin1String("--version")) {
            std::printf("marquee %s\n", MARQUEE_VERSION);
            return 0;
        }
        // A registered command is looked up before the option check, so a registered name wins.
        if (const CliCommandInfo* command = CommandRegistry::find(first)) {
            return CommandRegistry::runMain(argc, argv, *command);
        }
        if (first.startsWith(u'-')) {
            std::fprintf(stderr, "marquee: unknown option %s (see marquee --help)\n", argv[1]);
            return kExitError;
        }
        // Any other first word is passed to the window only when it ends in .mqp, in any case.
        if (!first.endsWith(QLatin1String(".mqp"), Qt::CaseInsensitive)) {
            std::fprintf(stderr, "marquee: unknown command %s (see marquee --help)\n", argv[1]);
            return kExitError;
        }
    }
    return openWindow(argc, argv);
}
