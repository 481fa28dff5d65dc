/*
 * Keeps the list of generic subtitle formats and routes file loading through it. A file is read
 * and split into raw lines, and each format in list order is asked whether it claims them. The
 * first to claim them parses them into a Subtitle; frame-based times are then converted at the
 * shared frame rate and native formatting is stripped. openSubtitleFile turns that result into
 * editor text, or into a failure naming the formats tried. exportText feeds the editor's lines
 * through GenericExport.
 */
#include "formats/FormatRegistry.h"

#include "formats/MQExporter.h"
#include "formats/RegisteredFormats.h"
#include "formats/TextFileReader.h"
#include "model/MQTimeUtility.h"

#include <QDebug>
#include <QFileInfo>

#include <mutex>

namespace FormatRegistry {

namespace {

// "WebVTT, SubViewer 1.0, SubViewer 2.0 or YouTube sbv"
QString registeredFormatNames() {
    QStringList names;
    for (const SubtitleFormatPtr& format : allSubtitleFormats()) {
        names << format->name();
    }
    // The last name is taken off so that it can follow "or". A single name comes back alone, and
    // an empty list gives an empty string.
    const QString last = names.isEmpty() ? QString() : names.takeLast();
    return names.isEmpty() ? last
                           : names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

} // namespace

const std::vector<SubtitleFormatPtr>& allSubtitleFormats() {
    // call_once builds the list and installs the loader exactly once, even when first calls race;
    // later calls return the same vector.
    static std::once_flag once;
    static std::vector<SubtitleFormatPtr> formats;
    std::call_once(once, [] {
        formats = {std::make_shared<WebVTTFormat>(), std::make_shared<SubViewer10>(),
                   std::make_shared<SubViewer20>(), std::make_shared<YouTubeSbv>()};
        Subtitle::setLoader(&loadSubtitleFile);
    });
    return formats;
}

SubtitleFormatPtr loadSubtitleLines(Subtitle& subtitle, const QStringList& lines,
                                    const QString& path) {
    subtitle.fileUrl = path;
    // The lines are cleared before detection, so a file no format claims leaves the subtitle with
    // its path set, no lines and its header untouched.
    subtitle.subtitles.clear();
    SubtitleFormatPtr found;
    for (const SubtitleFormatPtr& format : allSubtitleFormats()) {
        if (format->isMine(lines, path)) {
            found = format;
            break;
        }
    }
    if (!found) {
        return nullptr;
    }
    subtitle.header.clear();
    found->loadSubtitle(subtitle, lines, path);
    subtitle.format = found;
    subtitle.wasLoadedWithFrameNumbers = found->isFrameBased();
    // Formats whose times count frames get their timecodes computed from the frame numbers at the
    // shared frame rate.
    if (found->isFrameBased()) {
        subtitle.calculateTimeCodesFromFrameNumbers(MQTimeUtility::sharedInstance().getFPS());
    }
    found->removeNativeFormatting(subtitle, nullptr);
    return found;
}

SubtitleFormatPtr loadSubtitleFile(Subtitle& subtitle, const QString& path) {
    const QString text = TextFileReader::readFile(path);
    // Every "\n" and every "\r" ends a line; lines are neither trimmed nor filtered.
    QStringList lines;
    qsizetype from = 0;
    // The loop runs up to i == size, so the text after the last break is a line too. "\r\n" yields
    // an empty line between its halves: "a\r\nb" splits into "a", "" and "b".
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == u'\n' || text[i] == u'\r') {
            lines.append(text.mid(from, i - from));
            from = i + 1;
        }
    }
    return loadSubtitleLines(subtitle, lines, path);
}

Result<QString> openSubtitleFile(const QString& path) {
    // Called first so that the loader of Subtitle is installed before loadSubtitle runs.
    allSubtitleFormats();
    Subtitle subtitle;
    const SubtitleFormatPtr format = subtitle.loadSubtitle(path);
    if (!format) {
        // An existing file that no format reads reports Malformed; any other path, including a
        // missing one, reports NotFound.
        return Status::failure(
            QFileInfo(path).isFile() ? Status::Code::Malformed : Status::Code::NotFound,
            QStringLiteral("Can not read the subtitle file : %1.\nIt is not a %2 file.")
                .arg(QFileInfo(path).fileName(), registeredFormatNames()),
            path);
    }
    qDebug("%s DBG: The subtitle format is : %s", __func__, qUtf8Printable(format->name()));
    return subtitle.getTextViewDisplayString();
}

QString exportText(const CueSubtitleFormat& format, const QString& editorText) {
    GenericExport out(format);
    MQExporter::forEachEditorLine(editorText, [&](const SubtitleLine& line) { out.add(line); });
    return out.finish();
}

} // namespace FormatRegistry
