#pragma once

#include "app/MQProjectFile.h"
#include "nle/fcp7/FCP7SubtitleTemplate.h"
#include "nle/fcpx/FCPXProject.h"
#include "platform/Status.h"

#include <QDateTime>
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
    // The FCPX project with its title template, format and rate; none until one is loaded. Its
    // document is shared by copies of the state.
    std::optional<FCPXProject> fcpx;
    // The FCPX document of an opened project that gave no title template, kept as it was so that
    // saving the project again loses nothing.
    QString unloadedFCPXXMLString;
    // The playable movie was assembled from an exchange document, perhaps from its audio only.
    bool needComposition = false;
    bool onlyAssembleAudio = false;
    // The FCP7 video tracks chosen for that movie: the XML of one `track` element each.
    QString fcp7MovieMainTrackXMLString;
    QString fcp7MovieSecondTrackXMLString;

    // The rate the exchange document loaded last counts its frames at; none without a document.
    std::optional<double> frameRate() const;

    // An FCP7 sequence becomes the FCP7 document, and the generator clips of its subtitle track
    // become the editor text. Without a subtitle template nothing changes and the status says
    // why.
    Status loadFCP7Document(const QString& xml);
    // The same for a file read as UTF-8; a file that cannot be read gives the same message.
    Status loadFCP7File(const QString& path);

    // An FCPX project (an ".fcpxml" file or an ".fcpxmld" bundle) becomes the FCPX document, and
    // its subtitles the editor text. A file that cannot be read, is not a project we can read or
    // holds no title to copy changes nothing; the status says why.
    Status loadFCPXDocument(const QString& xml);
    Status loadFCPXFile(const QString& path);

    // Why the editor text cannot go into the FCPX project: none is loaded, or its timecodes run
    // backwards (the editor marks them).
    Status checkFCPXExport() const;
    // After that check, the editor text's subtitles written into a copy of the FCPX document at
    // `mainPath` and, unless `emptyPath` is empty, the project holding only them there: both
    // files or neither. `movieDuration` ends a subtitle left open after the last code.
    Status saveFCPXExport(const QString& mainPath, const QString& emptyPath, const QDateTime& now,
                          double movieDuration = 0) const;
    // The batch font change of the project at `path`: every subtitle title takes the first one's
    // styles, the result is written to `outputPath` (by default beside the input) and becomes the
    // FCPX document. Returns the path written.
    Result<QString> batchChangeFCPXFontFile(const QString& path, const QString& outputPath = {});
    // A copy of the FCPX document whose titles use the Motion template `motiFile` (a path
    // relative to the title library), written to `path`.
    Status saveFCPXTitleTemplateChange(const QString& motiFile, const QString& path) const;

    // What taking a project did with each exchange document it holds: nothing when it holds
    // none, else the load's status.
    struct ProjectDocuments {
        std::optional<Status> fcp7;
        std::optional<Status> fcpx;
    };
    // Takes every field of a project as opening it does. Its FCP7 document is loaded for its
    // template; when it has none, the FCP7 document loaded before stays. Its FCPX document
    // replaces the one loaded before; one without a title template is kept as text only. Every
    // other field is taken in any case.
    ProjectDocuments takeProjectFile(const MQProjectFile& project);
    // Reads the project file and takes it; a file that cannot be read changes nothing and its
    // status is returned. A missing subtitle template is no failure here (see takeProjectFile).
    Status loadProject(const QString& path);

    MQProjectFile toProjectFile() const;
    Status saveProject(const QString& path) const;

    // The movie to open for the project at `projectPath`: the recorded path, or when no file is
    // there, the file of the same name beside the project (moved together with it).
    QString locateMovie(const QString& projectPath) const;

private:
    void takeFCPXProject(FCPXProject project);

    enum class RateDocument { None, FCP7, FCPX };
    RateDocument rateDocument_ = RateDocument::None;
};
