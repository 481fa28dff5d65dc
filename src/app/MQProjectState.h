#pragma once

#include "app/MQProjectFile.h"
#include "nle/fcp7/FCP7SubtitleTemplate.h"
#include "platform/Status.h"

#include <QString>

#include <optional>

// One piece of work as a value: the editor text, the movie, the exchange documents with their
// templates and rates, and how the playable movie was assembled from them. The window holds one
// and the command line makes one; both load and save projects through it, so that a project
// opens the same way everywhere.
class MQProjectState {
public:
    // The editor text. In the window the editor holds the live text; it is copied here to save.
    QString subtitleText;
    QString moviePath;
    // The FCP7 sequence with its subtitle template and timebase; none until one is loaded.
    std::optional<FCP7SubtitleTemplate> fcp7;
    // The FCPX document as it was loaded.
    QString fcpxXMLString;
    // The playable movie was assembled from an exchange document, perhaps from its audio only.
    bool needComposition = false;
    bool onlyAssembleAudio = false;
    // The FCP7 video tracks chosen for that movie: the XML of one `track` element each.
    QString fcp7MovieMainTrackXMLString;
    QString fcp7MovieSecondTrackXMLString;

    // The rate the loaded exchange documents count their frames at; none without a document.
    std::optional<double> frameRate() const;

    // An FCP7 sequence becomes the FCP7 document, and the generator clips of its subtitle track
    // become the editor text. Without a subtitle template nothing changes and the status says
    // why.
    Status loadFCP7Document(const QString& xml);
    // The same for a file read as UTF-8; a file that cannot be read gives the same message.
    Status loadFCP7File(const QString& path);

    // Takes every field of a project as opening it does. Its FCP7 document is loaded for its
    // template; when it has none, the FCP7 document loaded before stays and the status says why,
    // while every other field is still taken.
    Status takeProjectFile(const MQProjectFile& project);
    // Reads the project file and takes it; a file that cannot be read changes nothing and its
    // status is returned. A missing subtitle template is no failure here (see takeProjectFile).
    Status loadProject(const QString& path);

    MQProjectFile toProjectFile() const;
    Status saveProject(const QString& path) const;

    // The movie to open for the project at `projectPath`: the recorded path, or when no file is
    // there, the file of the same name beside the project (moved together with it).
    QString locateMovie(const QString& projectPath) const;
};
