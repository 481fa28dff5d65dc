// The window's FCPX commands with scripted answers, panels and desktop applications.
#include "AppFixture.h"
#include "FCPXTestSupport.h"

#include "app/MQChangeTitleTemplateFontWindowController.h"
#include "model/MQSetting.h"
#include "nle/fcpx/FCPXSubtitleExport.h"
#include "nle/fcpx/FCPXTitleTemplate.h"
#include "platform/DesktopApplications.h"
#include "platform/widgets/DialogPromptService.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// A 25 fps project with two titles on a clip: T0 from 0 s to 1 s and T1 from 2 s to 3 s.
const QString kProjectText =
    QStringLiteral("[00:00:00.00]T0[00:00:01.00]\n[00:00:02.00]T1[00:00:03.00]\n");
// The MIME type the scripted desktop applications are keyed by. Registering an application under
// it makes send hand the file to that application instead of showing the save panel.
const QString kFCPXMLType = QStringLiteral("application/x-fcpxml");

// Returns the whole file, or an empty array when it cannot be opened, so a missing output fails
// the later contains checks instead of throwing.
QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets an environment variable for the lifetime of the object.
class ScopedEnvironment {
public:
    // Records the old value and whether the variable was set at all before overwriting it, so the
    // destructor can tell an empty old value from an unset one.
    ScopedEnvironment(const char* name, const QString& value)
        : name_(name), previous_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
        qputenv(name, value.toLocal8Bit());
    }
    // Puts back the earlier value if there was one and otherwise removes the variable, so the
    // process environment is left as the test found it.
    ~ScopedEnvironment() {
        if (had_) {
            qputenv(name_, previous_);
        } else {
            qunsetenv(name_);
        }
    }

private:
    // Keeps the caller's pointer, not a copy, so the name must outlive the object; the string
    // literals used here do.
    const char* name_;
    QByteArray previous_;
    bool had_;
};

} // namespace

// Fixture that writes FCPX projects and bundles into the test folder and scripts the desktop's
// applications for each test.
class FCPXCommandsTest : public AppTest {
protected:
    // Creates the parent folders first, so nested names such as "Cut.fcpxmld/Info.fcpxml" work,
    // then returns the full path. A failed open is recorded as a test failure, but the path is
    // still returned.
    QString file(const QString& name, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path(name)).path());
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    QString project(const QString& name = QStringLiteral("Cut.fcpxml")) {
        // A clip with two titles, which loads into the editor as kProjectText.
        return file(name, fcpxtest::document(fcpxtest::clipWithTitles(2)).toUtf8());
    }
    QString bundle() {
        // A bundle is a folder holding Info.fcpxml, and the folder's path is returned, so callers
        // take the bundle route rather than the plain-file one.
        project(QStringLiteral("Cut.fcpxmld/Info.fcpxml"));
        return path(QStringLiteral("Cut.fcpxmld"));
    }
    // The window with some work of the user's in the editor, nothing asked yet, and the desktop's
    // applications scripted.
    MQMainWindowController& windowWithWork() {
        // Gives the editor recognisable text, so later checks can tell whether a load kept it or
        // replaced it. Clearing the prompts drops anything recorded during setup.
        window().replaceTextInTextView(QStringLiteral("my work"));
        prompts_.clear();
        return window();
    }
    QString editorText() { return window().textView()->toPlainText(); }
    // The window loaded with the project, at 25 fps.
    MQMainWindowController& loadedWindow() {
        MQMainWindowController& w = window();
        // Loads through the same route a dragged file takes. The prompts are cleared afterwards,
        // so each test counts only its own questions.
        EXPECT_TRUE(w.dragFCPXFile(project()));
        prompts_.clear();
        return w;
    }
    // Checks every sign of a good load: both titles are in the editor, the window holds an FCPX
    // document, the text stays editable, the rate is 25 in both the utility and the selector, and
    // nothing was asked. The label names the case in the failure output.
    void expectLoaded(const char* how) {
        EXPECT_EQ(editorText(), kProjectText) << how;
        EXPECT_TRUE(window().hasFCPXDocument()) << how;
        EXPECT_FALSE(window().textView()->isReadOnly()) << how;
        EXPECT_EQ(MQTimeUtility::sharedInstance().getFPS(), 25.0) << how;
        EXPECT_EQ(window().frameRateSelector()->currentText(), QStringLiteral("25")) << how;
        EXPECT_TRUE(prompts_.asked().empty()) << how;
    }

    // Holds the application that opens each MIME type and records which files were opened.
    ScriptedDesktopApplications applications_;
    // Declared after applications_, so it is built after it and destroyed before it, and never
    // refers to a dead object.
    ScopedDesktopApplications scopedApplications_{applications_};
};

