// The window's FCPX commands: importing a project (file or bundle), exporting and sending the
// subtitles as copies of its title template, and the two restylings of an exported project. The
// document work is the project state's; the window asks, alerts and updates the editor.
#include "app/MQMainWindowController.h"

#include "app/FileKinds.h"
#include "app/FolderUtility.h"
#include "app/MQChangeTitleTemplateFontWindowController.h"
#include "editor/MoviePlayerControl.h"
#include "editor/views/SubtitleTextView.h"
#include "model/MQSetting.h"
#include "model/MQTimeUtility.h"
#include "nle/fcpx/FCPXSubtitleExport.h"
#include "nle/fcpx/FCPXTitleTemplate.h"
#include "platform/DesktopApplications.h"
#include "platform/PromptService.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <cmath>

namespace {

// The types the desktop knows the exchange files by (resources/marquee-exchange.xml).
const QString kFCPXMLMimeType = QStringLiteral("application/x-fcpxml");
const QString kXmemlMimeType = QStringLiteral("application/x-xmeml");

// Pauses before the deferred steps: the editing system is handed the file once the export has
// settled, the movie is offered once the load has, the restyling starts once the panel is gone.
constexpr int kOpenWithEditingSystemDelayMs = 1000;
constexpr int kAssembleAfterLoadDelayMs = 1000;
constexpr int kBatchChangeFontDelayMs = 300;

void alert(const QString& title, const QString& message) {
    PromptService::instance().ask({title, message, {QStringLiteral("OK")}, 0});
}

} // namespace

QString MQMainWindowController::chooseFCPXFile(const QString& title, const QString& directory) {
    FilePanel panel;
    panel.title = title;
    panel.directory = directory;
    panel.extensions = FileKinds::of(FileKinds::Kind::FCPXXML).extensions;
    panel.bundleExtensions = {QStringLiteral("fcpxmld")};
    return PromptService::chooseFile(panel);
}

void MQMainWindowController::reportFCPXFailure(const Status& status) {
    if (status.message == kFCPXFormatErrorMessage) {
        alert(QStringLiteral("error"), status.message);
    } else if (status.code == Status::Code::Unsupported ||
               status.code == Status::Code::InvalidValue) {
        PromptService::warning(status.message);
    } else {
        PromptService::error(status.message);
    }
}

// ---------------------------------------------------------------------------------------------
// Import

void MQMainWindowController::loadFinalCutProXXML() {
    if (!checkContent()) {
        return;
    }
    const QString path = chooseFCPXFile(QStringLiteral("Import FCPXML File"));
    if (!path.isEmpty()) {
        dragFCPXFile(path);
    }
}

bool MQMainWindowController::dragFCPXFile(const QString& path) {
    if (const Status status = project_.loadFCPXFile(path); !status) {
        reportFCPXFailure(status);
        return false;
    }
    didLoadFCPXDocument();
    replaceTextInTextView(project_.subtitleText);
    if (MQSetting::shareInstance().isAutoAssembleVideoAndAudio()) {
        QTimer::singleShot(kAssembleAfterLoadDelayMs, this,
                           &MQMainWindowController::assembleMovieFromFCPXDocument);
    }
    return true;
}

void MQMainWindowController::didLoadFCPXDocument() {
    // The editor's codes count frames at the sequence format's rate.
    MQTimeUtility::sharedInstance().setFPS(project_.fcpx->frameRate());
    syncFrameRateSelector();
    textView_->setReadOnly(false);
    textView_->setFocus();
}

void MQMainWindowController::assembleMovieFromFCPXDocument() {
    // Assembling the movie from the clips of the project (with its track-selection sheet) is
    // the media assembly's; until it is there, the project is loaded without a movie.
}

// ---------------------------------------------------------------------------------------------
// Export and send

bool MQMainWindowController::checkFCPXExport() {
    project_.subtitleText = subtitleTextModel().text();
    if (const Status status = project_.checkFCPXExport(); !status) {
        reportFCPXFailure(status);
        return false;
    }
    return true;
}

