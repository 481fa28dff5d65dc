#include "app/MQProjectState.h"

#include "app/FolderUtility.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kNoSampleText = QStringLiteral(
    "Cannot load Final Cut Pro\"Sample Text\"and its font settings. Please make a new video "
    "track and place the \"Sample Text\" on the new track.");

} // namespace

std::optional<double> MQProjectState::frameRate() const {
    if (fcp7) {
        return fcp7->timebaseF;
    }
    return std::nullopt;
}

Status MQProjectState::loadFCP7Document(const QString& xml) {
    auto loaded = FCP7SubtitleTemplate::load(xml);
    if (!loaded) {
        return Status::failure(Status::Code::Unsupported, kNoSampleText);
    }
    fcp7 = std::move(*loaded);
    subtitleText = fcp7->editorText;
    return Status::success();
}

Status MQProjectState::loadFCP7File(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Status::failure(file.exists() ? Status::Code::ReadFailed : Status::Code::NotFound,
                               kNoSampleText, path);
    }
    return loadFCP7Document(QString::fromUtf8(file.readAll()));
}

Status MQProjectState::takeProjectFile(const MQProjectFile& project) {
    Status status;
    if (!project.fcp7XMLString.isEmpty()) {
        status = loadFCP7Document(project.fcp7XMLString);
    }
    subtitleText = project.subtitleText;
    moviePath = project.moviePath;
    fcpxXMLString = project.fcpxXMLString;
    needComposition = project.needComposition;
    onlyAssembleAudio = project.onlyAssembleAudio;
    fcp7MovieMainTrackXMLString = project.fcp7MovieMainTrackXMLString;
    fcp7MovieSecondTrackXMLString = project.fcp7MovieSecondTrackXMLString;
    return status;
}

Status MQProjectState::loadProject(const QString& path) {
    const Result<MQProjectFile> project = MQProjectFile::read(path);
    if (!project) {
        return project.status();
    }
    takeProjectFile(*project);
    return Status::success();
}

MQProjectFile MQProjectState::toProjectFile() const {
    MQProjectFile project;
    project.needComposition = needComposition;
    project.onlyAssembleAudio = onlyAssembleAudio;
    if (fcp7) {
        project.fcp7XMLString = fcp7->xmlString();
        project.fcp7MovieMainTrackXMLString = fcp7MovieMainTrackXMLString;
        project.fcp7MovieSecondTrackXMLString = fcp7MovieSecondTrackXMLString;
    }
    project.fcpxXMLString = fcpxXMLString;
    project.moviePath = moviePath;
    project.subtitleText = subtitleText;
    return project;
}

Status MQProjectState::saveProject(const QString& path) const {
    return toProjectFile().writeToUrl(path);
}

QString MQProjectState::locateMovie(const QString& projectPath) const {
    if (moviePath.isEmpty() || QFileInfo::exists(moviePath)) {
        return moviePath;
    }
    return FolderUtility::getFilePathWithName(QFileInfo(moviePath).fileName(), projectPath);
}