// ---------------------------------------------------------------------------------------------
// Import

TEST_F(FCPXCommandsTest, ImportTakesAFileOrABundleFromThePanel) {
    // Both a plain file and a bundle are imported from a window holding user text at 30 fps, so a
    // 25 afterwards shows the rate came from the project.
    const QString paths[] = {project(), bundle()};
    for (const QString& chosen : paths) {
        windowWithWork();
        MQTimeUtility::sharedInstance().setFPS(30);
        // The first scripted answer goes to the question about replacing the editor's text.
        prompts_.answer(QStringLiteral("Continue")); // the editor's text may go
        prompts_.answerPanel({chosen});
        window().loadFinalCutProXXML();
        // Exactly one panel is shown; it offers both extensions and treats fcpxmld folders as
        // bundles. The single recorded question is the replace-text one.
        ASSERT_EQ(prompts_.panels().size(), 1u);
        const FilePanel& panel = prompts_.panels()[0];
        EXPECT_EQ(panel.extensions, (QStringList{"fcpxml", "fcpxmld"}));
        EXPECT_EQ(panel.bundleExtensions, QStringList{"fcpxmld"});
        ASSERT_EQ(prompts_.asked().size(), 1u);
        // Cleared here because expectLoaded requires that nothing was asked.
        prompts_.clear();
        expectLoaded(qPrintable(chosen));
    }
    // Keeping the editor's text keeps the panel shut.
    windowWithWork();
    // Answering Cancel to the question ends the import before any panel appears.
    prompts_.answer(QStringLiteral("Cancel"));
    window().loadFinalCutProXXML();
    EXPECT_TRUE(prompts_.panels().empty());
    EXPECT_EQ(editorText(), QStringLiteral("my work"));
}

