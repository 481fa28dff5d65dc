/*
 * Checks the main window controller's behaviour as a user sees it: its start-up state, how dropped
 * files are routed by extension, menu, toolbar and shell commands, and the project flows for save,
 * open, new, quit, recent projects and autosave recovery. AppTest supplies a scripted prompt
 * service, answered in advance with answer() and answerPanel() and read back through asked() and
 * panels(), and a workspace recorder whose opened list holds every URL handed to the system.
 * reopenWindow gives a fresh controller that still sees settings and files written earlier in the
 * same test. The helpers here flatten menus into path names, list visible top-level windows and
 * read toolbar action titles.
 */
#include "AppFixture.h"

#include "app/FileKinds.h"
#include "app/MQProjectFile.h"
#include "app/ProjectAutoSave.h"
#include "model/MQSetting.h"
#include "platform/DefaultsStore.h"
#include "platform/NotificationCenter.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {

// One timed and one untimed line, ending in a newline; the model reports three entries for it.
const QString kSample = QStringLiteral("[00:00:01.00]One[00:00:02.00]\nTwo\n");

// Returns an empty string when nothing was asked, so callers can test its text without checking
// for an empty list first.
QString lastMessage(const ScriptedPromptService& prompts) {
    return prompts.asked().empty() ? QString() : prompts.asked().back().message;
}

// Titles come back in the order the prompts were shown, so tests can compare whole sequences.
QStringList askedTitles(const ScriptedPromptService& prompts) {
    QStringList titles;
    for (const Prompt& p : prompts.asked()) {
        titles << p.title;
    }
    return titles;
}

// Builds names such as "File/Open Recent/Clear Menu" by joining menu titles with '/'. Only leaf
// actions are collected: separators are skipped and a submenu's own action is replaced by its
// children.
void collectActions(QMenu* menu, const QString& path, QList<std::pair<QString, QAction*>>& out) {
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            continue;
        }
        if (action->menu()) {
            collectActions(action->menu(), path + u'/' + action->text(), out);
        } else {
            out.push_back({path + u'/' + action->text(), action});
        }
    }
}

// Compared before and after a command to detect one that opens or hides a top-level window.
QWidgetList visibleWindows() {
    QWidgetList shown;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) {
            shown << widget;
        }
    }
    return shown;
}

// Keeps only actions with text, so untitled toolbar entries do not shift the order the tests
// compare.
QStringList toolbarTitles(QToolBar* toolbar) {
    QStringList titles;
    for (QAction* action : toolbar->actions()) {
        if (!action->text().isEmpty() && !action->isSeparator()) {
            titles << action->text();
        }
    }
    return titles;
}

} // namespace

// A fresh window has the default sequence name and an empty, editable editor, yet counts as
// unsaved without asking anything.
TEST_F(AppTest, StartsUntitledEditableAndEmptyButUnsaved) {
    MQMainWindowController& w = window();
    EXPECT_EQ(w.windowTitle(),
              QStringLiteral("Untitle - Marquee %1").arg(QStringLiteral(MARQUEE_VERSION)));
    EXPECT_TRUE(w.hasFCP7Document());
    EXPECT_EQ(w.seqName(), QStringLiteral("Marquee Subtitles"));
    EXPECT_FALSE(w.textView()->isReadOnly());
    EXPECT_TRUE(w.textView()->toPlainText().isEmpty());
    EXPECT_FALSE(w.isSaved());
    EXPECT_TRUE(prompts_.asked().empty());
}

TEST_F(AppTest, EditorWithoutTemplateStaysReadOnly) {
    // The template is replaced before the test's first window() call; with a document holding no
    // sequence the editor stays read-only and a single prompt points to the sample text.
    DefaultsStore::settings().setValue(QStringLiteral("DefaultXML"), QStringLiteral("<xmeml/>"));
    MQMainWindowController& w = window();
    EXPECT_TRUE(w.textView()->isReadOnly());
    EXPECT_FALSE(w.hasFCP7Document());
    ASSERT_EQ(prompts_.asked().size(), 1u);
    EXPECT_TRUE(prompts_.asked()[0].message.contains(QStringLiteral("Sample Text")));
}

TEST_F(AppTest, EditsReachTheModelAndClearSaved) {
    MQMainWindowController& w = window();
    w.replaceTextInTextView(kSample);
    // Text set in the editor reaches the subtitle model at once and clears the saved flag.
    EXPECT_EQ(w.subtitleTextModel().getAllSubtitles().size(), 3u);
    EXPECT_FALSE(w.isSaved());
}

