#pragma once

#include <QDialog>
#include <QStringList>

class MQMainWindowController;
class QComboBox;
class QLineEdit;
class QPushButton;

// The title-template change: the user chooses an FCPX project and one of the Motion title
// templates of the title library; Save writes a copy of the project whose titles use that
// template. The project is loaded into the main window (its delegate) as an import would.
class MQChangeTitleTemplateFontWindowController : public QDialog {
    Q_OBJECT
public:
    explicit MQChangeTitleTemplateFontWindowController(MQMainWindowController& delegate);

    // The templates offered, as paths relative to the title library.
    void setCustomTitleTemplateArray(const QStringList& templates);
    const QStringList& customTitleTemplateArray() const { return customTitleTemplateArray_; }

    // An open panel for the project, starting in the folder of the last one chosen.
    void chooseTitleTemplate();
    // A save panel for the copy, then the project is loaded and the copy written.
    void FCPXChangeFontSave();
    void FCPXChangeFontCancel();

    QLineEdit* pathField() const { return pathField_; }
    QComboBox* templatePopUp() const { return templatePopUp_; }
    QPushButton* saveButton() const { return saveButton_; }

private:
    void updateSaveButton();

    MQMainWindowController& delegate_;
    QStringList customTitleTemplateArray_;
    QLineEdit* pathField_ = nullptr;
    QComboBox* templatePopUp_ = nullptr;
    QPushButton* saveButton_ = nullptr;
};
