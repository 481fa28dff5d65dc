/*
 * One table of FileKind rows, built on first use and kept for the rest of the process, ties each
 * kind of file to its extensions, its `convert --to` names and the functions that read and write
 * it. The SRT, text, script and subtitle readers set the state's `subtitleText` only when they
 * succeed; FCP7, FCPX and project files hand the whole load to the state. Writers get the state by
 * value, and most move its text out before writing. Every lookup scans the rows in table order, so
 * the first row that reads an extension wins, and a file no row claims goes to SubtitleFile, which
 * picks the format from the content.
 */
#include "app/FileKinds.h"

#include "formats/AvidSubtitleFile.h"
#include "formats/FormatRegistry.h"
#include "formats/MQExporter.h"
#include "formats/RegisteredFormats.h"
#include "formats/SRTFile.h"
#include "formats/ScriptReaders.h"
#include "formats/TextFileReader.h"
#include "formats/TextFileWriter.h"
#include "model/MQTimeUtility.h"

#include <QFileInfo>

#include <algorithm>

namespace FileKinds {

namespace {

QString fileName(const QString& path) {
    return QFileInfo(path).fileName();
}

// An existing file that gives nothing counts as ReadFailed; a path with no file behind it counts
// as NotFound.
Status::Code unreadable(const QString& path) {
    return QFileInfo::exists(path) ? Status::Code::ReadFailed : Status::Code::NotFound;
}

Status readSRT(const QString& path, MQProjectState& state) {
    const SRTFile file(path);
    // An existing but empty file also lands here, so an empty SRT is reported as unreadable and
    // not as malformed.
    if (file.text.isEmpty()) {
        return Status::failure(unreadable(path), SRTFile::cannotReadMessage(fileName(path)), path);
    }
    // The timecodes are converted at the shared frame rate, narrowed to float for the converter.
    QString text =
        SRTFile::convertToText(file.text, float(MQTimeUtility::sharedInstance().getFPS()));
    // The file was read but none of it converted, so this is Malformed rather than a read failure.
    if (text.isEmpty()) {
        return Status::failure(Status::Code::Malformed,
                               SRTFile::cannotTranslateMessage(fileName(path)), path);
    }
    state.subtitleText = std::move(text);
    return Status::success();
}

// The text a reader gave becomes the editor text. When it gave none, the status keeps the
// reader's code and carries `cannotRead`, the message the user reads.
Status takeText(MQProjectState& state, Result<QString> text, const QString& path,
                const QString& cannotRead) {
    // The reader's code stays, so callers can still tell a missing file from a damaged one; only
    // the message is replaced.
    if (!text) {
        return Status::failure(text.status().code, cannotRead, path);
    }
    state.subtitleText = std::move(text).value();
    return Status::success();
}

Status readText(const QString& path, MQProjectState& state) {
    return takeText(state, TextFileReader::readContent(path), path,
                    QStringLiteral("Can not read the text file : %1.").arg(fileName(path)));
}

// Replacing the editor with nothing would lose the work for a damaged document.
Status readScript(const QString& path, MQProjectState& state) {
    return takeText(state, ScriptReaders::readScript(path), path,
                    QStringLiteral("Can not read the document : %1.\nPlease open it in your word "
                                   "processor, save it again as a Word or RTF document and try "
                                   "again.")
                        .arg(fileName(path)));
}

Status readSubtitleFile(const QString& path, MQProjectState& state) {
    // The registry's status goes out unchanged, with the registry's own message.
    Result<QString> opened = FormatRegistry::openSubtitleFile(path);
    if (!opened) {
        return opened.status();
    }
    state.subtitleText = std::move(opened).value();
    return Status::success();
}

// Without a movie the writers know no length: a subtitle left open after the last timecode ends
// at 0.
MQExporter exporter(MQProjectState& state) {
    // The text is moved out of the caller's copy, so that copy's `subtitleText` is empty
    // afterwards.
    return MQExporter(std::move(state.subtitleText), 0, 0, 0);
}

Status writeSRT(const QString& path, MQProjectState state) {
    return exporter(state).saveSrtFile(path);
}

Status writeSTL(const QString& path, MQProjectState state) {
    return exporter(state).saveStlFile(path);
}

Status writeEncore(const QString& path, MQProjectState state) {
    return exporter(state).saveTextScriptFile(path);
}

Status writeAvid(const QString& path, MQProjectState state) {
    // The text is moved into the Avid writer, as the exporter does for the other writers.
    return AvidSubtitleFile(path).writeSubtitleToFile(std::move(state.subtitleText));
}

Status writeText(const QString& path, MQProjectState state) {
    // The editor text is written as it stands, with no timecode conversion.
    return writeTextFileAtomically(path, state.subtitleText);
}

// A format of the registry: read by detection like any subtitle file, written by the generic
// export with its name as title.
FileKind registeredFormat(int index, QStringList targets) {
    // The format pointer is captured by value in the writer below, so the format lives as long as
    // the row.
    const auto format =
        std::dynamic_pointer_cast<CueSubtitleFormat>(FormatRegistry::allSubtitleFormats()[index]);
    return {Kind::RegisteredFormat,
            format->name(),
            {format->extension()},
            std::move(targets),
            readSubtitleFile,
            [format](const QString& path, MQProjectState state) {
                // The export text is built first and the state's text cleared before the write, so
                // only one copy is held during the write.
                const QString content = FormatRegistry::exportText(*format, state.subtitleText);
                state.subtitleText.clear();
                return writeTextFileAtomically(path, content);
            }};
}

Status readFCP7(const QString& path, MQProjectState& state) {
    return state.loadFCP7File(path);
}

Status readFCPX(const QString& path, MQProjectState& state) {
    return state.loadFCPXFile(path);
}

Status readProject(const QString& path, MQProjectState& state) {
    return state.loadProject(path);
}

Status writeProject(const QString& path, MQProjectState state) {
    return state.saveProject(path);
}

std::vector<FileKind> makeTable() {
    using namespace Qt::Literals::StringLiterals;
    // "txt" appears on several rows: only Plain Text reads it, so a .txt file always imports as
    // plain text, while Encore and Avid still write .txt as their first extension.
    const QString project = MQProjectFile::kExtension;
    // Order matters where extensions repeat: a file is read as the first kind that reads it.
    return {
        registeredFormat(0, {u"vtt"_s, u"webvtt"_s}),
        registeredFormat(1, {u"subviewer1"_s}),
        registeredFormat(2, {u"sub"_s, u"subviewer2"_s}),
        registeredFormat(3, {u"sbv"_s}),
        // kind, name, extensions, command-line targets, import, export
        {Kind::SRT, u"SRT"_s, {u"srt"_s}, {u"srt"_s}, readSRT, writeSRT},
        {Kind::PlainText, u"Plain Text"_s, {u"txt"_s}, {u"txt"_s, u"text"_s}, readText, writeText},
        {Kind::Word, u"Word"_s, {u"doc"_s, u"docx"_s}, {}, readScript},
        {Kind::Rtf, u"RTF"_s, {u"rtf"_s}, {}, readScript},
        {Kind::FCP7XML, u"FCP7 XML"_s, {u"xml"_s}, {}, readFCP7},
        // A ".fcpxmld" bundle is a folder holding the document.
        {Kind::FCPXXML, u"FCPXML"_s, {u"fcpxml"_s, u"fcpxmld"_s}, {}, readFCPX},
        {Kind::Project, u"Marquee project"_s, {project}, {project}, readProject, writeProject},
        {Kind::STL, u"STL"_s, {u"stl"_s}, {u"stl"_s}, {}, writeSTL},
        {Kind::Encore, u"Adobe Encore"_s, {u"txt"_s}, {u"encore"_s}, {}, writeEncore},
        {Kind::Avid, u"Avid"_s, {u"txt"_s}, {u"avid"_s}, {}, writeAvid, u"AvidOutput"_s},
        {Kind::SubtitleFile, u"Subtitle"_s, {}, {}, readSubtitleFile},
    };
}

} // namespace

// A function-local static: the table is built once, on the first call from any caller, and never
// rebuilt.
const std::vector<FileKind>& all() {
    static const std::vector<FileKind> kinds = makeTable();
    return kinds;
}

// Every Kind value has a row, so the search always finds one; for RegisteredFormat it is the first
// registered row, index 0.
const FileKind& of(Kind kind) {
    const auto& kinds = all();
    return *std::find_if(kinds.begin(), kinds.end(),
                         [kind](const FileKind& row) { return row.kind == kind; });
}

const FileKind& registered(int index) {
    for (const FileKind& row : all()) {
        // The index is compared before it is decremented: index 2 skips the first two registered
        // rows and returns the third; an index past the last one or below zero never reaches 0 and
        // falls through.
        if (row.kind == Kind::RegisteredFormat && index-- == 0) {
            return row;
        }
    }
    return of(Kind::SubtitleFile);
}

const FileKind& forImport(const QString& path) {
    // Only the part after the last dot counts: "a.b.SRT" gives "srt" and the SRT row; a name with
    // no dot gives "", which no row lists.
    const QString extension = QFileInfo(path).suffix().toLower();
    for (const FileKind& row : all()) {
        // Rows without a reader are skipped, so "x.stl" goes to SubtitleFile even though STL lists
        // "stl".
        if (row.import && row.extensions.contains(extension)) {
            return row;
        }
    }
    return of(Kind::SubtitleFile);
}

const FileKind* forTarget(const QString& target) {
    for (const FileKind& row : all()) {
        // The target must match exactly, case included, and the row must have a writer.
        if (row.write && row.targets.contains(target)) {
            return &row;
        }
    }
    return nullptr;
}

QStringList extensionsOf(std::initializer_list<Kind> kinds) {
    QStringList extensions;
    for (const FileKind& row : all()) {
        if (std::find(kinds.begin(), kinds.end(), row.kind) == kinds.end()) {
            continue;
        }
        for (const QString& extension : row.extensions) {
            // A shared extension is kept once: asking for Plain Text, Encore and Avid gives "txt"
            // a single time.
            if (!extensions.contains(extension)) {
                extensions << extension;
            }
        }
    }
    return extensions;
}

Status notAvailableYet(const QString& command, const QString& comingWith) {
    // Always the Unsupported code, with the command and the feature filled into the message.
    return Status::failure(Status::Code::Unsupported,
                           QStringLiteral("\"%1\" is not available yet: it arrives with %2.")
                               .arg(command, comingWith));
}

} // namespace FileKinds