TEST_F(AppTest, DroppedFilesAreRoutedByExtensionIgnoringCase) {
    using FileKinds::Kind;
    // An empty optional marks a movie: such paths must pass isMovieFile and are not checked
    // against the import kinds.
    const std::optional<Kind> movie; // by the movie-type list
    // Upper-case extensions such as .MOV, .SRT and .DOCX show the match ignores case.
    const std::pair<const char*, std::optional<Kind>> cases[] = {
        {"/m/clip.MOV", movie},
        {"/m/clip.mp4", movie},
        {"/s/a.SRT", Kind::SRT},
        {"/s/a.txt", Kind::PlainText},
        {"/s/a.doc", Kind::Word},
        {"/s/a.DOCX", Kind::Word},
        {"/s/a.rtf", Kind::Rtf},
        {"/x/seq.xml", Kind::FCP7XML},
        {"/x/p.fcpxml", Kind::FCPXXML},
        {"/p/work.MQP", Kind::Project},
        {"/s/a.vtt", Kind::RegisteredFormat},
        // Written only: read, like any unknown file, as whichever format claims it.
        {"/s/a.stl", Kind::SubtitleFile},
        {"/s/noextension", Kind::SubtitleFile},
    };
    for (const auto& [file, kind] : cases) {
        const QString path = QString::fromLatin1(file);
        // isMovieFile must be true exactly for the cases with no import kind.
        EXPECT_EQ(MQMainWindowController::isMovieFile(path), !kind) << file;
        if (kind) {
            EXPECT_EQ(FileKinds::forImport(path).kind, *kind) << file;
        }
    }
}

TEST_F(AppTest, DroppedXmlLoadsAsFCP7DocumentAndDroppedProjectOpens) {
    MQMainWindowController& w = window();
    QFile xml(path(QStringLiteral("seq.xml")));
    ASSERT_TRUE(xml.open(QIODevice::WriteOnly));
    // The generator item runs from frame 25 to 50 at timebase 25, that is 1 s to 2 s, which is why
    // the editor must show one empty line timed [00:00:01.00][00:00:02.00].
    xml.write("<xmeml><sequence><name>Reel 2 from Marquee at x</name><rate><timebase>25</timebase>"
              "</rate><media><video><track><generatoritem><start>25</start><end>50</end>"
              "</generatoritem></track></video></media></sequence></xmeml>");
    xml.close();
    w.didDragFileIntoView(xml.fileName());
    // The part of the sequence name from " from " on is dropped, leaving "Reel 2".
    EXPECT_EQ(w.seqName(), QStringLiteral("Reel 2"));
    EXPECT_EQ(MQTimeUtility::sharedInstance().getFPS(), 25.0);
    EXPECT_EQ(w.frameRateSelector()->currentText(), QStringLiteral("25"));
    EXPECT_EQ(w.textView()->toPlainText(), QStringLiteral("[00:00:01.00][00:00:02.00]\n"));

    MQProjectFile project;
    project.subtitleText = kSample;
    const QString projectPath = path(QStringLiteral("dropped.mqp"));
    ASSERT_TRUE(project.writeToUrl(projectPath));
    // Queued for the prompt that opening a project over the imported, unsaved work shows.
    prompts_.answer(QStringLiteral("Don't Save and Open File"));
    w.didDragFileIntoView(projectPath);
    EXPECT_EQ(w.marqueeFilePath(), projectPath);
    EXPECT_EQ(w.textView()->toPlainText(), kSample);
}

