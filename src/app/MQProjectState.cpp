#include "app/MQProjectState.h"

#include "app/FolderUtility.h"
#include "formats/TextFileReader.h"

#include <QFileInfo>

std::optional<double> MQProjectState::frameRate() const {
    if (fcp7) {
        return fcp7->frameRate();
    }
    return std::nullopt;
}

Status MQProjectState::loadFCP7Document(const QString& xml) {
    Result<FCP7SubtitleTemplate> loaded = FCP7SubtitleTemplate::load(xml);
    if (!loaded) {
        return loaded.status();
    }
    fcp7 = std::move(loaded).value();
    subtitleText = fcp7->editorText;
    return Status::success();
}

Status MQProjectState::loadFCP7File(const QString& path) {
    const Result<QByteArray> bytes = TextFileReader::readBytes(path);
    if (!bytes) {
        return FCP7SubtitleTemplate::refusal(bytes.status().code, bytes.status().message);
    }
    return loadFCP7Document(QString::fromUtf8(*bytes));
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
