/*
 * Default format behaviour: recognition by trial load, empty output, and text clean-up helpers.
 */
#include "model/SubtitleFormat.h"

#include "model/Subtitle.h"

bool SubtitleFormat::isMine(const QStringList& lines, const QString& fileUrl) const {
    Subtitle scratch;
    const int errors = loadSubtitle(scratch, lines, fileUrl);
    // Claims the file when fewer lines failed than subtitles came out, e.g. 3 failures against 10
    // subtitles; with the default load, 0 < 0 never claims.
    return errors < qsizetype(scratch.subtitles.size());
}

QString SubtitleFormat::toText(const Subtitle&, const QString&) const {
    return QString();
}

int SubtitleFormat::loadSubtitle(Subtitle&, const QStringList&, const QString&) const {
    return 0;
}

QString SubtitleFormat::formatText(const SubtitleLine& line) const {
    return collapseBlankLines(line.text());
}

QString SubtitleFormat::collapseBlankLines(const QString& original) {
    // Most texts have no blank line; those are handed back without a search for one.
    const qsizetype firstBreak = original.indexOf(u'\n');
    if (firstBreak < 0 || original.indexOf(u'\n', firstBreak + 1) < 0) {
        return original;
    }
    QString text = original;
    // One replace pass turns "\n\n\n" into "\n\n", since matches do not overlap, so it repeats
    // until no pair is left.
    while (text.contains(QStringLiteral("\n\n"))) {
        text.replace(QStringLiteral("\n\n"), QStringLiteral("\n"));
    }
    return text;
}

void SubtitleFormat::removeNativeFormatting(Subtitle&, const SubtitleFormat*) {}

QString SubtitleFormat::removeTag(const QString&, const QString& text) {
    return text;
}

QString SubtitleFormat::removeBadChars(const QString& text) {
    QString out = text;
    out.replace(QChar(u'\0'), QChar(u' '));
    return out;
}