TEST_F(AppTest, EveryMenuCommandDoesSomethingVisible) {
    MQMainWindowController& w = window();
    QList<std::pair<QString, QAction*>> actions;
    for (QAction* top : w.menuBar()->actions()) {
        // Top-level titles start each path, so names match the lists below.
        collectActions(top->menu(), top->text(), actions);
    }
    // Standard editing and window handling act on the editor and the window, not through prompts.
    const QStringList direct = {QStringLiteral("Edit/Undo"),
                                QStringLiteral("Edit/Redo"),
                                QStringLiteral("Edit/Cut"),
                                QStringLiteral("Edit/Copy"),
                                QStringLiteral("Edit/Paste"),
                                QStringLiteral("Edit/Paste and Match Style"),
                                QStringLiteral("Edit/Delete"),
                                QStringLiteral("Edit/Select All"),
                                QStringLiteral("Edit/Find"),
                                QStringLiteral("Window/Minimize"),
                                QStringLiteral("Window/Zoom"),
                                QStringLiteral("Window/Bring All To Front"),
                                QStringLiteral("File/Open Recent/Clear Menu")};
    // The text tools change the editor text; EditorCommandsTest checks each of them on a text.
    const QStringList textTools = {QStringLiteral("Tools/Convert Time Code Format"),
                                   QStringLiteral("Tools/Cut Odd Lines"),
                                   QStringLiteral("Tools/Cut Even Lines"),
                                   QStringLiteral("Tools/Insert Line Break \"|\""),
                                   QStringLiteral("Tools/Convert Punctuation to Return"),
                                   QStringLiteral("Tools/Replace Time Code"),
                                   QStringLiteral("Tools/Remove Empty Lines"),
                                   QStringLiteral("Tools/Auto Correct Error Timecode")};
    // Dialogs that commands open are closed again and count as visible.
    int dialogs = 0;
    // A modal dialog blocks inside its own event loop, where this timer still fires every 10 ms;
    // it rejects the dialog and counts it, so commands that open dialogs cannot hang the test.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&dialogs] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ++dialogs;
            dialog->reject();
        }
    });
    closer.start(10);
    // Shown so that a command that closes or hides the window can be detected through isVisible.
    w.show();
    int placeholders = 0;
    for (const auto& [name, action] : actions) {
        if (direct.contains(name) || textTools.contains(name)) {
            continue;
        }
        // The editor, prompts and opened URLs are reset before each command so only that command's
        // effect is measured.
        w.replaceTextInTextView(QString());
        prompts_.clear();
        workspace_.opened.clear();
        const int dialogsBefore = dialogs;
        const QWidgetList windowsBefore = visibleWindows();
        action->trigger();
        // A command counts as visible if it asked something, showed a file panel, opened a URL,
        // hid the window, opened a dialog or changed the set of visible windows.
        const bool visible = !prompts_.asked().empty() || !prompts_.panels().empty() ||
                             !workspace_.opened.isEmpty() || !w.isVisible() ||
                             dialogs > dialogsBefore || visibleWindows() != windowsBefore;
        EXPECT_TRUE(visible) << qPrintable(name);
        // Commands whose last message says they are not available yet are counted; the test
        // requires at least one of them.
        if (lastMessage(prompts_).contains(QStringLiteral("is not available yet"))) {
            ++placeholders;
        }
    }
    EXPECT_GT(placeholders, 0);
}

TEST_F(AppTest, ShellCommandsOpenHelpWebsiteAndSupportMail) {
    MQMainWindowController& w = window();
    // Expected order of opened URLs: a local file that exists, then a file ending in handhelp.svg,
    // then an https address.
    w.openPDFHelp();
    w.makeTimeCode();
    w.openURLHelp();
    ASSERT_EQ(workspace_.opened.size(), 3);
    EXPECT_TRUE(workspace_.opened[0].isLocalFile());
    EXPECT_TRUE(QFileInfo::exists(workspace_.opened[0].toLocalFile()));
    EXPECT_TRUE(workspace_.opened[1].toLocalFile().endsWith(QStringLiteral("handhelp.svg")));
    EXPECT_EQ(workspace_.opened[2].scheme(), QStringLiteral("https"));

    workspace_.opened.clear();
    prompts_.answer(QStringLiteral("Cancel"));
    // Cancelling the bug-report prompt opens nothing; the other answer opens a mailto URL.
    w.didPressBugReportButton();
    EXPECT_TRUE(workspace_.opened.isEmpty());
    prompts_.answer(QStringLiteral("Send email for support"));
    w.didPressBugReportButton();
    ASSERT_EQ(workspace_.opened.size(), 1);
    const QUrl mail = workspace_.opened[0];
    EXPECT_EQ(mail.scheme(), QStringLiteral("mailto"));
    // The URL is decoded before matching because its subject and body are percent-encoded.
    const QString decoded = QUrl::fromPercentEncoding(mail.toEncoded());
    EXPECT_TRUE(decoded.contains(QStringLiteral("Subject=Ask Support/Bug Report (Marquee ")));
    EXPECT_TRUE(decoded.contains(QStringLiteral("*.mqp")));
}

