// The argument parser every subcommand uses.
#include "app/cli/CliSyntax.h"

#include <gtest/gtest.h>

namespace {

// One command with two verbs, in the shapes the exchange-file commands take.
std::vector<CliSyntax> exchangeCommand() {
    // Both forms share the command name "fcp7" and differ by verb. Going by the tests below,
    // `frameRate()` adds an optional "--fps RATE" that defaults to 30, and `CliValue::Count` makes
    // "--width" accept only positive whole numbers.
    return {CliSyntax(QStringLiteral("fcp7"), QStringLiteral("load"))
                .positional(QStringLiteral("SEQ"))
                .option(QStringLiteral("-o"), QStringLiteral("TEXT")),
            CliSyntax(QStringLiteral("fcp7"), QStringLiteral("export"))
                .positional(QStringLiteral("SEQ"))
                .positional(QStringLiteral("TEXT"))
                .requiredOption(QStringLiteral("-o"), QStringLiteral("OUT.xml"))
                .option(QStringLiteral("--sequence"), QStringLiteral("NAME"))
                .flag(QStringLiteral("--audio-only"))
                .option(QStringLiteral("--width"), QStringLiteral("N"), CliValue::Count)
                .frameRate()};
}

// Splits on spaces and drops empty pieces, so there is no quoting: a test argument can never
// contain a space.
QStringList words(const char* line) {
    return QString::fromUtf8(line).split(u' ', Qt::SkipEmptyParts);
}

} // namespace

// Positionals come first, then options in declaration order. Only the required "-o" lacks
// brackets, and the frame rate appears last as "[--fps RATE]".
TEST(CliSyntax, UsageListsPositionalsThenOptionsWithOptionalOnesInBrackets) {
    const std::vector<CliSyntax> forms = exchangeCommand();
    EXPECT_EQ(forms[0].usage(), QStringLiteral("fcp7 load SEQ [-o TEXT]"));
    EXPECT_EQ(forms[1].usage(), QStringLiteral("fcp7 export SEQ TEXT -o OUT.xml [--sequence NAME] "
                                               "[--audio-only] [--width N] [--fps RATE]"));
}

// Options may come between positionals: "-o out.xml" sits between the two files, yet the
// positionals still come out in order as seq.xml, text.txt.
TEST(CliSyntax, AcceptedArgumentsAreReadByTheirSpelling) {
    const Result<CliArguments> parsed = CliSyntax::parse(
        exchangeCommand(),
        words("export seq.xml -o out.xml text.txt --audio-only --fps 23.976 --width 640"));
    ASSERT_TRUE(parsed) << qPrintable(parsed.status().describe());
    EXPECT_EQ(parsed->verb(), QStringLiteral("export"));
    EXPECT_EQ(parsed->positional(), words("seq.xml text.txt"));
    EXPECT_EQ(parsed->value(QStringLiteral("-o")), QStringLiteral("out.xml"));
    EXPECT_TRUE(parsed->has(QStringLiteral("--audio-only")));
    EXPECT_FALSE(parsed->has(QStringLiteral("--sequence")));
    EXPECT_EQ(parsed->value(QStringLiteral("--sequence")), QString());
    EXPECT_DOUBLE_EQ(parsed->frameRate(), 23.976);
    // 1920 is only the fallback; the parsed "--width 640" wins.
    EXPECT_EQ(parsed->count(QStringLiteral("--width"), 1920), 640);
}

TEST(CliSyntax, DefaultsAndTheEndOfOptions) {
    // After "--" a name that starts with a dash is a file; "-" alone always is.
    const Result<CliArguments> parsed =
        CliSyntax::parse(exchangeCommand(), words("export -o out.xml -- -seq.xml -"));
    ASSERT_TRUE(parsed) << qPrintable(parsed.status().describe());
    EXPECT_EQ(parsed->positional(), words("-seq.xml -"));
    // With no "--fps" given, the frame rate is 30; with no "--width", `count` returns the caller's
    // fallback.
    EXPECT_DOUBLE_EQ(parsed->frameRate(), 30);
    EXPECT_EQ(parsed->count(QStringLiteral("--width"), 1920), 1920);
}

