/*
 * Checks a command's arguments against a syntax built by chained calls. parse walks the arguments
 * once, sending non-option words to the positionals and checking each option's value against its
 * CliValue kind. It then checks the positional count and the required options. Every failure is a
 * usage error whose detail is the usage line of the forms involved. The static parse first picks
 * the form named by the verb. CliArguments keeps options as spelling/value pairs in the order
 * given and looks them up by linear scan.
 */
#include "app/cli/CliSyntax.h"

#include <algorithm>

namespace {

const QString kFrameRateOption = QStringLiteral("--fps");
// frameRate() falls back to this value when --fps was not given.
constexpr double kDefaultFrameRate = 30;
constexpr double kHighestFrameRate = 1000;
constexpr int kHighestCount = 100000;

// Why `value` does not fit `kind`; empty when it does.
QString valueProblem(const QString& option, CliValue kind, const QString& value) {
    bool ok = false;
    switch (kind) {
    case CliValue::Text:
        return {};
    case CliValue::FrameRate: {
        const double rate = value.toDouble(&ok);
        // The rate must parse and lie in (0, 1000]. For example, "29.97" and "1000" pass, while
        // "0", "-5", "1001" and "abc" fail.
        if (ok && rate > 0 && rate <= kHighestFrameRate) {
            return {};
        }
        return QStringLiteral("%1 needs a positive frame rate, not \"%2\"").arg(option, value);
    }
    case CliValue::Count: {
        const int count = value.toInt(&ok);
        // toInt rejects "12.5" and "1e3". The accepted range is 1 to 100000, so 100001 fails.
        if (ok && count > 0 && count <= kHighestCount) {
            return {};
        }
        return QStringLiteral("%1 needs a positive whole number, not \"%2\"").arg(option, value);
    }
    }
    // This is reached only for a kind outside the enum, which is accepted.
    return {};
}

bool looksLikeOption(const QString& arg) {
    // A lone "-" does not count as an option and so becomes a positional.
    return arg.size() > 1 && arg.startsWith(u'-');
}

QString usageDetail(const std::vector<CliSyntax>& forms) {
    QStringList lines;
    for (const CliSyntax& form : forms) {
        lines << QStringLiteral("marquee ") + form.usage();
    }
    return QStringLiteral("usage: ") + lines.join(QStringLiteral(" | "));
}

} // namespace

bool CliArguments::has(QStringView option) const {
    return std::any_of(options_.begin(), options_.end(),
                       [&](const auto& given) { return given.first == option; });
}

QString CliArguments::value(QStringView option) const {
    for (const auto& [spelling, value] : options_) {
        if (spelling == option) {
            return value;
        }
    }
    return {};
}

double CliArguments::frameRate() const {
    // The value is converted again without a check. parse has already checked it as a FrameRate
    // when it arrived through the --fps option.
    return has(kFrameRateOption) ? value(kFrameRateOption).toDouble() : kDefaultFrameRate;
}

int CliArguments::count(QStringView option, int fallback) const {
    // An absent option gives the fallback. A present one is converted unchecked; for a Count
    // option, parse has already kept it within 1..100000.
    return has(option) ? value(option).toInt() : fallback;
}

CliSyntax::CliSyntax(QString command, QString verb)
    : command_(std::move(command)), verb_(std::move(verb)) {}

CliSyntax& CliSyntax::positional(QString name) {
    positionals_.append(std::move(name));
    return *this;
}

CliSyntax& CliSyntax::option(QString spelling, QString valueName, CliValue kind) {
    options_.push_back({std::move(spelling), std::move(valueName), kind, false});
    return *this;
}

CliSyntax& CliSyntax::requiredOption(QString spelling, QString valueName, CliValue kind) {
    options_.push_back({std::move(spelling), std::move(valueName), kind, true});
    return *this;
}

CliSyntax& CliSyntax::flag(QString spelling) {
    // An empty valueName marks a flag. parse therefore takes no value after it, and usage prints
    // the spelling alone.
    options_.push_back({std::move(spelling), {}, CliValue::Text, false});
    return *this;
}

CliSyntax& CliSyntax::frameRate() {
    return option(kFrameRateOption, QStringLiteral("RATE"), CliValue::FrameRate);
}

