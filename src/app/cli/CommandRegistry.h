#pragma once

#include "app/cli/CliSyntax.h"
#include "platform/Status.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The command-line subcommands of `marquee`. Each lives in a file of its own under cli/ and
// registers itself with a static CliCommand; those that decode or draw are declared in
// MediaCommands.cpp and have their bodies under cli/media/.
struct CliCommandInfo {
    std::vector<CliSyntax> forms; // one, or one per verb
    QString summary;              // one line for --help
    std::function<int(const CliArguments& arguments)> run;

    const QString& name() const { return forms.front().command(); }
};

namespace CommandRegistry {
void add(CliCommandInfo command);
const std::vector<CliCommandInfo>& all();
const CliCommandInfo* find(const QString& name);
QString helpText();
// Checks `args` (those after the command name) against the command's syntax and runs it; an
// argument error is reported like any other failure.
int run(const CliCommandInfo& command, const QStringList& args);
// Runs the command named by argv[1] as the whole of a program's main.
int runMain(int argc, char** argv, const CliCommandInfo& command);
} // namespace CommandRegistry

struct CliCommand {
    explicit CliCommand(CliCommandInfo info) { CommandRegistry::add(std::move(info)); }
};

// Exit codes shared by every subcommand.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFindings = 1;
inline constexpr int kExitError = 2;

// Prints "marquee NAME: MESSAGE" on stderr and returns kExitError.
int cliFail(const QString& command, const QString& message);
// The one mapping of a failed operation to the command line: its message and detail on stderr,
// exit status kExitError.
int cliFail(const QString& command, const Status& status);