TEST_F(FCPXCommandsTest, DroppedFilesAndBundlesLoad) {
    const QString paths[] = {project(), bundle()};
    for (const QString& dropped : paths) {
        windowWithWork();
        MQTimeUtility::sharedInstance().setFPS(30);
        QMimeData data;
        // The drop carries the project's local file URL, just as a file manager would send it.
        data.setUrls({QUrl::fromLocalFile(dropped)});
        // A drop goes to the widget that took the drag when it entered.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        // The enter event must be accepted, or the following drop would never be delivered to the
        // window.
        QCoreApplication::sendEvent(&window(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window(), &drop);
        expectLoaded(qPrintable(dropped));
    }
}

// Each case starts from user text and expects exactly one alert with a single button, an untouched
// editor and no FCPX document.
TEST_F(FCPXCommandsTest, FailedLoadsAreReportedAndTheEditorKept) {
    struct Case {
        const char* name;
        QByteArray bytes; // empty: no file
        const char* title;
        QString message;
        const char* button;
    };
    const Case cases[] = {
        {"not a project", "<fcpxml version=\"1.8\"/>", "error", kFCPXFormatErrorMessage, "OK"},
        {"no title",
         fcpxtest::document(fcpxtest::clip(QStringLiteral("0s"), QStringLiteral("0s"), QString()))
             .toUtf8(),
         "Warning", kFCPXNoTitleTemplateMessage, "Confrim"},
        {"missing", {}, "Error", QStringLiteral("Can not find "), "OK"},
    };
    for (const Case& c : cases) {
        MQMainWindowController& w = windowWithWork();
        const QString input = path(QStringLiteral("%1.fcpxml").arg(QString::fromLatin1(c.name)));
        // Empty bytes leave the file absent, which gives the missing case.
        if (!c.bytes.isEmpty()) {
            file(QFileInfo(input).fileName(), c.bytes);
        }
        // Calls the drag handler directly rather than sending drag events.
        w.didDragFileIntoView(input);
        ASSERT_EQ(prompts_.asked().size(), 1u) << c.name;
        const Prompt& alert = prompts_.asked()[0];
        EXPECT_EQ(alert.title, QString::fromLatin1(c.title)) << c.name;
        // Compared by prefix, so text the window adds after the message is allowed, as in the
        // missing case.
        EXPECT_TRUE(alert.message.startsWith(c.message)) << c.name;
        EXPECT_EQ(alert.buttons, QStringList{QString::fromLatin1(c.button)}) << c.name;
        EXPECT_EQ(editorText(), QStringLiteral("my work")) << c.name;
        EXPECT_FALSE(w.hasFCPXDocument()) << c.name;
    }
}

TEST_F(FCPXCommandsTest, TheOpenPanelChoosesABundleLikeAFile) {
    const QString chosen = bundle();
    const QString plain = project();
    // Drives the real dialog service and a real QFileDialog, not the scripted prompts, to test how
    // bundles are chosen.
    DialogPromptService dialogs(&window());
    FilePanel panel;
    panel.directory = dir_.path();
    panel.extensions = {QStringLiteral("fcpxml"), QStringLiteral("fcpxmld")};
    panel.bundleExtensions = {QStringLiteral("fcpxmld")};
    // The dialog's file name is typed, then Open pressed; whatever happens, the dialog ends.
    const auto open = [](const QString& name) {
        // Types the name and invokes accept through the meta-object system. If the dialog is still
        // open afterwards, reject closes it, so choose returns and the test cannot hang on a modal
        // loop.
        return [name](QFileDialog& dialog) {
            // Relies on the widget-based dialog's child named fileNameEdit; the list view below is
            // found the same way by name.
            dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
            QMetaObject::invokeMethod(&dialog, "accept");
            if (dialog.isVisible()) {
                dialog.reject();
            }
        };
    };
    // Opening a bundle chooses it instead of showing what is inside; a file is chosen as ever.
    whenModal<QFileDialog>(open(QFileInfo(chosen).fileName()));
    // The result must be exactly the bundle's path, the same shape as the plain file's result on
    // the next check.
    EXPECT_EQ(dialogs.choose(panel), QStringList{chosen});
    whenModal<QFileDialog>(open(QFileInfo(plain).fileName()));
    EXPECT_EQ(dialogs.choose(panel), QStringList{plain});

    // So does a double click on the bundle in the list.
    whenModal<QFileDialog>([&](QFileDialog& dialog) {
        auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
        // Scans the current folder's rows for the bundle's display name and returns an invalid
        // index while it is not listed yet.
        const auto bundleRow = [list] {
            const QModelIndex root = list->rootIndex();
            for (int row = 0; row < list->model()->rowCount(root); ++row) {
                const QModelIndex index = list->model()->index(row, 0, root);
                if (index.data().toString() == QLatin1String("Cut.fcpxmld")) {
                    return index;
                }
            }
            return QModelIndex();
        };
        // The dialog's model fills in asynchronously, so the test polls until the row exists
        // before activating it.
        waitFor([&] { return bundleRow().isValid(); }); // the folder is read in the background
        // Emitting activated stands in for the double click.
        Q_EMIT list->activated(bundleRow());
        if (dialog.isVisible()) {
            dialog.reject();
        }
    });
    EXPECT_EQ(dialogs.choose(panel), QStringList{chosen});
}

// ---------------------------------------------------------------------------------------------
// Export and send

TEST_F(FCPXCommandsTest, ExportIsRefusedWithoutAProjectOrWithBackwardTimecodes) {
    MQMainWindowController& w = windowWithWork();
    // With no project loaded, export only warns, using the message built by importFirstMessage.
    w.saveFinalCutProXXML();
    ASSERT_EQ(prompts_.asked().size(), 1u);
    EXPECT_EQ(prompts_.asked()[0].title, QStringLiteral("Warning"));
    EXPECT_EQ(prompts_.asked()[0].message,
              FCPXSubtitleExport::importFirstMessage(QStringLiteral("Marquee")));

    // The second title starts before the first one ends, at 2 s after 6 s. Even with an
    // application registered, send refuses with the timecode warning and shows no panel.
    loadedWindow().replaceTextInTextView(
        QStringLiteral("[00:00:05.00]A[00:00:06.00]\n[00:00:02.00]B[00:00:03.00]\n"));
    applications_.applications[kFCPXMLType] = QStringLiteral("cutter.desktop");
    w.sendToFCPX();
    ASSERT_EQ(prompts_.asked().size(), 1u);
    EXPECT_EQ(prompts_.asked()[0].title, QStringLiteral("Warning"));
    EXPECT_EQ(prompts_.asked()[0].buttons, QStringList{QStringLiteral("Confrim")});
    EXPECT_EQ(prompts_.asked()[0].message, FCPXSubtitleExport::kTimecodeConfusionMessage);
    EXPECT_TRUE(prompts_.panels().empty());
}

TEST_F(FCPXCommandsTest, ExportWritesTheProjectAndTheEmptyOneBesideIt) {
    MQMainWindowController& w = loadedWindow();
    w.replaceTextInTextView(QStringLiteral("[00:00:01.00]Hello[00:00:02.00]\n"));
    // The answered path has no extension; the file is written as out/Subtitled.fcpxml.
    prompts_.answerPanel({path(QStringLiteral("out/Subtitled"))});
    QDir().mkpath(path(QStringLiteral("out")));
    w.saveFinalCutProXXML();
    ASSERT_EQ(prompts_.panels().size(), 1u);
    const FilePanel& panel = prompts_.panels()[0];
    EXPECT_EQ(panel.kind, FilePanel::Kind::Save);
    EXPECT_EQ(panel.extensions, QStringList{QStringLiteral("fcpxml")});
    // The suggested name is the project's name, a fixed phrase and fourteen digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Cut from Marquee \\d{14}\\.fcpxml$"))
                    .match(panel.suggestedName)
                    .hasMatch())
        << qPrintable(panel.suggestedName);
    EXPECT_TRUE(prompts_.asked().empty());
    const QByteArray main = read(path(QStringLiteral("out/Subtitled.fcpxml")));
    EXPECT_TRUE(main.contains("name=\"Hello\""));
    // Beside the chosen file, a second file, named with a fixed prefix and the chosen base name,
    // also holds the title.
    EXPECT_TRUE(read(path(QStringLiteral("out/Empty project with just subtitles-Subtitled.fcpxml")))
                    .contains("name=\"Hello\""));
    EXPECT_TRUE(fcpxtest::validate(main, QStringLiteral("1.8")).errors.isEmpty());

    // A folder that cannot be written is reported.
    prompts_.answerPanel({path(QStringLiteral("no/such/folder/x.fcpxml"))});
    w.saveFinalCutProXXML();
    ASSERT_EQ(prompts_.asked().size(), 1u);
    EXPECT_EQ(prompts_.asked()[0].title, QStringLiteral("Error"));
}

