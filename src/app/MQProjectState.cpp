/*
 * Loads and saves a project state: the FCP7 and FCPX exchange documents go into optional members,
 * and each successful load records which document last supplied a frame rate and replaces the
 * editor text with the document's own. Project files pass through MQProjectFile: takeProjectFile
 * loads the stored documents and copies the other fields, and toProjectFile serializes the current
 * documents back. Exports and font changes need an FCPX document and fail with the import-first
 * message without one.
 */
#include "app/MQProjectState.h"

#include "app/FolderUtility.h"
#include "editor/TimecodeCheck.h"
#include "formats/TextFileReader.h"
#include "nle/fcpx/FCPXSubtitleExport.h"
#include "nle/fcpx/FCPXTitleTemplate.h"
#include "platform/AtomicFile.h"

#include <QFileInfo>

// FCPX wins when it was loaded last or when no FCP7 document exists. Example: FCP7 loaded, then
// FCPX, then FCP7 again gives the FCP7 rate, since both exist and rateDocument_ is FCP7.
std::optional<double> MQProjectState::frameRate() const {
    if (fcpx && (rateDocument_ == RateDocument::FCPX || !fcp7)) {
        return fcpx->frameRate();
    }
    if (fcp7) {
        return fcp7->frameRate();
    }
    return std::nullopt;
}

// On failure fcp7, the rate choice and the editor text stay as they were, because every assignment
// comes after the check.
Status MQProjectState::loadFCP7Document(const QString& xml) {
    Result<FCP7SubtitleTemplate> loaded = FCP7SubtitleTemplate::load(xml);
    if (!loaded) {
        return loaded.status();
    }
    fcp7 = std::move(loaded).value();
    rateDocument_ = RateDocument::FCP7;
    subtitleText = fcp7->editorText;
    return Status::success();
}

Status MQProjectState::loadFCP7File(const QString& path) {
    const Result<QByteArray> bytes = TextFileReader::readBytes(path);
    if (!bytes) {
        // The read error's code and message go through refusal rather than being returned as they
        // are.
        return FCP7SubtitleTemplate::refusal(bytes.status().code, bytes.status().message);
    }
    // Bytes are decoded as UTF-8 regardless of any encoding the XML declares.
    return loadFCP7Document(QString::fromUtf8(*bytes));
}

// The kept raw FCPX text belongs to no document once a project is loaded, so it is cleared with
// every successful load.
void MQProjectState::takeFCPXProject(FCPXProject project) {
    fcpx = std::move(project);
    unloadedFCPXXMLString.clear();
    rateDocument_ = RateDocument::FCPX;
    subtitleText = fcpx->editorText;
}

Status MQProjectState::loadFCPXDocument(const QString& xml) {
    Result<FCPXProject> loaded = findSubtitleTemplateFromFCPXXML(xml);
    if (!loaded) {
        return loaded.status();
    }
    takeFCPXProject(std::move(loaded).value());
    return Status::success();
}

Status MQProjectState::loadFCPXFile(const QString& path) {
    // The leading :: calls the free function, not this member of the same name.
    Result<FCPXProject> loaded = ::loadFCPXFile(path);
    if (!loaded) {
        return loaded.status();
    }
    takeFCPXProject(std::move(loaded).value());
    return Status::success();
}

Status MQProjectState::checkFCPXExport() const {
    if (!fcpx) {
        return Status::failure(Status::Code::Unsupported, FCPXSubtitleExport::importFirstMessage(
                                                              MQExporter::kApplicationName));
    }
    // An empty editor text skips the timecode check and passes.
    if (!subtitleText.isEmpty() && checkTimecodeOrder(subtitleText).error) {
        return Status::failure(Status::Code::InvalidValue,
                               FCPXSubtitleExport::kTimecodeConfusionMessage);
    }
    return Status::success();
}

