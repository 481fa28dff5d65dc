/*
 * Keeps the process-wide list of subcommands and runs one of them. Static CliCommand objects fill
 * the list, which is kept sorted by name. run parses the arguments against the command's forms,
 * sends an argument error through cliFail, and otherwise returns whatever the command's run
 * function returns. helpText builds --help from the same list.
 */
#include "app/cli/CommandRegistry.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

namespace {
std::vector<CliCommandInfo>& registry() {
    // The list is a function-local static created on first use. CliCommand objects in any file can
    // therefore register during static initialisation, whatever order the files are initialised
    // in.
    static std::vector<CliCommandInfo> commands;
    return commands;
}
} // namespace

namespace CommandRegistry {

void add(CliCommandInfo command) {
    auto& commands = registry();
    commands.push_back(std::move(command));
    // Sorting after every add keeps all() and helpText in name order, whatever order registrations
    // arrive in.
    std::sort(commands.begin(), commands.end(),
              [](const CliCommandInfo& a, const CliCommandInfo& b) { return a.name() < b.name(); });
}

const std::vector<CliCommandInfo>& all() {
    return registry();
}

const CliCommandInfo* find(const QString& name) {
    for (const auto& c : registry()) {
        if (c.name() == name) {
            return &c;
        }
    }
    return nullptr;
}

QString helpText() {
    QString text =
        QStringLiteral("Usage: marquee [PROJECT.mqp]          open the editor window\n"
                       "       marquee COMMAND [ARGS...]       run a command without a window\n"
                       "\n"
                       "Options:\n"
                       "  --help       show this help\n"
                       "  --version    show the version\n");
    if (!registry().empty()) {
        text += QStringLiteral("\nCommands:\n");
        for (const auto& c : registry()) {
            // Each form gets its own usage line, and the summary follows once, indented further.
            for (const CliSyntax& form : c.forms) {
                text += QStringLiteral("  %1\n").arg(form.usage());
            }
            text += QStringLiteral("      %1\n").arg(c.summary);
        }
    }
    return text;
}

int run(const CliCommandInfo& command, const QStringList& args) {
    const Result<CliArguments> arguments = CliSyntax::parse(command.forms, args);
    if (!arguments) {
        return cliFail(command.name(), arguments.status());
    }
    return command.run(*arguments);
}

int runMain(int argc, char** argv, const CliCommandInfo& command) {
    QCoreApplication app(argc, argv);
    // The cache and settings folders are named after it, whichever program runs the command.
    QCoreApplication::setApplicationName(QStringLiteral("marquee"));
    // mid(2) drops the program path and the command name. For example, "marquee check in.txt"
    // leaves ["in.txt"].
    return run(command, QCoreApplication::arguments().mid(2)); // program and command name
}

} // namespace CommandRegistry

int cliFail(const QString& command, const QString& message) {
    std::fprintf(stderr, "marquee %s: %s\n", qUtf8Printable(command), qUtf8Printable(message));
    return kExitError;
}

int cliFail(const QString& command, const Status& status) {
    return cliFail(command, status.describe());
}
