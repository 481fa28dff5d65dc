// The window's subtitle-file commands: the registry's Import and Export submenus, the SRT import,
// the text and script imports, and the exports that write one file each. What reads and writes
// each kind of file is the table of file kinds.
#include "app/MQMainWindowController.h"

#include "app/FileKinds.h"
#include "editor/views/SubtitleTextView.h"
#include "formats/FormatRegistry.h"
#include "platform/PromptService.h"

#include <QMenu>
#include <QTimer>

using FileKinds::FileKind;
using FileKinds::Kind;

namespace {

// The SRT import looks at the movie and the timecodes once the editor has taken the new text.
constexpr int kImportedSRTCheckDelayMs = 500;

} // namespace

// Builds one Import and one Export item per registered format, using the format's index in
// FormatRegistry::allSubtitleFormats as the tag. For example, tag 2 imports and exports the third
// format. Both handlers check the tag against the size of that same list before
// FileKinds::registered looks it up.
void MQMainWindowController::initImportAndExportMenuItem() {
    const std::vector<SubtitleFormatPtr>& formats = FormatRegistry::allSubtitleFormats();
    for (int tag = 0; tag < int(formats.size()); ++tag) {
        const SubtitleFormat& format = *formats[size_t(tag)];
        // Each lambda captures its own tag by value, so every item calls its handler with its own
        // index. setData stores the same index on the action.
        QAction* import = addCommand(
            importMenu_,
            QStringLiteral("Import %1 File (*.%2)").arg(format.name(), format.extension()),
            [this, tag] { didPressImportSubtitleFileMenuItem(tag); });
        import->setData(tag);
        QAction* exportItem = addCommand(
            exportMenu_,
            QStringLiteral("Export %1 File (*.%2)").arg(format.name(), format.extension()),
            [this, tag] { didPressExportSubtitleFileMenuItem(tag); });
        exportItem->setData(tag);
    }
}

// ---------------------------------------------------------------------------------------------
// Imports

void MQMainWindowController::importFile(const FileKind& kind, const QString& path) {
    // kind.import fills project_ from the file. Only when it succeeds are the later steps run and
    // the text view replaced with project_.subtitleText.
    if (const Status status = kind.import(path, project_); !status) {
        // The editor keeps its text: a file dropped or chosen by mistake must not wipe the work.
        PromptService::warning(status.message);
        return;
    }
    // Only an FCP7 XML import calls didLoadFCP7Document, and it does so before the text view takes
    // the new text.
    if (kind.kind == Kind::FCP7XML) {
        didLoadFCP7Document();
    }
    replaceTextInTextView(project_.subtitleText);
    // The check runs once, 500 ms later, on this object's event loop. By then the editor has taken
    // the replaced text. Because the timer is bound to this, the call is dropped if the controller
    // is destroyed first.
    if (kind.kind == Kind::SRT) {
        QTimer::singleShot(kImportedSRTCheckDelayMs, this,
                           &MQMainWindowController::checkImportedSRT);
    }
}

void MQMainWindowController::didPressImportSubtitleFileMenuItem(int tag) {
    // A tag outside the registry returns before any panel opens.
    if (tag < 0 || tag >= int(FormatRegistry::allSubtitleFormats().size())) {
        return;
    }
    const FileKind& kind = FileKinds::registered(tag);
    FilePanel panel;
    panel.title = QStringLiteral("Import %1 File").arg(kind.name);
    // The item only filters the panel: the file's format is found from its content.
    panel.extensions = kind.extensions;
    // An empty path means no file was chosen, and nothing is imported.
    const QString path = PromptService::chooseFile(panel);
    if (!path.isEmpty()) {
        // The file is imported as the generic SubtitleFile kind, not as the kind whose item was
        // pressed.
        openSubtitleFile(path);
    }
}

void MQMainWindowController::openSubtitleFile(const QString& path) {
    importFile(FileKinds::of(Kind::SubtitleFile), path);
}