TEST(CliSyntax, EachMistakeHasOneMessageAndTheUsageAsDetail) {
    struct Case {
        const char* args;
        const char* message;
    };
    // The bad "--fps" values cover a word, zero, a negative, "nan" and 1001. The bad "--width"
    // values cover zero, a fraction and 100001, so both options have upper bounds below those
    // values.
    const Case cases[] = {
        {"load", "missing SEQ"},
        {"load a.xml b.txt", "unexpected argument b.txt"},
        {"export seq.xml", "missing TEXT"},
        {"export seq.xml text.txt", "missing -o OUT.xml"},
        {"load seq.xml --output t.txt", "unknown option --output"},
        {"load seq.xml -x", "unknown option -x"},
        {"load seq.xml -o", "-o needs a value"},
        // A forgotten value is not taken from the option after it.
        {"export seq.xml text.txt -o --fps 25", "-o needs a value"},
        {"export seq.xml text.txt --sequence -o out.xml", "--sequence needs a value"},
        {"load seq.xml -o a.txt -o b.txt", "-o is given twice"},
        {"export s t -o o --fps fast", "--fps needs a positive frame rate, not \"fast\""},
        {"export s t -o o --fps 0", "--fps needs a positive frame rate, not \"0\""},
        {"export s t -o o --fps -25", "--fps needs a positive frame rate, not \"-25\""},
        {"export s t -o o --fps nan", "--fps needs a positive frame rate, not \"nan\""},
        {"export s t -o o --fps 1001", "--fps needs a positive frame rate, not \"1001\""},
        {"export s t -o o --width 0", "--width needs a positive whole number, not \"0\""},
        {"export s t -o o --width 1.5", "--width needs a positive whole number, not \"1.5\""},
        {"export s t -o o --width 100001", "--width needs a positive whole number, not \"100001\""},
    };
    const std::vector<CliSyntax> forms = exchangeCommand();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Result<CliArguments> parsed = CliSyntax::parse(forms, words(c.args));
        ASSERT_FALSE(parsed);
        // Every mistake in a form's arguments is InvalidValue, whatever its kind.
        EXPECT_EQ(parsed.status().code, Status::Code::InvalidValue);
        EXPECT_EQ(parsed.status().message, QString::fromUtf8(c.message));
        // Picks the form whose usage should be the detail: a first word of "load" means
        // `forms[0]`, and anything else means export. Every case starts with one of those two
        // verbs.
        const CliSyntax& form = words(c.args).front() == forms[0].verb() ? forms[0] : forms[1];
        // The detail is "usage: marquee " followed by that one form's usage, not the whole list of
        // forms.
        EXPECT_EQ(parsed.status().detail, QStringLiteral("usage: marquee ") + form.usage());
    }
}

// Without a verb, or with an unknown one, the detail joins every form's usage with " | ", and the
// message lists the verbs in declaration order.
TEST(CliSyntax, AMissingOrUnknownVerbShowsEveryForm) {
    const QString usage =
        QStringLiteral("usage: marquee fcp7 load SEQ [-o TEXT] | marquee fcp7 export SEQ TEXT "
                       "-o OUT.xml [--sequence NAME] [--audio-only] [--width N] [--fps RATE]");
    const Result<CliArguments> none = CliSyntax::parse(exchangeCommand(), {});
    ASSERT_FALSE(none);
    EXPECT_EQ(none.status().message, QStringLiteral("missing a verb (load, export)"));
    EXPECT_EQ(none.status().detail, usage);
    const Result<CliArguments> unknown = CliSyntax::parse(exchangeCommand(), words("save s.xml"));
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.status().message, QStringLiteral("unknown verb save (load, export)"));
    EXPECT_EQ(unknown.status().detail, usage);
}

TEST(CliSyntax, ACommandWithoutVerbsTakesEveryArgument) {
    // A form built from a name alone has no verbs, so no verb is required.
    const std::vector<CliSyntax> formats = {CliSyntax(QStringLiteral("formats"))};
    EXPECT_TRUE(CliSyntax::parse(formats, {}));
    const Result<CliArguments> extra = CliSyntax::parse(formats, words("load"));
    ASSERT_FALSE(extra);
    // `describe` adds the detail in parentheses because the message does not already contain it.
    EXPECT_EQ(extra.status().describe(),
              QStringLiteral("unexpected argument load (usage: marquee formats)"));
}
