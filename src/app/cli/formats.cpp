// marquee formats: the kinds of file read and written, from the table of file kinds.
#include "app/FileKinds.h"
#include "app/cli/CommandRegistry.h"

#include <cstdio>

namespace {

using FileKinds::FileKind;
using FileKinds::Kind;

// "SRT (*.srt)                 --to srt"
QString describe(const FileKind& row) {
    // Each extension becomes a glob, and the globs are joined with commas.
    QStringList patterns;
    for (const QString& extension : row.extensions) {
        patterns << QStringLiteral("*.") + extension;
    }
    const QString kind =
        QStringLiteral("  %1 (%2)").arg(row.name, patterns.join(QStringLiteral(", ")));
    // A row that cannot be written, or that has no --to target, ends after its name with no
    // column.
    if (!row.write || row.targets.isEmpty()) {
        return kind + u'\n';
    }
    // leftJustified pads the name part to 30 characters so the --to column lines up. A longer name
    // is not truncated; it just pushes its column to the right.
    return kind.leftJustified(30) + QStringLiteral("--to ") +
           row.targets.join(QStringLiteral(", ")) + u'\n';
}

int runFormats(const CliArguments&) {
    // Gives a heading and then the rows that pass `belongs`, in table order. Rows with no
    // extension are never listed, and a section with no rows prints nothing, not even its heading.
    const auto section = [](const QString& title, const auto& belongs) {
        QString text;
        for (const FileKind& row : FileKinds::all()) {
            if (!row.extensions.isEmpty() && belongs(row)) {
                text += describe(row);
            }
        }
        return text.isEmpty() ? text : title + u'\n' + text;
    };
    const auto registered = [](const FileKind& row) { return row.kind == Kind::RegisteredFormat; };
    QString out;
    out += section(QStringLiteral("Read and written (detected in this order):"), registered);
    // This section leaves out registered rows, which the first section has already listed.
    out +=
        section(QStringLiteral("Read and written by their own commands:"),
                [&](const FileKind& row) { return row.import && row.write && !registered(row); });
    out += section(QStringLiteral("Written only:"),
                   [](const FileKind& row) { return !row.import && row.write; });
    out += section(QStringLiteral("Read only:"),
                   [](const FileKind& row) { return row.import && !row.write; });
    // Fixed closing notes, printed after every section.
    out += QStringLiteral("A .mqp project holds the editor text; --movie PATH sets its movie.\n"
                          "Files of other extensions are read as whichever format above claims "
                          "their content.\n");
    std::fputs(qUtf8Printable(out), stdout);
    return kExitOk;
}

const CliCommand kFormats{{
    {CliSyntax(QStringLiteral("formats"))},
    QStringLiteral("list the subtitle readers and writers"),
    runFormats,
}};

} // namespace