TEST_F(FCPXCommandsTest, SendHandsTheFileToTheEditingSystemOrOffersTheSavePanel) {
    QTemporaryDir caches;
    // Redirects the XDG cache location, which QStandardPaths reads on Linux, so the sent file
    // lands in a temporary folder.
    ScopedEnvironment cacheHome("XDG_CACHE_HOME", caches.path());
    MQMainWindowController& w = loadedWindow();

    // Nothing opens FCPX projects: the save panel.
    prompts_.answerPanel({});
    w.sendToFCPX();
    ASSERT_EQ(prompts_.panels().size(), 1u);
    EXPECT_EQ(prompts_.panels()[0].kind, FilePanel::Kind::Save);

    // An editing system does: the file goes to the caches, and a second later to it.
    prompts_.clear();
    applications_.applications[kFCPXMLType] = QStringLiteral("cutter.desktop");
    w.sendToFCPX();
    EXPECT_TRUE(prompts_.panels().empty());
    EXPECT_TRUE(prompts_.asked().empty());
    // Handing the file over is delayed, so nothing is opened yet; waitFor then polls until it is.
    EXPECT_TRUE(applications_.opened.isEmpty()); // not yet
    ASSERT_TRUE(waitFor([&] { return !applications_.opened.isEmpty(); }));
    const QString sent = applications_.opened.front();
    EXPECT_TRUE(sent.startsWith(FolderUtility::sharedInstance().applicationCachesDirectory()))
        << qPrintable(sent);
    EXPECT_TRUE(QFileInfo(sent).fileName().startsWith(QStringLiteral("Cut from Marquee ")));
    EXPECT_TRUE(read(sent).contains("name=\"T1\""));
    // The empty companion project is written beside the sent file, as on export.
    EXPECT_TRUE(QFile::exists(FCPXSubtitleExport::emptyProjectPath(sent)));
}