TEST_F(AppTest, ImportTextNeedsConfirmationWhenTheEditorHoldsText) {
    MQMainWindowController& w = window();
    w.replaceTextInTextView(kSample);
    // With text in the editor, importing first asks; "Cancel" stops before any file panel is
    // shown.
    prompts_.answer(QStringLiteral("Cancel"));
    w.loadTextFile();
    EXPECT_TRUE(prompts_.panels().empty());
    prompts_.answer(QStringLiteral("Continue"));
    w.loadTextFile();
    ASSERT_EQ(prompts_.panels().size(), 1u);
    // After "Continue" one panel opens, limited to these extensions in this order.
    EXPECT_EQ(prompts_.panels()[0].extensions,
              (QStringList{QStringLiteral("txt"), QStringLiteral("doc"), QStringLiteral("docx"),
                           QStringLiteral("rtf"), QStringLiteral("title")}));
}

TEST_F(AppTest, FrameRateSelectorSetsTheSharedRate) {
    MQMainWindowController& w = window();
    QComboBox* rates = w.frameRateSelector();
    QStringList titles;
    for (int i = 0; i < rates->count(); ++i) {
        titles << rates->itemText(i);
    }
    EXPECT_EQ(titles.join(u' '), QStringLiteral("23.976 24 25 29.97 30 50 59.94 60"));
    const int index = rates->findText(QStringLiteral("29.97"));
    rates->setCurrentIndex(index);
    // activated is emitted by hand because Qt emits it only for user interaction, not for
    // setCurrentIndex, and it is the signal expected to set the shared rate.
    Q_EMIT rates->activated(index);
    // The selector's "29.97" must reach the shared time utility as 29.97 fps.
    EXPECT_DOUBLE_EQ(MQTimeUtility::sharedInstance().getFPS(), 29.97);
}

TEST_F(AppTest, ToolbarFollowsTheFlavourSetting) {
    MQMainWindowController& w = window();
    QStringList titles = toolbarTitles(w.stepToolBar());
    EXPECT_EQ(titles.first(), QStringLiteral("1.Import FCPXXML"));
    EXPECT_TRUE(titles.contains(QStringLiteral("5.Send to FCPX")));
    EXPECT_TRUE(titles.contains(QStringLiteral("Preference")));

    // The setting alone is not enough: the toolbar is checked after the preference-changed
    // notification is posted.
    MQSetting::shareInstance().setIsFinalCutPro7ToolBar(true);
    NotificationCenter::defaultCenter().post(kToolbarButtonPreferenceChangedNotification);
    titles = toolbarTitles(w.stepToolBar());
    EXPECT_EQ(titles.first(), QStringLiteral("1.Get FCP7 Sequence"));
    EXPECT_TRUE(titles.contains(QStringLiteral("5.Send to FCP7")));
    for (QAction* action : w.stepToolBar()->actions()) {
        if (action->text() == QStringLiteral("1.Get FCP7 Sequence")) {
            // The FCP7 sequence button carries a tooltip about the supported "Text" item.
            EXPECT_TRUE(action->toolTip().contains(QStringLiteral("Marquee support \"Text\"")));
        }
    }
}

TEST_F(AppTest, FirstLaunchAsksForTheToolbarOnce) {
    // On a first launch windowDidLoad asks which toolbar to use; the answer chooses the FCP7
    // buttons and clears the first-launch flag.
    prompts_.answer(QStringLiteral("Final Cut Pro 7"));
    window().windowDidLoad();
    EXPECT_EQ(askedTitles(prompts_), QStringList{QStringLiteral("Toolbar Buttons for")});
    EXPECT_TRUE(MQSetting::shareInstance().isFinalCutPro7ToolBar());
    EXPECT_FALSE(MQSetting::shareInstance().isFirstLaunch());
    EXPECT_EQ(toolbarTitles(window().stepToolBar()).first(), QStringLiteral("1.Get FCP7 Sequence"));
    prompts_.clear();
    // After reopening, the cleared flag means loading asks nothing.
    reopenWindow();
    window().windowDidLoad();
    EXPECT_TRUE(prompts_.asked().empty());
}

// ---------------------------------------------------------------------------------------------
// Project commands