void MQMainWindowController::loadSRTFile() {
    // The panel opens only when checkContent and checkXML both pass. If either fails, the command
    // ends before a file is chosen.
    if (!checkContent() || !checkXML()) {
        return;
    }
    FilePanel panel;
    panel.title = QStringLiteral("Import SRT File");
    panel.extensions = FileKinds::of(Kind::SRT).extensions;
    // The panel accepts the SRT kind's extensions plus "title".
    panel.extensions << QStringLiteral("title");
    const QString path = PromptService::chooseFile(panel);
    if (!path.isEmpty()) {
        loadSRTFileFromURL(path);
    }
}

void MQMainWindowController::loadSRTFileFromURL(const QString& path) {
    importFile(FileKinds::of(Kind::SRT), path);
}

void MQMainWindowController::checkImportedSRT() {
    // With a movie the lines go to the waveform, which draws them once it exists.
    if (project_.moviePath.isEmpty()) {
        // The warning only informs the user; the check goes on to the timecodes either way.
        PromptService::warning(
            QStringLiteral("No movie imported. It's OK to continue. You should choose an "
                           "appropriate frame from the Toolbar dropdown menu."));
    }
    if (editor().error()) {
        PromptService::warning(QStringLiteral(
            "We found there are error time code in your srt file. You can find them by click the "
            "'Find Error TC' button on ToolBar, and you can correct them by click on menu "
            "'Tools-Auto Correct Error Timecode'."));
        // When the editor reports an error, the first of its error-timecode ranges is selected
        // before findFirstErrorTimeCode runs.
        textView_->setSelectedRange(editor().errorTimeCodeRanges().front());
        editor().findFirstErrorTimeCode();
    }
}

void MQMainWindowController::dragTextFile(const QString& path) {
    importFile(FileKinds::of(Kind::PlainText), path);
}

void MQMainWindowController::dragDocFile(const QString& path) {
    importFile(FileKinds::of(Kind::Word), path);
}

void MQMainWindowController::dragRtfFile(const QString& path) {
    importFile(FileKinds::of(Kind::Rtf), path);
}

// ---------------------------------------------------------------------------------------------
// Exports

void MQMainWindowController::exportFile(const FileKind& kind) {
    // The kind's first extension is used three times: in the suggested name, as the panel's only
    // filter and as the suffix to append. For example, outputName "subs" with extension "srt"
    // suggests "subs.srt".
    const QString& extension = kind.extensions.first();
    FilePanel panel;
    panel.kind = FilePanel::Kind::Save;
    panel.title = QStringLiteral("Export %1 File").arg(kind.name);
    panel.suggestedName = kind.outputName + u'.' + extension;
    panel.extensions = {extension};
    QString path = PromptService::chooseFile(panel);
    if (path.isEmpty()) {
        return;
    }
    const QString dotted = u'.' + extension;
    // The suffix test ignores case. A chosen "movie" becomes "movie.srt", while "movie.SRT" is
    // kept as it is.
    if (!path.endsWith(dotted, Qt::CaseInsensitive)) {
        path += dotted;
    }
    // project_.subtitleText is refreshed from the text model first, so the writer sees edits made
    // since the last import.
    project_.subtitleText = subtitleTextModel().text();
    if (const Status status = kind.write(path, project_); !status) {
        // A write failure is only reported; the user is not asked for another path.
        PromptService::error(status.message);
    }
}

void MQMainWindowController::didPressExportSubtitleFileMenuItem(int tag) {
    // These are the same bounds as the import handler uses: out-of-range tags do nothing.
    if (tag >= 0 && tag < int(FormatRegistry::allSubtitleFormats().size())) {
        exportFile(FileKinds::registered(tag));
    }
}

// The fixed export commands each pass one kind from FileKinds::of to exportFile and share all of
// its behaviour.
void MQMainWindowController::saveSRTFile() {
    exportFile(FileKinds::of(Kind::SRT));
}

void MQMainWindowController::saveSTLFile() {
    exportFile(FileKinds::of(Kind::STL));
}

void MQMainWindowController::saveTextScriptFile() {
    exportFile(FileKinds::of(Kind::Encore));
}

void MQMainWindowController::exportAvidFile() {
    exportFile(FileKinds::of(Kind::Avid));
}

void MQMainWindowController::didPressExportPlainTextMenuItem() {
    exportFile(FileKinds::of(Kind::PlainText));
}