Status MQProjectState::saveFCPXExport(const QString& mainPath, const QString& emptyPath,
                                      const QDateTime& now, double movieDuration) const {
    if (Status checked = checkFCPXExport(); !checked) {
        return checked;
    }
    return FCPXSubtitleExport::saveFCPXExport(
        *fcpx, FCPXSubtitleExport::subtitleLines(*fcpx, subtitleText, movieDuration), mainPath,
        emptyPath, now);
}

// Only on success does the changed project replace fcpx; the path returned is the one the batch
// change reports.
Result<QString> MQProjectState::batchChangeFCPXFontFile(const QString& path,
                                                        const QString& outputPath) {
    Result<FCPXTitleTemplate::BatchFontChange> change =
        FCPXTitleTemplate::batchChangeFCPXFontFile(path, outputPath);
    if (!change) {
        return change.status();
    }
    takeFCPXProject(std::move(change->project));
    return change->outputPath;
}

Status MQProjectState::saveFCPXTitleTemplateChange(const QString& motiFile,
                                                   const QString& path) const {
    if (!fcpx) {
        return Status::failure(Status::Code::Unsupported, FCPXSubtitleExport::importFirstMessage(
                                                              MQExporter::kApplicationName));
    }
    return AtomicFile::write(path, FCPXTitleTemplate::changeFCPXFont(*fcpx, motiFile));
}

MQProjectState::ProjectDocuments MQProjectState::takeProjectFile(const MQProjectFile& project) {
    ProjectDocuments documents;
    if (!project.fcp7XMLString.isEmpty()) {
        documents.fcp7 = loadFCP7Document(project.fcp7XMLString);
    }
    // The FCPX document is the project's own: one loaded before belongs to other work.
    fcpx.reset();
    unloadedFCPXXMLString.clear();
    if (!project.fcpxXMLString.isEmpty()) {
        documents.fcpx = loadFCPXDocument(project.fcpxXMLString);
        if (!*documents.fcpx) {
            unloadedFCPXXMLString = project.fcpxXMLString;
        }
    }
    // Overwrites the editor text the document loads above just set, so the project's stored text
    // wins over the documents' own.
    subtitleText = project.subtitleText;
    moviePath = project.moviePath;
    needComposition = project.needComposition;
    onlyAssembleAudio = project.onlyAssembleAudio;
    fcp7MovieMainTrackXMLString = project.fcp7MovieMainTrackXMLString;
    fcp7MovieSecondTrackXMLString = project.fcp7MovieSecondTrackXMLString;
    return documents;
}

Status MQProjectState::loadProject(const QString& path) {
    const Result<MQProjectFile> project = MQProjectFile::read(path);
    // Returning before takeProjectFile leaves every field unchanged on a read failure.
    if (!project) {
        return project.status();
    }
    takeProjectFile(*project);
    return Status::success();
}

// The FCP7 track strings are saved only together with an FCP7 document; without one they are
// written empty.
MQProjectFile MQProjectState::toProjectFile() const {
    MQProjectFile project;
    project.needComposition = needComposition;
    project.onlyAssembleAudio = onlyAssembleAudio;
    if (fcp7) {
        project.fcp7XMLString = fcp7->xmlString();
        project.fcp7MovieMainTrackXMLString = fcp7MovieMainTrackXMLString;
        project.fcp7MovieSecondTrackXMLString = fcp7MovieSecondTrackXMLString;
    }
    // The document as it stands: a batch font change edits it in place.
    project.fcpxXMLString =
        fcpx ? XMLElementUtility::serialize(*fcpx->document) : unloadedFCPXXMLString;
    project.moviePath = moviePath;
    project.subtitleText = subtitleText;
    return project;
}

Status MQProjectState::saveProject(const QString& path) const {
    return toProjectFile().writeToUrl(path);
}

// Example: a recorded path ending in clip.mov that no longer exists makes FolderUtility look for
// clip.mov using projectPath.
QString MQProjectState::locateMovie(const QString& projectPath) const {
    if (moviePath.isEmpty() || QFileInfo::exists(moviePath)) {
        return moviePath;
    }
    return FolderUtility::getFilePathWithName(QFileInfo(moviePath).fileName(), projectPath);
}