// ---------------------------------------------------------------------------------------------
// Restyling

TEST_F(FCPXCommandsTest, BatchFontChangeAsksChoosesWaitsAndSaysWhereTheFileWent) {
    MQMainWindowController& w = windowWithWork();
    // Cancel at the opening question stops the command before any panel.
    prompts_.answer(QStringLiteral("Cancel"));
    w.didPressBatchChangeFCPXFontMenuItem();
    EXPECT_TRUE(prompts_.panels().empty());
    ASSERT_EQ(prompts_.asked().size(), 1u);
    EXPECT_EQ(prompts_.asked()[0].message, FCPXTitleTemplate::kBatchChangeFontQuestion);
    EXPECT_EQ(prompts_.asked()[0].buttons,
              (QStringList{QStringLiteral("Cancel"), QStringLiteral("Continue")}));

    prompts_.clear();
    const QString input = project();
    prompts_.answer(QStringLiteral("Continue"));
    prompts_.answerPanel({input});
    w.didPressBatchChangeFCPXFontMenuItem();
    EXPECT_EQ(prompts_.panels()[0].bundleExtensions, QStringList{QStringLiteral("fcpxmld")});
    // Right after the call, the editor still holds the user's text; the project appears only once
    // the work finishes.
    EXPECT_EQ(editorText(), QStringLiteral("my work")); // after a pause
    // The success alert is the second prompt, after the question, and arrives asynchronously.
    ASSERT_TRUE(waitFor([&] { return prompts_.asked().size() == 2; }));
    const Prompt& success = prompts_.asked()[1];
    EXPECT_EQ(success.title, QStringLiteral("Success"));
    EXPECT_EQ(success.message, FCPXTitleTemplate::kBatchChangeFontSuccessMessage);
    EXPECT_EQ(success.buttons, QStringList{QStringLiteral("OK")});
    // Both titles now refer to ts0, so the output written beside the input holds exactly two such
    // references.
    EXPECT_EQ(read(path(QStringLiteral("Cut_By Marquee.fcpxml"))).count("ref=\"ts0\""), 2);
    EXPECT_EQ(editorText(), kProjectText);
    EXPECT_FALSE(w.textView()->isReadOnly());
}

