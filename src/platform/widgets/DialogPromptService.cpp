/*
 * Answers prompts and file panels with Qt dialogs parented to `parent_`. `ask` builds a message
 * box with one button per prompt button and maps the clicked button back to its index. `choose`
 * turns the panel's extensions into a name filter, then picks a static `QFileDialog` call by panel
 * kind. A single-choice Open panel that names bundle extensions instead runs `BundleFileDialog`,
 * which hands back a matching folder as if it were a file. `DesktopWorkspace::openUrl` passes a
 * URL to the desktop's own handler.
 */
#include "platform/widgets/DialogPromptService.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {

// An open panel on which a bundle, a folder with one of the given extensions, is chosen like a
// file: opening it, by the button or a double click, chooses it instead of showing its content.
class BundleFileDialog : public QFileDialog {
public:
    // `filter` is the space-separated pattern list built by `choose`; the base dialog starts in
    // `panel.directory`.
    BundleFileDialog(QWidget* parent, const FilePanel& panel, const QString& filter)
        : QFileDialog(parent, panel.title, panel.directory, filter),
          bundleExtensions_(panel.bundleExtensions) {
        // The desktop's own dialog cannot be told which folders are bundles.
        setOption(QFileDialog::DontUseNativeDialog);
        // In this mode, opening a folder enters it rather than choosing it. That is why entering a
        // folder, caught below, is where a bundle gets chosen.
        setFileMode(QFileDialog::ExistingFile);
        // Fires when the user double-clicks a folder or opens one. A bundle closes the dialog with
        // the folder as its answer, so its content is never listed.
        connect(this, &QFileDialog::directoryEntered, this, [this](const QString& folder) {
            if (isBundle(folder)) {
                choose(folder);
            }
        });
    }

    // A chosen bundle wins; otherwise the first selected file, or an empty string when nothing is
    // selected.
    QString chosen() const { return chosen_.isEmpty() ? selectedFiles().value(0) : chosen_; }

    // Catches the Open button. Exactly one selected bundle is chosen at once; anything else, such
    // as an ordinary folder, goes to the file dialog's own handling.
    void accept() override {
        const QStringList selected = selectedFiles();
        if (selected.size() == 1 && isBundle(selected.front())) {
            choose(selected.front());
            return;
        }
        QFileDialog::accept();
    }

private:
    // Only directories qualify, and the suffix is lowercased first, so "Cut.FCPXMLD" matches only
    // when the list holds the lowercase form.
    bool isBundle(const QString& path) const {
        const QFileInfo info(path);
        return info.isDir() && bundleExtensions_.contains(info.suffix().toLower());
    }
    // Calls `QDialog::accept` rather than the file dialog's, so the folder is not entered and
    // `exec` returns Accepted.
    void choose(const QString& bundle) {
        chosen_ = bundle;
        QDialog::accept();
    }

    QStringList bundleExtensions_;
    // Empty until a bundle is chosen, which is how `chosen` tells the two cases apart.
    QString chosen_;
};

} // namespace

int DialogPromptService::ask(const Prompt& prompt) {
    QMessageBox box(parent_);
    box.setWindowTitle(prompt.title);
    // The title serves as both window title and main text; the message becomes the smaller
    // informative text below it.
    box.setText(prompt.title);
    box.setInformativeText(prompt.message);
    QList<QAbstractButton*> buttons;
    for (int i = 0; i < prompt.buttons.size(); ++i) {
        // `buttons` keeps the order of addition, so a button's position in it equals its index in
        // `prompt.buttons`.
        QPushButton* button = box.addButton(prompt.buttons[i], QMessageBox::ActionRole);
        buttons.push_back(button);
        // A `defaultButton` outside the list leaves the box with no default button.
        if (i == prompt.defaultButton) {
            box.setDefaultButton(button);
        }
    }
    box.exec();
    // A box closed without one of these buttons gives -1 here, and the default index is returned.
    // For example, {"Cancel", "Continue"} with default 0, closed by the window's close control,
    // yields 0.
    const int index = int(buttons.indexOf(box.clickedButton()));
    return index >= 0 ? index : prompt.defaultButton;
}

QStringList DialogPromptService::choose(const FilePanel& panel) {
    QString filter;
    // For example, {"srt", "vtt"} gives "*.srt *.vtt"; an empty list leaves the filter empty,
    // which lets any file through.
    if (!panel.extensions.isEmpty()) {
        QStringList patterns;
        for (const QString& ext : panel.extensions) {
            patterns << QStringLiteral("*.") + ext;
        }
        filter = patterns.join(' ');
    }
    switch (panel.kind) {
    case FilePanel::Kind::Open:
        // Bundles get the custom dialog only for a single choice. A multiple-choice panel falls
        // through to the static call, where bundles act as plain folders.
        if (!panel.bundleExtensions.isEmpty() && !panel.multiple) {
            BundleFileDialog dialog(parent_, panel, filter);
            // A cancelled dialog gives an empty list, as `PromptService::choose` promises.
            return dialog.exec() == QDialog::Accepted ? QStringList{dialog.chosen()}
                                                      : QStringList();
        }
        if (panel.multiple) {
            return QFileDialog::getOpenFileNames(parent_, panel.title, panel.directory, filter);
        } else {
            const QString path =
                QFileDialog::getOpenFileName(parent_, panel.title, panel.directory, filter);
            // The static calls return an empty string when cancelled; that becomes an empty list.
            return path.isEmpty() ? QStringList() : QStringList{path};
        }
    case FilePanel::Kind::Save: {
        // For example, directory "/home/u/Movies" and suggested name "out.srt" start the panel at
        // "/home/u/Movies/out.srt", with the name already filled in.
        const QString start = panel.suggestedName.isEmpty()
                                  ? panel.directory
                                  : panel.directory + '/' + panel.suggestedName;
        const QString path = QFileDialog::getSaveFileName(parent_, panel.title, start, filter);
        return path.isEmpty() ? QStringList() : QStringList{path};
    }
    case FilePanel::Kind::Directory: {
        // A directory panel ignores `extensions`, since it lists only folders.
        const QString path =
            QFileDialog::getExistingDirectory(parent_, panel.title, panel.directory);
        return path.isEmpty() ? QStringList() : QStringList{path};
    }
    }
    // Reached only for a `Kind` value outside the three enumerators.
    return {};
}

// Returns whether the desktop found a handler for the URL and started it.
bool DesktopWorkspace::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}
