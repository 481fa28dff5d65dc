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

Status::Code unreadable(const QString& path) {
    return QFileInfo::exists(path) ? Status::Code::ReadFailed : Status::Code::NotFound;
}

Status importSRT(const QString& path, MQProjectState& state) {
    const SRTFile file(path);
    if (file.text.isEmpty()) {
        return Status::failure(unreadable(path), SRTFile::cannotReadMessage(fileName(path)), path);
    }
    QString text =
        SRTFile::convertToText(file.text, float(MQTimeUtility::sharedInstance().getFPS()));
    if (text.isEmpty()) {
        return Status::failure(Status::Code::Malformed,
                               SRTFile::cannotTranslateMessage(fileName(path)), path);
    }
    state.subtitleText = std::move(text);
    return Status::success();
}

// The text a reader gave becomes the editor text; a reader that gave none (a null string) could
// not read the file, and the status carries `cannotRead`.
Status takeText(MQProjectState& state, QString text, const QString& path,
                const QString& cannotRead) {
    if (text.isNull()) {
        return Status::failure(unreadable(path), cannotRead, path);
    }
    state.subtitleText = std::move(text);
    return Status::success();
}

Status importPlainText(const QString& path, MQProjectState& state) {
    return takeText(state, TextFileReader::getContentFromURL(path), path,
                    QStringLiteral("Can not read the text file : %1.").arg(fileName(path)));
}

// Replacing the editor with nothing would lose the work for a damaged document.
Status importScript(const QString& path, MQProjectState& state) {
    return takeText(state, ScriptReaders::readScriptFile(path), path,
                    QStringLiteral("Can not read the document : %1.\nPlease open it in your word "
                                   "processor, save it again as a Word or RTF document and try "
                                   "again.")
                        .arg(fileName(path)));
}

Status importSubtitleFile(const QString& path, MQProjectState& state) {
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
    return MQExporter(std::move(state.subtitleText), 0, 0, 0);
}

Status exportSRT(const QString& path, MQProjectState state) {
    return exporter(state).saveSrtFile(path);
}

Status exportSTL(const QString& path, MQProjectState state) {
    return exporter(state).saveStlFile(path);
}

Status exportEncore(const QString& path, MQProjectState state) {
    return exporter(state).saveTextScriptFile(path);
}

Status exportAvid(const QString& path, MQProjectState state) {
    return AvidSubtitleFile(path).writeSubtitleToFile(std::move(state.subtitleText));
}

Status exportPlainText(const QString& path, MQProjectState state) {
    return writeTextFileAtomically(path, state.subtitleText);
}

// A format of the registry: read by detection like any subtitle file, written by the generic
// export with its name as title.
FileKind registeredFormat(int index, QStringList targets) {
    const auto format =
        std::dynamic_pointer_cast<CueSubtitleFormat>(FormatRegistry::allSubtitleFormats()[index]);
    return {Kind::RegisteredFormat,
            format->name(),
            {format->extension()},
            std::move(targets),
            importSubtitleFile,
            [format](const QString& path, MQProjectState state) {
                const QString content = FormatRegistry::exportText(*format, state.subtitleText);
                state.subtitleText.clear();
                return writeTextFileAtomically(path, content);
            }};
}

// A kind whose reader is still to come: importing one says which feature brings it.
FileKind comingKind(Kind kind, const QString& name, QStringList extensions,
                    const QString& comingWith) {
    const QString command = QStringLiteral("Import %1 File").arg(name);
    return {kind,
            name,
            std::move(extensions),
            {},
            [command, comingWith](const QString&, MQProjectState&) {
                return notAvailableYet(command, comingWith);
            },
            {},
            {},
            comingWith};
}

std::vector<FileKind> makeTable() {
    // Order matters where extensions repeat: a file is read as the first kind that reads it.
    std::vector<FileKind> kinds = {
        registeredFormat(0, {QStringLiteral("vtt"), QStringLiteral("webvtt")}),
        registeredFormat(1, {QStringLiteral("subviewer1")}),
        registeredFormat(2, {QStringLiteral("sub"), QStringLiteral("subviewer2")}),
        registeredFormat(3, {QStringLiteral("sbv")}),
        {Kind::SRT,
         QStringLiteral("SRT"),
         {QStringLiteral("srt")},
         {QStringLiteral("srt")},
         importSRT,
         exportSRT},
        {Kind::PlainText,
         QStringLiteral("Plain Text"),
         {QStringLiteral("txt")},
         {QStringLiteral("txt"), QStringLiteral("text")},
         importPlainText,
         exportPlainText},
        {Kind::Word,
         QStringLiteral("Word"),
         {QStringLiteral("doc"), QStringLiteral("docx")},
         {},
         importScript,
         {}},
        {Kind::Rtf, QStringLiteral("RTF"), {QStringLiteral("rtf")}, {}, importScript, {}},
        {Kind::FCP7XML,
         QStringLiteral("FCP7 XML"),
         {QStringLiteral("xml")},
         {},
         [](const QString& path, MQProjectState& state) { return state.loadFCP7File(path); },
         {}},
        comingKind(Kind::FCPXXML, QStringLiteral("FCPXML"), {QStringLiteral("fcpxml")},
                   QStringLiteral("the FCPX exchange")),
        {Kind::Project,
         QStringLiteral("Marquee project"),
         {MQProjectFile::kExtension},
         {MQProjectFile::kExtension},
         [](const QString& path, MQProjectState& state) { return state.loadProject(path); },
         [](const QString& path, MQProjectState state) { return state.saveProject(path); }},
        {Kind::STL,
         QStringLiteral("STL"),
         {QStringLiteral("stl")},
         {QStringLiteral("stl")},
         {},
         exportSTL},
        {Kind::Encore,
         QStringLiteral("Adobe Encore"),
         {QStringLiteral("txt")},
         {QStringLiteral("encore")},
         {},
         exportEncore},
        {Kind::Avid,
         QStringLiteral("Avid"),
         {QStringLiteral("txt")},
         {QStringLiteral("avid")},
         {},
         exportAvid,
         QStringLiteral("AvidOutput")},
        {Kind::SubtitleFile, QStringLiteral("Subtitle"), {}, {}, importSubtitleFile, {}},
    };
    return kinds;
}

} // namespace

const std::vector<FileKind>& all() {
    static const std::vector<FileKind> kinds = makeTable();
    return kinds;
}

const FileKind& of(Kind kind) {
    const auto& kinds = all();
    return *std::find_if(kinds.begin(), kinds.end(),
                         [kind](const FileKind& row) { return row.kind == kind; });
}

const FileKind& registered(int index) {
    for (const FileKind& row : all()) {
        if (row.kind == Kind::RegisteredFormat && index-- == 0) {
            return row;
        }
    }
    return of(Kind::SubtitleFile);
}

const FileKind& forImport(const QString& path) {
    const QString extension = QFileInfo(path).suffix().toLower();
    for (const FileKind& row : all()) {
        if (row.import && row.extensions.contains(extension)) {
            return row;
        }
    }
    return of(Kind::SubtitleFile);
}

const FileKind* forTarget(const QString& target) {
    for (const FileKind& row : all()) {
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
            if (!extensions.contains(extension)) {
                extensions << extension;
            }
        }
    }
    return extensions;
}

Status notAvailableYet(const QString& command, const QString& comingWith) {
    return Status::failure(Status::Code::Unsupported,
                           QStringLiteral("\"%1\" is not available yet: it arrives with %2.")
                               .arg(command, comingWith));
}

} // namespace FileKinds
