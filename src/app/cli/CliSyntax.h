#pragma once

#include "platform/Status.h"

#include <QString>
#include <QStringList>

#include <vector>

// What an option's value must be. The parser checks it, so that the same mistake gets the same
// message from every command.
enum class CliValue {
    Text,
    FrameRate, // a positive number of frames per second, at most 1000
    Count,     // a positive whole number, at most 100000
};

// The arguments of one run of a command, checked against its syntax. Options are looked up by
// their spelling on the command line ("--fps", "-o").
class CliArguments {
public:
    const QString& verb() const { return verb_; }
    const QStringList& positional() const { return positional_; }
    bool has(QStringView option) const;
    // The option's value; empty when it was not given.
    QString value(QStringView option) const;
    // --fps, 30 when it was not given.
    double frameRate() const;
    // A Count option's value, `fallback` when it was not given.
    int count(QStringView option, int fallback) const;

private:
    friend class CliSyntax;
    QString verb_;
    QStringList positional_;
    std::vector<std::pair<QString, QString>> options_;
};

// The arguments one command (or one verb of a command) takes: positionals in order, options with
// a value, flags. The usage line shown by --help and in every argument error is made from it.
//
//     CliSyntax(QStringLiteral("fcp7"), QStringLiteral("export"))
//         .positional(QStringLiteral("SEQ"))
//         .requiredOption(QStringLiteral("-o"), QStringLiteral("OUT.xml"))
//         .option(QStringLiteral("--sequence"), QStringLiteral("NAME"));
//
// "--" ends the options: every argument after it is positional.
class CliSyntax {
public:
    explicit CliSyntax(QString command, QString verb = {});

    CliSyntax& positional(QString name);
    CliSyntax& option(QString spelling, QString valueName, CliValue kind = CliValue::Text);
    CliSyntax& requiredOption(QString spelling, QString valueName, CliValue kind = CliValue::Text);
    CliSyntax& flag(QString spelling);
    // --fps RATE, read the same way by every command.
    CliSyntax& frameRate();

    const QString& command() const { return command_; }
    const QString& verb() const { return verb_; }
    // "convert IN OUT [--fps RATE] [--to FORMAT]"
    QString usage() const;

    // `args` are those after the command name and its verb. A failure's message says what is
    // wrong; its detail is the usage line.
    Result<CliArguments> parse(const QStringList& args) const;

    // Picks the form named by the first argument among the verbs of one command, then parses the
    // rest with it. A single form without a verb takes every argument.
    static Result<CliArguments> parse(const std::vector<CliSyntax>& forms, const QStringList& args);

private:
    struct Option {
        QString spelling;
        QString valueName; // empty for a flag
        CliValue kind = CliValue::Text;
        bool required = false;
    };
    const Option* find(const QString& spelling) const;
    Status usageError(const QString& message) const;

    QString command_;
    QString verb_;
    QStringList positionals_;
    std::vector<Option> options_;
};