TEST_F(FCPXCommandsTest, TitleTemplateWindowWritesACopyUsingTheChosenTemplate) {
    QTemporaryDir home;
    // Redirects HOME so titleLibraryFolder resolves inside a temporary folder that starts empty.
    ScopedEnvironment homeVariable("HOME", home.path());
    MQMainWindowController& w = windowWithWork();

    // An empty library has nothing to offer.
    prompts_.answer(QStringLiteral("Continue"));
    // After Continue, an empty library produces a second prompt, a warning, and no window is
    // created.
    w.changeTitleTemplate();
    ASSERT_EQ(prompts_.asked().size(), 2u);
    EXPECT_EQ(prompts_.asked()[1].title, QStringLiteral("Warning"));
    EXPECT_EQ(prompts_.asked()[1].message, QStringLiteral("no custom font found."));
    EXPECT_EQ(prompts_.asked()[1].buttons, QStringList{QStringLiteral("OK")});
    EXPECT_FALSE(w.changeTitleTemplateWindow());

    const QString library = FCPXTitleTemplate::titleLibraryFolder(home.path());
    // Creates two empty template files, one nested under Custom/Lower Third. The window lists them
    // by base name, with Basic first.
    for (const char* moti : {"Custom/Lower Third/Lower Third.moti", "Basic.moti"}) {
        QDir().mkpath(QFileInfo(QDir(library).filePath(QString::fromLatin1(moti))).path());
        QFile(QDir(library).filePath(QString::fromLatin1(moti))).open(QIODevice::WriteOnly);
    }
    const QString input = project();
    // The Choose panel opens in this folder. After choosing, the setting becomes the project's
    // folder.
    MQSetting::shareInstance().setLastTitleTemplateDirectory(home.path());
    prompts_.clear();
    prompts_.answer(QStringLiteral("Continue"));
    // Panel answers are used in order: the first for Choose, the second for Save.
    prompts_.answerPanel({input});                                        // Choose
    prompts_.answerPanel({path(QStringLiteral("Cut with lower third"))}); // Save
    QStringList labels;
    QStringList offered;
    // Starts true, so the check below also fails if the handler never ran.
    bool saveEnabledBeforeChoosing = true;
    whenModal<MQChangeTitleTemplateFontWindowController>(
        [&](MQChangeTitleTemplateFontWindowController& window) {
            EXPECT_EQ(window.windowTitle(), QStringLiteral("Change FinalCutProX Title Template"));
            for (const QLabel* label : window.findChildren<QLabel*>()) {
                labels << label->text();
            }
            for (int i = 0; i < window.templatePopUp()->count(); ++i) {
                offered << window.templatePopUp()->itemText(i);
            }
            saveEnabledBeforeChoosing = window.saveButton()->isEnabled();
            // Uses the first panel answer and puts the chosen path in the field, which enables
            // Save.
            window.chooseTitleTemplate();
            EXPECT_EQ(window.pathField()->text(), input);
            // Index 1 is Lower Third in the offered order checked below.
            window.templatePopUp()->setCurrentIndex(1);
            window.saveButton()->click();
        });
    w.changeTitleTemplate();

    EXPECT_TRUE(labels.contains(
        QStringLiteral("1. Please choose the XML file you want to change its title template")));
    EXPECT_TRUE(labels.contains(
        QStringLiteral("2. Please choose your title template from your Title Library")));
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Basic"), QStringLiteral("Lower Third")}));
    EXPECT_FALSE(saveEnabledBeforeChoosing);
    ASSERT_EQ(prompts_.panels().size(), 2u);
    EXPECT_EQ(prompts_.panels()[0].directory, home.path());
    EXPECT_EQ(MQSetting::shareInstance().lastTitleTemplateDirectory(), dir_.path());
    EXPECT_EQ(prompts_.panels()[1].suggestedName, QStringLiteral("Cut_by_Marquee.fcpxml"));
    EXPECT_EQ(prompts_.panels()[1].extensions, QStringList{QStringLiteral("fcpxml")});
    // The written uid is the template's path inside the library, prefixed with ~/Titles.localized.
    EXPECT_TRUE(read(path(QStringLiteral("Cut with lower third.fcpxml")))
                    .contains("name=\"Lower Third\" uid=\"~/Titles.localized/Custom/Lower "
                              "Third/Lower Third.moti\""));
    // The project was loaded into the window on the way.
    EXPECT_EQ(editorText(), kProjectText);
    // The window object still exists after saving but is hidden.
    EXPECT_FALSE(w.changeTitleTemplateWindow()->isVisible());
}