QString CliSyntax::usage() const {
    QStringList words{command_};
    if (!verb_.isEmpty()) {
        words << verb_;
    }
    words << positionals_;
    for (const Option& option : options_) {
        const QString word = option.valueName.isEmpty()
                                 ? option.spelling
                                 : QStringLiteral("%1 %2").arg(option.spelling, option.valueName);
        // Optional entries are bracketed, as in "[--fps RATE]", while required ones stand bare, as
        // in "-o OUT.xml".
        words << (option.required ? word : QStringLiteral("[%1]").arg(word));
    }
    return words.join(u' ');
}

const CliSyntax::Option* CliSyntax::find(const QString& spelling) const {
    const auto found = std::find_if(options_.begin(), options_.end(), [&](const Option& option) {
        return option.spelling == spelling;
    });
    // The pointer points into options_ and stays valid only until another option is added.
    return found == options_.end() ? nullptr : &*found;
}

Status CliSyntax::usageError(const QString& message) const {
    return Status::failure(Status::Code::InvalidValue, message, usageDetail({*this}));
}

Result<CliArguments> CliSyntax::parse(const QStringList& args) const {
    CliArguments result;
    result.verb_ = verb_;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // After "--", every argument is positional, including a later "--". Before it, only words
        // that start with "-" and are longer than one character are treated as options.
        if (optionsEnded || !looksLikeOption(arg)) {
            result.positional_.append(arg);
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        const Option* option = find(arg);
        if (!option) {
            return usageError(QStringLiteral("unknown option %1").arg(arg));
        }
        // Duplicates are found by exact spelling, so "--fps 24 --fps 25" fails.
        if (result.has(arg)) {
            return usageError(QStringLiteral("%1 is given twice").arg(arg));
        }
        QString value;
        if (!option->valueName.isEmpty()) {
            // A forgotten value is not taken from the next option.
            if (i + 1 >= args.size() || args[i + 1].startsWith(QLatin1String("--")) ||
                find(args[i + 1])) {
                return usageError(QStringLiteral("%1 needs a value").arg(arg));
            }
            // Pre-incrementing consumes the value, so the loop does not see it again as an
            // argument.
            value = args[++i];
            if (const QString problem = valueProblem(arg, option->kind, value);
                !problem.isEmpty()) {
                return usageError(problem);
            }
        }
        // A flag is stored with an empty value, so has() finds it while value() returns empty.
        result.options_.emplace_back(arg, std::move(value));
    }
    // With positionals IN OUT and one argument given, the message is "missing OUT".
    if (result.positional_.size() < positionals_.size()) {
        return usageError(
            QStringLiteral("missing %1").arg(positionals_[result.positional_.size()]));
    }
    // The first argument beyond the declared positionals is named. For example, with IN OUT and
    // three arguments, the third is named.
    if (result.positional_.size() > positionals_.size()) {
        return usageError(
            QStringLiteral("unexpected argument %1").arg(result.positional_[positionals_.size()]));
    }
    for (const Option& option : options_) {
        if (option.required && !result.has(option.spelling)) {
            return usageError(
                QStringLiteral("missing %1 %2").arg(option.spelling, option.valueName));
        }
    }
    return result;
}

Result<CliArguments> CliSyntax::parse(const std::vector<CliSyntax>& forms,
                                      const QStringList& args) {
    // A lone form without a verb parses every argument, including the first.
    if (forms.size() == 1 && forms.front().verb().isEmpty()) {
        return forms.front().parse(args);
    }
    QStringList verbs;
    for (const CliSyntax& form : forms) {
        if (!args.isEmpty() && form.verb() == args.front()) {
            // The verb matched is dropped before the form parses the rest.
            return form.parse(args.mid(1));
        }
        verbs << form.verb();
    }
    const QString message =
        args.isEmpty() ? QStringLiteral("missing a verb (%1)").arg(verbs.join(QStringLiteral(", ")))
                       : QStringLiteral("unknown verb %1 (%2)")
                             .arg(args.front(), verbs.join(QStringLiteral(", ")));
    // The detail joins the usage lines of every form with " | ".
    return Status::failure(Status::Code::InvalidValue, message, usageDetail(forms));
}