bool MQMainWindowController::writeFCPXExport(const QString& mainPath) {
    const MoviePlayerControl* player = moviePlayerControl();
    const double duration = player ? player->duration().seconds() : 0;
    const Status status = project_.saveFCPXExport(
        mainPath, FCPXSubtitleExport::emptyProjectPath(mainPath), QDateTime::currentDateTime(),
        std::isfinite(duration) ? duration : 0);
    if (!status) {
        reportFCPXFailure(status);
        return false;
    }
    return true;
}

void MQMainWindowController::saveFinalCutProXXML() {
    if (!checkFCPXExport()) {
        return;
    }
    FilePanel panel;
    panel.kind = FilePanel::Kind::Save;
    panel.title = QStringLiteral("Export FCPXML File");
    panel.suggestedName = FCPXSubtitleExport::fcpxExportFileName(project_.fcpx->fcpxFilename,
                                                                 QDateTime::currentDateTime());
    panel.extensions = {QStringLiteral("fcpxml")};
    const QString path = PromptService::chooseFile(panel);
    if (!path.isEmpty()) {
        writeFCPXExport(FCPXSubtitleExport::withFcpxmlExtension(path));
    }
}

void MQMainWindowController::sendToFCPX() {
    // Without an editing system to hand the file to, the user chooses where it goes.
    if (!isApplicationInstalled(kFCPXMLMimeType)) {
        saveFinalCutProXXML();
        return;
    }
    if (!checkFCPXExport()) {
        return;
    }
    const QString folder = FolderUtility::sharedInstance().applicationCachesDirectory();
    FolderUtility::createFolder(folder);
    const QString path = QDir(folder).filePath(FCPXSubtitleExport::fcpxExportFileName(
        project_.fcpx->fcpxFilename, QDateTime::currentDateTime()));
    if (writeFCPXExport(path)) {
        openXMLWithFinalCutPro(path);
    }
}

void MQMainWindowController::openXMLWithFinalCutPro(const QString& path) {
    const QString type =
        QFileInfo(path).suffix().compare(QLatin1String("fcpxml"), Qt::CaseInsensitive) == 0
            ? kFCPXMLMimeType
            : kXmemlMimeType;
    QTimer::singleShot(kOpenWithEditingSystemDelayMs, this, [path, type] {
        if (isApplicationInstalled(type)) {
            DesktopApplications::instance().openFile(path);
        }
    });
}

bool MQMainWindowController::isApplicationInstalled(const QString& mimeType) {
    return DesktopApplications::instance().isApplicationInstalled(mimeType);
}

// ---------------------------------------------------------------------------------------------
// Restyling an exported project

void MQMainWindowController::didPressBatchChangeFCPXFontMenuItem() {
    if (!PromptService::confirm(QStringLiteral("Warning"),
                                FCPXTitleTemplate::kBatchChangeFontQuestion)) {
        return;
    }
    const QString path = chooseFCPXFile(QStringLiteral("Change Font Settings"));
    if (!path.isEmpty()) {
        QTimer::singleShot(kBatchChangeFontDelayMs, this,
                           [this, path] { batchChangeFCPXFont(path); });
    }
}

void MQMainWindowController::batchChangeFCPXFont(const QString& path) {
    const Result<QString> written = project_.batchChangeFCPXFontFile(path);
    if (!written) {
        reportFCPXFailure(written.status());
        return;
    }
    didLoadFCPXDocument();
    replaceTextInTextView(project_.subtitleText);
    alert(QStringLiteral("Success"), FCPXTitleTemplate::kBatchChangeFontSuccessMessage);
}

void MQMainWindowController::changeTitleTemplate() {
    if (!checkContent()) {
        return;
    }
    const QStringList templates = FCPXTitleTemplate::customTitleTemplateArray(
        FCPXTitleTemplate::titleLibraryFolder(QDir::homePath()));
    if (templates.isEmpty()) {
        alert(QStringLiteral("Warning"), FCPXTitleTemplate::kNoCustomFontMessage);
        return;
    }
    if (!changeTitleTemplateWindow_) {
        changeTitleTemplateWindow_ = new MQChangeTitleTemplateFontWindowController(*this);
    }
    changeTitleTemplateWindow_->setCustomTitleTemplateArray(templates);
    changeTitleTemplateWindow_->exec();
}
