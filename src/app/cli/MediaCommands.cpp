/*
 * Declares the media subcommands once, for both programs. Each declaration runs through runner. In
 * a program where a Body registered a function under the command's name, that function runs.
 * Otherwise the process is replaced by marquee-media, given the same command line. Parsing happens
 * in CommandRegistry::run before runner is called, so bad arguments fail in the program that was
 * started.
 */
#include "app/cli/MediaCommands.h"

#include "app/cli/CommandRegistry.h"
#include "app/cli/HelperProgram.h"

#include <QCoreApplication>
#include <QFile>

#include <map>

namespace {

using Run = std::function<int(const CliArguments&)>;

std::map<QString, Run>& bodies() {
    // The map is a function-local static, so Body objects can register during static
    // initialisation in any order.
    static std::map<QString, Run> registered;
    return registered;
}

// The command's body where this program has it; otherwise the whole command line goes to
// marquee-media.
Run runner(const QString& name) {
    return [name](const CliArguments& arguments) {
        // The lookup happens when the command runs, not when runner is built. A Body registered
        // after kWaveform's construction is still found.
        if (const auto body = bodies().find(name); body != bodies().end()) {
            return body->second(arguments);
        }
        std::vector<QByteArray> args;
        // mid(1) drops only the program path, so marquee-media receives the command name first, as
        // in "waveform MOVIE --png out.png".
        for (const QString& arg : QCoreApplication::arguments().mid(1)) {
            args.push_back(QFile::encodeName(arg));
        }
        // replaceProcess returns only when the helper cannot be started, so cliFail reports that
        // failure with exit status 2.
        return cliFail(name, HelperProgram::replaceProcess(MediaCommands::kProgram, args));
    };
}

const CliCommand
    kWaveform({{CliSyntax(QStringLiteral("waveform"))
                    .positional(QStringLiteral("MOVIE"))
                    .option(QStringLiteral("--raw"), QStringLiteral("OUT"))
                    .option(QStringLiteral("--png"), QStringLiteral("OUT.png"))
                    .option(QStringLiteral("--width"), QStringLiteral("N"), CliValue::Count)
                    .option(QStringLiteral("--height"), QStringLiteral("N"), CliValue::Count)
                    .option(QStringLiteral("--segments"), QStringLiteral("N"), CliValue::Count)
                    .flag(QStringLiteral("--no-cache"))},
               QStringLiteral("decode every audio track into waveform envelopes"),
               runner(QStringLiteral("waveform"))});

} // namespace

namespace MediaCommands {

Body::Body(const QString& name, Run run) {
    // emplace keeps the first function registered for a name, so a second Body with the same name
    // is ignored.
    bodies().emplace(name, std::move(run));
}

} // namespace MediaCommands