TEST_F(AppTest, SaveAsAppendsTheExtensionAndReopensTheSameProject) {
    // Saving an untitled project opens a Save As panel; the chosen path "Episode 1" has no
    // extension, so ".mqp" is added.
    MQMainWindowController& w = window();
    w.replaceTextInTextView(kSample);
    prompts_.answerPanel({path(QStringLiteral("Episode 1"))});
    ASSERT_TRUE(w.saveMarqueeDoc());
    ASSERT_EQ(prompts_.panels().size(), 1u);
    EXPECT_EQ(prompts_.panels()[0].suggestedName, QStringLiteral("Marquee Project File.mqp"));
    EXPECT_EQ(prompts_.panels()[0].extensions, QStringList{QStringLiteral("mqp")});
    const QString saved = path(QStringLiteral("Episode 1.mqp"));
    EXPECT_EQ(w.marqueeFilePath(), saved);
    EXPECT_TRUE(w.isSaved());
    EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("Episode 1 - Marquee ")));
    // The saved file becomes the newest recent project.
    EXPECT_EQ(w.recentProjects().newestFirst().first(), saved);

    // A second save goes to the same file without a panel.
    w.replaceTextInTextView(kSample + QStringLiteral("Three\n"));
    // With a path set, saving again writes without a panel, so the panel count stays 1.
    ASSERT_TRUE(w.saveMarqueeDoc());
    EXPECT_EQ(prompts_.panels().size(), 1u);

    // Reopening in a new window proves the second save reached the file.
    reopenWindow();
    window().openMarqueeDocAtFile(saved);
    EXPECT_EQ(window().textView()->toPlainText(), kSample + QStringLiteral("Three\n"));
    EXPECT_TRUE(window().hasFCP7Document());
    EXPECT_EQ(window().marqueeFilePath(), saved);
}