// ---------------------------------------------------------------------------------------------
// Project

TEST_F(FCPXCommandsTest, ASavedProjectReopensWithItsTemplateAndRate) {
    MQMainWindowController& w = loadedWindow();
    const QString edited = QStringLiteral("[00:00:01.00]Edited[00:00:02.12]\n");
    // The edited text must survive a save and reopen unchanged, along with the template and the
    // rate.
    w.replaceTextInTextView(edited);
    const QString before = path(QStringLiteral("before.fcpxml"));
    prompts_.answerPanel({before});
    w.saveFinalCutProXXML();
    const QString projectFile = path(QStringLiteral("p.mqp"));
    // The project is saved after the export, so the reopen below must reproduce that export.
    ASSERT_TRUE(w.saveMarqueeDocToFile(projectFile));

    reopenWindow();
    // Set to 30 after reopening, so reading 25 afterwards shows the project file restored the
    // rate.
    MQTimeUtility::sharedInstance().setFPS(30);
    window().openMarqueeDocAtFile(projectFile);
    EXPECT_TRUE(prompts_.asked().empty());
    EXPECT_TRUE(window().hasFCPXDocument());
    EXPECT_EQ(editorText(), edited);
    EXPECT_FALSE(window().textView()->isReadOnly());
    EXPECT_EQ(MQTimeUtility::sharedInstance().getFPS(), 25.0);
    // The reopened project exports what it exported before it was saved.
    const QString after = path(QStringLiteral("after.fcpxml"));
    prompts_.answerPanel({after});
    window().saveFinalCutProXXML();
    // Byte-equal exports show the title template and the rate were both restored. The check below
    // stops two empty reads from passing.
    EXPECT_EQ(read(after), read(before));
    EXPECT_FALSE(read(after).isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Desktop integration

TEST(FCPXDesktopTypes, OurMimePackageNamesTheTypesSendLooksUp) {
    // Skipped where the freedesktop MIME tool is absent, rather than failing.
    const QString updater = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    if (updater.isEmpty()) {
        GTEST_SKIP() << "update-mime-database is not installed";
    }
    QTemporaryDir data;
    const QString packages = data.filePath(QStringLiteral("mime/packages"));
    ASSERT_TRUE(QDir().mkpath(packages));
    // Copies the package from the source tree into mime/packages under a temporary folder, the
    // layout update-mime-database reads.
    ASSERT_TRUE(
        QFile::copy(testsupport::sourceDir() + QStringLiteral("/resources/marquee-exchange.xml"),
                    packages + QStringLiteral("/marquee-exchange.xml")));
    QProcess update;
    update.start(updater, {data.filePath(QStringLiteral("mime"))});
    // Waits up to 60 s; the standard error output is printed if the tool fails.
    ASSERT_TRUE(update.waitForFinished(60000));
    EXPECT_EQ(update.exitCode(), 0) << update.readAllStandardError().constData();
    // globs2 is the tool's generated glob list, and each type is checked for a "type:pattern"
    // entry.
    const QByteArray globs = read(data.filePath(QStringLiteral("mime/globs2")));
    EXPECT_TRUE(globs.contains("application/x-fcpxml:*.fcpxml")) << globs.constData();
    EXPECT_TRUE(globs.contains("application/x-fcpxmld:*.fcpxmld")) << globs.constData();
}
