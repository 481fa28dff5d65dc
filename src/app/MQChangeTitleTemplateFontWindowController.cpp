/*
 * A modal dialog that writes a copy of a Final Cut Pro X project whose titles use a title template
 * the user picks. The user picks a project file, which fills the read-only path field, and a
 * template from the pop-up. The pop-up is filled by setCustomTitleTemplateArray in the same order
 * as customTitleTemplateArray_, so the chosen row is also the index into that list. Save asks
 * where to write the copy, loads the project into the main window through dragFCPXFile, and has
 * the main window's project write the changed copy. The dialog closes only when that write
 * succeeds.
 */
#include "app/MQChangeTitleTemplateFontWindowController.h"

#include "app/MQMainWindowController.h"
#include "model/MQSetting.h"
#include "nle/fcpx/FCPXSubtitleExport.h"
#include "nle/fcpx/FCPXTitleTemplate.h"
#include "platform/PromptService.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

MQChangeTitleTemplateFontWindowController::MQChangeTitleTemplateFontWindowController(
    MQMainWindowController& delegate)
    : QDialog(&delegate), delegate_(delegate) {
    setObjectName(QStringLiteral("MQChangeTitleTemplateFontWindowController"));
    setWindowTitle(QStringLiteral("Change FinalCutProX Title Template"));
    setModal(true);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("1. Please choose the XML file you want to change "
                                                "its title template"),
                                 this),
                      0, 0, 1, 2);
    pathField_ = new QLineEdit(this);
    // Read-only, so only chooseTitleTemplate can set the path, and that call also re-checks the
    // Save button.
    pathField_->setReadOnly(true);
    pathField_->setMinimumWidth(420);
    layout->addWidget(pathField_, 1, 0);
    auto* choose = new QPushButton(QStringLiteral("Choose"), this);
    connect(choose, &QPushButton::clicked, this, [this] { chooseTitleTemplate(); });
    layout->addWidget(choose, 1, 1);

    layout->addWidget(new QLabel(QStringLiteral("2. Please choose your title template from your "
                                                "Title Library"),
                                 this),
                      2, 0, 1, 2);
    templatePopUp_ = new QComboBox(this);
    layout->addWidget(templatePopUp_, 3, 0, 1, 2);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    saveButton_ = buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole);
    // Both buttons act themselves: Save closes the window only once the copy is written.
    connect(cancel, &QPushButton::clicked, this, [this] { FCPXChangeFontCancel(); });
    connect(saveButton_, &QPushButton::clicked, this, [this] { FCPXChangeFontSave(); });
    layout->addWidget(buttons, 4, 0, 1, 2);
    // Path and pop-up both start empty, so Save starts disabled.
    updateSaveButton();
}

void MQChangeTitleTemplateFontWindowController::setCustomTitleTemplateArray(
    const QStringList& templates) {
    customTitleTemplateArray_ = templates;
    // Clearing and refilling in list order keeps each pop-up row at the same index as its template
    // path.
    templatePopUp_->clear();
    for (const QString& motiFile : templates) {
        templatePopUp_->addItem(FCPXTitleTemplate::titleTemplateName(motiFile));
    }
    updateSaveButton();
}

void MQChangeTitleTemplateFontWindowController::chooseTitleTemplate() {
    MQSetting& settings = MQSetting::shareInstance();
    const QString path = MQMainWindowController::chooseFCPXFile(
        QStringLiteral("Choose"), settings.lastTitleTemplateDirectory());
    // A cancelled panel keeps the earlier path and the remembered folder.
    if (path.isEmpty()) {
        return;
    }
    pathField_->setText(path);
    // The folder of the chosen file is stored and saved, so the next open panel starts there.
    settings.setLastTitleTemplateDirectory(QFileInfo(path).absolutePath());
    settings.save();
    updateSaveButton();
}

void MQChangeTitleTemplateFontWindowController::FCPXChangeFontSave() {
    const QString source = pathField_->text();
    const int chosen = templatePopUp_->currentIndex();
    // An empty pop-up gives currentIndex -1, so this also stands behind the disabled Save button.
    if (source.isEmpty() || chosen < 0) {
        return;
    }
    FilePanel panel;
    panel.kind = FilePanel::Kind::Save;
    panel.title = QStringLiteral("Save");
    panel.directory = QFileInfo(source).absolutePath();
    panel.suggestedName = FCPXTitleTemplate::changeTitleTemplateFileName(source);
    panel.extensions = {QStringLiteral("fcpxml")};
    const QString chosenPath = PromptService::chooseFile(panel);
    if (chosenPath.isEmpty()) {
        return;
    }
    // The project goes into the window first, as an import: its template is the one changed.
    if (!delegate_.dragFCPXFile(source)) {
        return;
    }
    const Status written = delegate_.project().saveFCPXTitleTemplateChange(
        customTitleTemplateArray_[chosen], FCPXSubtitleExport::withFcpxmlExtension(chosenPath));
    // On a failed write the message is shown and the dialog stays open for another try.
    if (!written) {
        PromptService::error(written.message);
        return;
    }
    accept();
}

void MQChangeTitleTemplateFontWindowController::FCPXChangeFontCancel() {
    reject();
}

void MQChangeTitleTemplateFontWindowController::updateSaveButton() {
    // Save is enabled only when a project path is set and at least one template is offered.
    saveButton_->setEnabled(!pathField_->text().isEmpty() && templatePopUp_->count() > 0);
}