TEST_F(AppTest, FailedSaveIsReportedAndTheProjectStaysUnsaved) {
    MQMainWindowController& w = window();
    // A plain file named "file" is later used as a folder, so writing p.mqp inside it fails.
    QFile blocker(path(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    w.replaceTextInTextView(kSample);
    prompts_.answerPanel({blocker.fileName() + QStringLiteral("/p.mqp")});
    EXPECT_FALSE(w.saveMarqueeDoc());
    ASSERT_EQ(prompts_.asked().size(), 1u);
    EXPECT_EQ(prompts_.asked()[0].title, QStringLiteral("Error"));
    EXPECT_FALSE(w.isSaved());

    // So quitting still asks, and a failing "Save" keeps the window open.
    prompts_.clear();
    prompts_.answer(QStringLiteral("Save"));
    // The failed save left the work unsaved, so closing asks "Quit"; answering "Save" fails again,
    // reports an error and keeps the window open.
    EXPECT_FALSE(w.windowShouldClose());
    EXPECT_EQ(askedTitles(prompts_),
              (QStringList{QStringLiteral("Quit"), QStringLiteral("Error")}));
}

TEST_F(AppTest, QuitPromptAnswers) {
    // Each case sets the quit prompt's answer, whether the project already has a path, any Save As
    // panel answer, and whether the window closes and a file is written.
    struct Case {
        const char* answer;
        bool hasPath;
        QStringList panel; // answer to a Save As panel
        bool closes;
        bool fileWritten;
    };
    const Case cases[] = {
        {"Return", true, {}, false, false},
        {"Don't Save", true, {}, true, false},
        {"Save", true, {}, true, true},
        {"Save", false, {QStringLiteral("untitled")}, true, true},
        {"Save", false, {}, false, false}, // Save As cancelled
    };
    for (const Case& c : cases) {
        reopenWindow();
        MQMainWindowController& w = window();
        // The target name is built from the answer and hasPath, so cases do not share a file.
        const QString target =
            path(QStringLiteral("%1-%2.mqp").arg(QLatin1String(c.answer)).arg(c.hasPath));
        QFile::remove(target);
        QFile::remove(path(QStringLiteral("untitled.mqp")));
        if (c.hasPath) {
            prompts_.answerPanel({target});
            // Save As gives the project a path; the file is then deleted so fileWritten shows only
            // what the quit prompt wrote.
            ASSERT_TRUE(w.saveAsMarqueeDoc());
            QFile::remove(target);
        }
        w.replaceTextInTextView(kSample);
        prompts_.clear();
        prompts_.answer(QString::fromLatin1(c.answer));
        // The last case queues no panel answer, which the table marks as a cancelled Save As:
        // nothing is written and the window stays.
        if (!c.panel.isEmpty()) {
            prompts_.answerPanel({path(c.panel.first())});
        }
        EXPECT_EQ(w.windowShouldClose(), c.closes) << c.answer << c.hasPath;
        EXPECT_EQ(prompts_.asked().front().title, QStringLiteral("Quit"));
        // With a path the quit save goes to the target; without one it goes to untitled.mqp,
        // chosen through the panel.
        const QString written = c.hasPath ? target : path(QStringLiteral("untitled.mqp"));
        EXPECT_EQ(QFileInfo::exists(written), c.fileWritten) << c.answer << c.hasPath;
    }
}

TEST_F(AppTest, QuitRightAfterLaunchAsksBecauseStartupLeavesTheProjectUnsaved) {
    // Start-up leaves the project unsaved, so even an untouched window asks before quitting.
    prompts_.answer(QStringLiteral("Return"));
    EXPECT_FALSE(window().windowShouldClose());
    EXPECT_EQ(askedTitles(prompts_), QStringList{QStringLiteral("Quit")});
}

TEST_F(AppTest, NewPromptAnswers) {
    MQMainWindowController& w = window();
    w.replaceTextInTextView(kSample);
    // "Return" cancels New and keeps the text.
    prompts_.answer(QStringLiteral("Return"));
    w.newMarqueeDoc();
    EXPECT_EQ(w.textView()->toPlainText(), kSample);

    prompts_.answer(QStringLiteral("Save and New"));
    // An empty panel answer cancels Save As, and then nothing new is started.
    prompts_.answerPanel({}); // Save As cancelled: nothing new
    w.newMarqueeDoc();
    EXPECT_EQ(w.textView()->toPlainText(), kSample);

    prompts_.answer(QStringLiteral("Save and New"));
    prompts_.answerPanel({path(QStringLiteral("kept.mqp"))});
    // A completed Save As writes kept.mqp, then New clears the editor and the project path.
    w.newMarqueeDoc();
    EXPECT_TRUE(w.textView()->toPlainText().isEmpty());
    EXPECT_TRUE(w.marqueeFilePath().isEmpty());
    EXPECT_EQ(MQProjectFile::initWithFilePath(path(QStringLiteral("kept.mqp"))).subtitleText,
              kSample);

    w.replaceTextInTextView(kSample);
    // "Don't Save and New File" drops the edits and brings back the untitled title.
    prompts_.answer(QStringLiteral("Don't Save and New File"));
    w.newMarqueeDoc();
    EXPECT_TRUE(w.textView()->toPlainText().isEmpty());
    EXPECT_EQ(w.windowTitle().section(u' ', 0, 0), QStringLiteral("Untitle"));
    // Every prompt New showed had the same title and buttons, in this order.
    for (const Prompt& p : prompts_.asked()) {
        EXPECT_EQ(p.title, QStringLiteral("New Project"));
        EXPECT_EQ(p.buttons, (QStringList{QStringLiteral("Save and New"), QStringLiteral("Return"),
                                          QStringLiteral("Don't Save and New File")}));
    }
}

TEST_F(AppTest, OpenRecentPromptAnswers) {
    MQProjectFile other;
    other.subtitleText = QStringLiteral("other\n");
    const QString otherPath = path(QStringLiteral("other.mqp"));
    ASSERT_TRUE(other.writeToUrl(otherPath));
    MQMainWindowController& w = window();
    w.replaceTextInTextView(kSample);

    prompts_.answer(QStringLiteral("Return"));
    // "Return" leaves the current text in place.
    w.openRecentProject(otherPath);
    EXPECT_EQ(w.textView()->toPlainText(), kSample);

    // "Save and Open" on an untitled project saves it and stays there.
    prompts_.answer(QStringLiteral("Save and Open"));
    prompts_.answerPanel({path(QStringLiteral("mine.mqp"))});
    // The untitled project is saved to mine.mqp, and the window stays on it with the same text.
    w.openRecentProject(otherPath);
    EXPECT_EQ(w.marqueeFilePath(), path(QStringLiteral("mine.mqp")));
    EXPECT_EQ(w.textView()->toPlainText(), kSample);

    // Choosing the current project does nothing.
    prompts_.clear();
    // Choosing the project already open returns without any prompt.
    w.openRecentProject(w.marqueeFilePath());
    EXPECT_TRUE(prompts_.asked().empty());

    w.replaceTextInTextView(kSample + QStringLiteral("more\n"));
    prompts_.answer(QStringLiteral("Save and Open"));
    // Now the project has a path: the edit is saved to mine.mqp, then other.mqp is opened.
    w.openRecentProject(otherPath);
    EXPECT_EQ(w.textView()->toPlainText(), other.subtitleText);
    EXPECT_EQ(MQProjectFile::initWithFilePath(path(QStringLiteral("mine.mqp"))).subtitleText,
              kSample + QStringLiteral("more\n"));

    w.replaceTextInTextView(QStringLiteral("lost on purpose\n"));
    prompts_.answer(QStringLiteral("Don't Save and Open File"));
    // The unsaved text is dropped and mine.mqp opens with what was saved before.
    w.openRecentProject(path(QStringLiteral("mine.mqp")));
    EXPECT_EQ(w.textView()->toPlainText(), kSample + QStringLiteral("more\n"));
}

TEST_F(AppTest, RecentMenuListsNewestFirstAndClears) {
    MQMainWindowController& w = window();
    // Nine projects are opened in turn, with each prompt answered by dropping the current work.
    for (int i = 1; i <= 9; ++i) {
        MQProjectFile project;
        const QString file = path(QStringLiteral("p%1.mqp").arg(i));
        ASSERT_TRUE(project.writeToUrl(file));
        prompts_.answer(QStringLiteral("Don't Save and Open File"));
        w.openRecentProject(file);
    }
    QStringList titles;
    for (QAction* action : w.recentMenu()->actions()) {
        if (!action->isSeparator()) {
            titles << action->text();
        }
    }
    // Only eight projects are kept: p9 first and p2 at index 7, so p1, the oldest, was dropped.
    EXPECT_EQ(titles.size(), 9); // eight projects and the clear item
    EXPECT_EQ(titles.first(), QStringLiteral("p9.mqp"));
    EXPECT_EQ(titles[7], QStringLiteral("p2.mqp"));
    reopenWindow();
    // The list survives a new window.
    EXPECT_EQ(window().recentProjects().files().size(), 8);
    window().clearRectentProjects();
    // Clearing leaves only the separator and the clear item.
    EXPECT_EQ(window().recentMenu()->actions().size(), 2); // separator and the clear item
}

TEST_F(AppTest, ProjectWithMovedMovieFindsItNextToTheProject) {
    // An empty clip.mov is placed beside the project, while the project records a path that does
    // not exist.
    QDir().mkpath(path(QStringLiteral("moved")));
    QFile movie(path(QStringLiteral("moved/clip.mov")));
    ASSERT_TRUE(movie.open(QIODevice::WriteOnly));
    movie.close();
    MQProjectFile project;
    project.moviePath = QStringLiteral("/nowhere/clip.mov");
    project.subtitleText = kSample;
    const QString file = path(QStringLiteral("moved/p.mqp"));
    ASSERT_TRUE(project.writeToUrl(file));
    MQMainWindowController& w = window();
    w.openMarqueeDocAtFile(file);
    // The movie is found by file name in the project's folder, and the project opens as saved with
    // no prompt.
    EXPECT_EQ(w.moviePath(), movie.fileName());
    EXPECT_TRUE(w.isSaved()); // a found movie opens the project as saved
    EXPECT_TRUE(prompts_.asked().empty());
}

TEST_F(AppTest, MissingMovieIsReportedButItsPathIsKept) {
    MQProjectFile project;
    project.moviePath = QStringLiteral("/nowhere/gone.mov");
    project.fcpxXMLString = QStringLiteral("<fcpxml version=\"1.8\"/>");
    // A recorded movie path that does not exist, together with an FCPX document and a
    // needComposition flag set to true.
    project.needComposition = true;
    const QString file = path(QStringLiteral("p.mqp"));
    ASSERT_TRUE(project.writeToUrl(file));
    MQMainWindowController& w = window();
    w.openMarqueeDocAtFile(file);
    // The FCPX document holds no sequence: it is refused, and kept for the next save.
    ASSERT_EQ(prompts_.asked().size(), 2u);
    // The FCPX error comes first, then a prompt naming the missing movie.
    EXPECT_EQ(prompts_.asked()[0].message, QStringLiteral("format error"));
    EXPECT_TRUE(prompts_.asked()[1].message.contains(QStringLiteral("gone.mov")));
    ASSERT_TRUE(w.saveMarqueeDoc());
    const MQProjectFile again = MQProjectFile::initWithFilePath(file);
    // The save keeps the missing movie path, the FCPX text and the flag as they were read.
    EXPECT_EQ(again.moviePath, project.moviePath);
    EXPECT_EQ(again.fcpxXMLString, project.fcpxXMLString);
    EXPECT_TRUE(again.needComposition);
}

TEST_F(AppTest, UnreadableProjectIsReportedAndTheCurrentWorkStays) {
    QFile broken(path(QStringLiteral("broken.mqp")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("garbage");
    broken.close();
    MQMainWindowController& w = window();
    w.replaceTextInTextView(kSample);
    // A file that is not a project gives one "Error" prompt and leaves the editor text and the
    // empty project path as they were.
    w.openMarqueeDocAtFile(broken.fileName());
    ASSERT_EQ(prompts_.asked().size(), 1u);
    EXPECT_EQ(prompts_.asked()[0].title, QStringLiteral("Error"));
    EXPECT_EQ(w.textView()->toPlainText(), kSample);
    EXPECT_TRUE(w.marqueeFilePath().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Autosave and recovery

TEST_F(AppTest, AutoSaveWritesACopyWithoutTouchingTheProjectState) {
    MQMainWindowController& w = window();
    w.replaceTextInTextView(kSample);
    // The autosave writes one file to the autosave folder, holding the editor text.
    w.autoSave();
    const QStringList names = ProjectAutoSave::autoSaveNames(autoSaveFolder());
    ASSERT_EQ(names.size(), 1);
    EXPECT_EQ(
        MQProjectFile::initWithFilePath(QDir(autoSaveFolder()).filePath(names[0])).subtitleText,
        kSample);
    // The project stays unsaved and without a path after the autosave.
    EXPECT_FALSE(w.isSaved());
    EXPECT_TRUE(w.marqueeFilePath().isEmpty());
}

TEST_F(AppTest, ProjectOpenedFromAnAutosaveIsSavedElsewhere) {
    MQProjectFile project;
    project.subtitleText = kSample;
    const QString autosave =
        QDir(autoSaveFolder()).filePath(QStringLiteral("AutoSave_20240101000000.mqp"));
    ASSERT_TRUE(project.writeToUrl(autosave));
    MQMainWindowController& w = window();
    // A project opened from the autosave folder is not saved back there: saving shows a Save As
    // panel with the default name, and the cancelled panel makes the save fail.
    w.openMarqueeDocAtFile(autosave);
    prompts_.answerPanel({});
    EXPECT_FALSE(w.saveMarqueeDoc());
    ASSERT_EQ(prompts_.panels().size(), 1u);
    EXPECT_EQ(prompts_.panels()[0].suggestedName, QStringLiteral("Marquee Project File.mqp"));
}

TEST_F(AppTest, AutoSaveIntervalFollowsTheSetting) {
    MQMainWindowController& w = window();
    // The interval is the setting in minutes times 60000 ms: the start value gives 5 minutes and
    // 10 gives 10 minutes.
    EXPECT_EQ(w.autoSaveIntervalMilliseconds(), 5 * 60 * 1000);
    MQSetting::shareInstance().setAutoSaveTimeInteval(10);
    EXPECT_EQ(w.autoSaveIntervalMilliseconds(), 10 * 60 * 1000);
    MQSetting::shareInstance().setAutoSaveTimeInteval(0);
    // A setting of 0 still gives a one-minute interval.
    EXPECT_EQ(w.autoSaveIntervalMilliseconds(), 60 * 1000);
    // The interval is set back to the 5 minutes this test started from.
    MQSetting::shareInstance().setAutoSaveTimeInteval(5);
}

TEST_F(AppTest, StartupOffersTheAutosaveOfAnUncleanSession) {
    // First launch is turned off so the toolbar prompt does not come before the recovery prompt.
    MQSetting::shareInstance().setIsFirstLaunch(false);
    // A session marked as started 600 s ago and never ended, with an autosave written now, is what
    // start-up treats as unclean.
    ProjectAutoSave::markSessionStarted(QDateTime::currentDateTime().addSecs(-600));
    MQProjectFile project;
    project.subtitleText = kSample;
    const QString autosave =
        QDir(autoSaveFolder())
            .filePath(ProjectAutoSave::fileNameForTime(QDateTime::currentDateTime()));
    ASSERT_TRUE(project.writeToUrl(autosave));

    prompts_.answer(QStringLiteral("Continue"));
    // Loading asks only "Recover Project", offering Cancel and Continue; "Continue" loads the
    // autosaved text.
    window().windowDidLoad();
    ASSERT_EQ(askedTitles(prompts_), QStringList{QStringLiteral("Recover Project")});
    EXPECT_EQ(prompts_.asked()[0].buttons,
              (QStringList{QStringLiteral("Cancel"), QStringLiteral("Continue")}));
    EXPECT_EQ(window().textView()->toPlainText(), kSample);

    // A clean close ends the session: the next start asks nothing.
    prompts_.clear();
    prompts_.answer(QStringLiteral("Don't Save"));
    // Closing asks "Quit", and "Don't Save" lets it close cleanly.
    window().close();
    EXPECT_EQ(askedTitles(prompts_), QStringList{QStringLiteral("Quit")});
    prompts_.clear();
    reopenWindow();
    window().windowDidLoad();
    // After that clean close the new window finds no unclean session and asks nothing.
    EXPECT_TRUE(prompts_.asked().empty()) << qPrintable(askedTitles(prompts_).join(u','));
}
