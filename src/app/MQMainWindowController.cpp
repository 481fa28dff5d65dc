/*
 * Main Marquee window that builds the media, editor and waveform panes, the menus and the step
 * tool bar, and routes every command. It owns the project state (project_) and the subtitle editor
 * (textView_); documents loaded into project_ reach the editor through replaceTextInTextView, and
 * saves read the editor text back. The saved_ flag decides whether New, Open and Quit ask about
 * unsaved work. A timer writes silent autosaves, and the next launch can offer to recover one. The
 * frame-rate selector and MQTimeUtility's FPS are kept in step. Help files are copied out of the
 * resources before the desktop opens them.
 */
#include "app/MQMainWindowController.h"

#include "model/ApplicationInfo.h"

#include "app/FileKinds.h"
#include "app/FolderUtility.h"
#include "app/MQPreferenceWindowController.h"
#include "app/MQProjectFile.h"
#include "app/ProjectAutoSave.h"
#include "editor/MoviePlayerControl.h"
#include "editor/TextTools.h"
#include "editor/views/MQPasteInWindowController.h"
#include "editor/views/SubtitleTextView.h"
#include "media/views/MQMediaPane.h"
#include "model/MQSetting.h"
#include "model/MQStringUtility.h"
#include "model/MQTimeUtility.h"
#include "platform/DefaultsStore.h"
#include "platform/PromptService.h"
#include "platform/Workspace.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QSlider>
#include <QSplitter>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it is wrapped here. Both the constructor
// and movieTypes call it before reading ":/marquee/" files.
static void initMarqueeResources() {
    Q_INIT_RESOURCE(marquee);
}

namespace {

// Shown by both commands that would need a live Final Cut Pro 7 sample text: loadFromFinalCutPro
// and batchChangeFont.
const QString kCannotLoadFromFCP = QStringLiteral(
    "Cannot load Final Cut Pro\"Sample Text\"and its font settings. Please confirm the Final Cut "
    "Pro is launched.If you are using Final Cut Pro X, please export a XML file from Final Cut "
    "Pro X first, then, from Marquee menu, choose \"File\"-\"import FinalCutProX XML\" to get "
    "the sample text");

// The editor's font, kept between sessions.
const QString kTypingAttributesKey = QStringLiteral("TypingAttr");

// A selector label paired with the rate stored as its item data; the label is written out so
// "29.97" shows as typed.
struct FrameRate {
    const char* title;
    double fps;
};
// Eight rates are offered. syncFrameRateSelector matches the current FPS against these values
// within 0.001.
constexpr FrameRate kFrameRates[] = {{"23.976", 23.976}, {"24", 24}, {"25", 25},
                                     {"29.97", 29.97},   {"30", 30}, {"50", 50},
                                     {"59.94", 59.94},   {"60", 60}};

// Falls back to "Marquee" when the application object has no name set.
QString applicationName() {
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Marquee") : name;
}

QString applicationVersion() {
    // MARQUEE_VERSION has to be a string-literal macro, since QStringLiteral accepts only
    // literals.
    return QStringLiteral(MARQUEE_VERSION);
}

// A placeholder command names the feature that will do the work, so it is never silent.
void announceComingFeature(const QString& command, const QString& comingWith) {
    PromptService::warning(FileKinds::notAvailableYet(command, comingWith).message);
}

// The connection's context is the parent, so the command stops firing once the parent is
// destroyed.
QWidget* commandButton(QWidget* parent, const QString& title, const QString& tooltip,
                       std::function<void()> command) {
    auto* button = new QToolButton(parent);
    button->setText(title);
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    QObject::connect(button, &QToolButton::clicked, parent, std::move(command));
    return button;
}

} // namespace

MQMainWindowController::MQMainWindowController(QWidget* parent) : QMainWindow(parent) {
    // Resources are registered before the default XML, the icons and the help files are read from
    // them.
    initMarqueeResources();
    setObjectName(QStringLiteral("MQMainWindowController"));
    setAcceptDrops(true);
    // buildPanes creates textView_, fontSizeSlider_ and the movie pane, which every later step
    // uses.
    buildPanes();
    setMoviePlayer(moviePlayerControl()); // hand timing drives the real player
    buildMenus();
    MQSetting& settings = MQSetting::shareInstance();
    // Hand-timing mode is switched off at every launch, whatever the last session left.
    settings.setSubtitleEditorIsHandMode(false);
    replaceTextWindow_ = new MQReplaceTextWindowController(this);
    consolidateTextWindow_ = new MQConsolidateTextWindowController(this);

    // recentMenu_ exists only after buildMenus, so the recent list is loaded and shown after it.
    recent_.load();
    updateRecentProjectMenu();

    textView_->setTextViewDelegate(this);
    // The editor stays read-only until an FCP7 document loads; didLoadFCP7Document makes it
    // editable. If the default XML fails, it stays read-only.
    textView_->setReadOnly(true);
    textView_->setFocus();

    autoSaveTimer_ = new QTimer(this);
    connect(autoSaveTimer_, &QTimer::timeout, this, &MQMainWindowController::autoSave);
    restartAutoSaveTimer();

    // A string stored under "DefaultXML" wins over the bundled Default.xml. Any other stored type,
    // or none, falls back to the resource. If the resource cannot open, an empty string is passed
    // on.
    const QVariant storedDefault = DefaultsStore::settings().value(QStringLiteral("DefaultXML"));
    QString defaultXml;
    if (storedDefault.typeId() == QMetaType::QString) {
        defaultXml = storedDefault.toString();
    } else {
        QFile resource(QStringLiteral(":/marquee/Default.xml"));
        if (resource.open(QIODevice::ReadOnly)) {
            defaultXml = QString::fromUtf8(resource.readAll());
        }
    }
    // On success this loads the sequence template, sets the FPS and unlocks the editor; on failure
    // it warns and the editor stays read-only.
    findSubtitleTemplateFromFCP7XML(defaultXml);

    saved_ = true;
    // The editor starts empty even when the default XML carried subtitle text.
    replaceTextInTextView(QString());

    // A changed interval in the preferences restarts the timer at once.
    connect(&settings, &MQSetting::autoSaveTimeIntevalChanged, this,
            &MQMainWindowController::restartAutoSaveTimer);
    // The editor's font as last chosen, else the view's own.
    QFont typingFont = textView_->font();
    const QVariant typing = DefaultsStore::settings().value(kTypingAttributesKey);
    if (typing.typeId() == QMetaType::QString) {
        // Parses the QFont::toString form written by setCurrentFontSize. Only the size is used,
        // because applyFontSize always builds a Helvetica font.
        typingFont.fromString(typing.toString());
    }
    // int() truncates, so 12.5 points becomes 12. A pixel-sized font gives pointSizeF -1, which
    // applyFontSize ignores.
    applyFontSize(int(typingFont.pointSizeF()));

    // The registration is kept in toolbarObserver_; a changed toolbar preference rebuilds the step
    // tool bar in place.
    toolbarObserver_ = ObserverGuard(NotificationCenter::defaultCenter().addObserver(
        kToolbarButtonPreferenceChangedNotification, this,
        [this](const Notification&) { initToolBarItems(); }));
    initToolBarItems();
    setWindowTitle();
    // Initial size only; the minimum widths set in buildPanes still apply.
    resize(1440, 860);
}

MQMainWindowController::~MQMainWindowController() {
    // The editor outlives this part of the window while the children are torn down.
    textView_->setTextViewDelegate(nullptr);
    detachMediaDelegates();
}

void MQMainWindowController::windowDidLoad() {
    setWindowTitle();
    MQSetting& settings = MQSetting::shareInstance();
    if (settings.isFirstLaunch()) {
        // Answer 0 is Final Cut Pro X and answer 1 is Final Cut Pro 7; the tool bar is rebuilt to
        // match.
        const int answer = PromptService::instance().ask(
            {QStringLiteral("Toolbar Buttons for"),
             QStringLiteral("Which editing system do you send your subtitles to? You can change "
                            "this later in the preferences."),
             {QStringLiteral("Final Cut Pro X"), QStringLiteral("Final Cut Pro 7")},
             0});
        settings.setIsFinalCutPro7ToolBar(answer == 1);
        settings.setIsFirstLaunch(false);
        settings.save();
        initToolBarItems();
    }
    const QString folder = FolderUtility::sharedInstance().getProjectAutoSaveFolder();
    // The recoverable autosave is looked up before this session is marked started, so the lookup
    // sees what the previous run left.
    const QString recoverable = ProjectAutoSave::recoverableAutoSave(folder);
    ProjectAutoSave::markSessionStarted(QDateTime::currentDateTime());
    if (!recoverable.isEmpty() &&
        PromptService::confirm(
            QStringLiteral("Recover Project"),
            QStringLiteral("%1 did not quit normally last time. Your work was autosaved at %2. "
                           "Do you want to open the autosaved project?")
                .arg(applicationName(),
                     QFileInfo(recoverable).lastModified().toString(Qt::TextDate)))) {
        // The recovered file opens directly, without the unsaved-work question of
        // openProjectAfterAsking.
        openMarqueeDocAtFile(recoverable);
    }
}

// ---------------------------------------------------------------------------------------------
// Panes, menus and toolbar

void MQMainWindowController::buildPanes() {
    // The vertical splitter holds mainSplitter_ on top (media panes beside the editor) and the
    // waveform pane below.
    editorSplitter_ = new QSplitter(Qt::Vertical, this);
    mainSplitter_ = new QSplitter(Qt::Horizontal, editorSplitter_);

    // The media panes go in first, so the editor pane is child 1 of mainSplitter_, the index that
    // setStretchFactor(1, 1) targets.
    buildMediaPanes(mainSplitter_);

    auto* editorPane = new QWidget(mainSplitter_);
    editorPane->setObjectName(QStringLiteral("editorPane"));
    auto* editorLayout = new QVBoxLayout(editorPane);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    editorLayout->setSpacing(0);
    // A tool bar, so that on a narrow editor the buttons that do not fit move to its overflow
    // menu instead of being clipped.
    auto* editorButtons = new QToolBar(editorPane);
    editorButtons->setMovable(false);
    editorButtons->setFloatable(false);
    editorButtons->setContentsMargins(4, 0, 4, 0);
    // Each button gets an object name so it can be found and styled by name; its clicks run the
    // given command.
    const auto button = [this, editorButtons](const char* name, const QString& title,
                                              const QString& tip, std::function<void()> command) {
        QWidget* widget = commandButton(this, title, tip, std::move(command));
        widget->setObjectName(QString::fromLatin1(name));
        editorButtons->addWidget(widget);
    };
    button("insertTimeCodeButton", QStringLiteral("Insert TC"),
           QStringLiteral("Insert Timecode. Shortcut: F6 or Command+,"),
           [this] { didPressInsertTimeCodeButton(); });
    button("deleteTimeCodeButton", QStringLiteral("Delete TC"),
           QStringLiteral("Delete Timecode From Selected Text. Shortcut: Command+delete"),
           [this] { deleteTimeCode(); });
    button("insertLineBreakButton", QStringLiteral("Line Break"),
           QStringLiteral("Insert Line Break"), [this] { insertBreakLine(); });
    button("adjustTimeCodeButton", QStringLiteral("Adjust"), QStringLiteral("Timecode Adjustment"),
           [this] { didPressAdjustTimeCodeMenuItem(); });
    button("findErrorTimeCodeButton", QStringLiteral("Find Error"),
           QStringLiteral("Find Error Timecode"), [this] { findErrorTimeCode(); });
    button("mergeLinesButton", QStringLiteral("Merge"),
           QStringLiteral("Merge Even Lines to Odd Lines"), [this] { convertDoubleLine(); });
    button("cutEvenLinesButton", QStringLiteral("Cut Even"), QStringLiteral("Cut Even Lines"),
           [this] { cutEvenLines(); });
    button("consolidateButton", QStringLiteral("Consolidate"),
           QStringLiteral("Consolidate Text Files"), [this] { consolidateText(); });
    button("replaceTextButton", QStringLiteral("Replace"), QStringLiteral("Replace Text"),
           [this] { replaceText(); });
    // The expanding spacer pushes the font-size slider to the right end of the bar.
    auto* stretch = new QWidget(editorButtons);
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    editorButtons->addWidget(stretch);
    fontSizeSlider_ = new QSlider(Qt::Horizontal, editorButtons);
    // Sizes run from 9 to 48 points; values outside this range set by applyFontSize are clamped by
    // the slider, but the font keeps them.
    fontSizeSlider_->setRange(9, 48);
    fontSizeSlider_->setFixedWidth(72);
    fontSizeSlider_->setToolTip(QStringLiteral("Font size"));
    // User moves go through setCurrentFontSize, which also stores the font; applyFontSize sets the
    // slider with signals blocked.
    connect(fontSizeSlider_, &QSlider::valueChanged, this,
            &MQMainWindowController::setCurrentFontSize);
    editorButtons->addWidget(fontSizeSlider_);
    editorButtons->setObjectName(QStringLiteral("editorButtons"));
    // The selector names this bar only, so the bottom rule does not spread to child widgets.
    editorButtons->setStyleSheet(QStringLiteral(
        "#editorButtons { border: none; border-bottom: 1px solid rgb(196,196,196); }"));
    editorLayout->addWidget(editorButtons);

    textView_ = new SubtitleTextView(editorPane);
    textView_->setObjectName(QStringLiteral("textView"));
    editorLayout->addWidget(textView_, 1);
    // buildFindBar creates findBar_, which sits below the editor.
    buildFindBar(editorPane);
    editorLayout->addWidget(findBar_);

    waveformPane_ = buildWaveformPane(editorSplitter_);

    // The divider limits: the movie pane at least 700 wide and the editor at least 500; the
    // waveform pane between 200 (or what its blocks need) and 500 high.
    moviePane_->setMinimumWidth(700);
    editorPane->setMinimumWidth(500);
    // The waveform pane is at least 200 high, or taller if its blocks' size hint needs more.
    waveformPane_->setMinimumHeight(qMax(200, waveformPane_->minimumSizeHint().height()));
    waveformPane_->setMaximumHeight(500);
    mainSplitter_->setChildrenCollapsible(false);
    editorSplitter_->setChildrenCollapsible(false);
    // Extra width goes to the editor pane (index 1) and extra height to the top splitter (index
    // 0).
    mainSplitter_->setStretchFactor(1, 1);
    editorSplitter_->setStretchFactor(0, 1);
    // Starting heights are 480 for the top and 300 for the waveform, inside its 200 to 500 limits.
    editorSplitter_->setSizes({480, 300});
    setCentralWidget(editorSplitter_);
}

// Returns the action so callers can chain setShortcut; the window is the connection context.
QAction* MQMainWindowController::addCommand(QMenu* menu, const QString& title,
                                            std::function<void()> command) {
    QAction* action = menu->addAction(title);
    connect(action, &QAction::triggered, this, std::move(command));
    return action;
}

// The '&' mnemonic markers are removed before the title is named in the warning, so "&Print..." is
// announced as "Print...".
QAction* MQMainWindowController::addPlaceholder(QMenu* menu, const QString& title,
                                                const QString& comingWith) {
    return addCommand(menu, title, [title, comingWith] {
        announceComingFeature(QString(title).remove(u'&'), comingWith);
    });
}

void MQMainWindowController::buildMenus() {
    const QString name = applicationName();
    const QString fcp7Export = QStringLiteral("the FCP7 export");
    QMenuBar* bar = menuBar();

    QMenu* app = bar->addMenu(name);
    // The About box reuses the question prompt with a single OK button and ignores the answer.
    addCommand(app, QStringLiteral("About %1").arg(name), [name] {
        PromptService::instance().ask(
            {QStringLiteral("About %1").arg(name),
             QStringLiteral("%1 %2\nA subtitle editor for film and video editors.")
                 .arg(name, applicationVersion()),
             {QStringLiteral("OK")},
             0});
    });
    addCommand(app, QStringLiteral("Preference..."), [this] {
        showPreference();
    })->setShortcut(QKeySequence::Preferences);
    app->addSeparator();
    addCommand(app, QStringLiteral("Quit %1").arg(name), [this] {
        close();
    })->setShortcut(QKeySequence::Quit);

    QMenu* file = bar->addMenu(QStringLiteral("File"));
    addCommand(file, QStringLiteral("New"), [this] {
        newMarqueeDoc();
    })->setShortcut(QKeySequence::New);
    addCommand(file, QStringLiteral("Open..."), [this] {
        openMarqueeDoc();
    })->setShortcut(QKeySequence::Open);
    // Filled and refilled by updateRecentProjectMenu.
    recentMenu_ = file->addMenu(QStringLiteral("Open Recent"));
    file->addSeparator();
    addCommand(file, QStringLiteral("Import SRT File"), [this] { loadSRTFile(); });
    importMenu_ = file->addMenu(QStringLiteral("Import"));
    exportMenu_ = file->addMenu(QStringLiteral("Export"));
    // Both submenus must exist before initImportAndExportMenuItem fills them.
    initImportAndExportMenuItem();
    addCommand(file, QStringLiteral("Export SRT File"), [this] { saveSRTFile(); });
    addCommand(file, QStringLiteral("Export STL File"), [this] { saveSTLFile(); });
    addPlaceholder(file, QStringLiteral("Export SMOKE XML File"),
                   QStringLiteral("the Smoke export"));
    addCommand(file, QStringLiteral("Export Adobe Encore File"), [this] { saveTextScriptFile(); });
    addCommand(file, QStringLiteral("Export Avid File"), [this] { exportAvidFile(); });
    addCommand(file, QStringLiteral("Export Plain Text File"),
               [this] { didPressExportPlainTextMenuItem(); });
    file->addSeparator();
    addCommand(file, QStringLiteral("Close"), [this] {
        close();
    })->setShortcut(QKeySequence::Close);
    addCommand(file, QStringLiteral("Save %1 Project...").arg(MQProjectFile::kExtension), [this] {
        saveMarqueeDoc();
    })->setShortcut(QKeySequence::Save);
    addCommand(file, QStringLiteral("Save As..."), [this] {
        saveAsMarqueeDoc();
    })->setShortcut(QKeySequence::SaveAs);
    file->addSeparator();
    addPlaceholder(file, QStringLiteral("Page Setup..."), QStringLiteral("printing"));
    addPlaceholder(file, QStringLiteral("Print..."), QStringLiteral("printing"));

    // Each call adds its own pair of Import Movie and Import Text actions, so the three editor
    // menus hold separate actions for the same commands.
    const auto addImportCommands = [this](QMenu* menu) {
        addCommand(menu, QStringLiteral("Import Movie"), [this] { loadMovie(); });
        addCommand(menu, QStringLiteral("Import Text"), [this] { loadTextFile(); });
    };
    QMenu* fcp7 = bar->addMenu(QStringLiteral("Final Cut Pro 7"));
    addCommand(fcp7, QStringLiteral("Get FCP Sequence"), [this] { loadFromFinalCutPro(); });
    addCommand(fcp7, QStringLiteral("Import XML File"), [this] { loadXMLFile(); });
    addPlaceholder(fcp7, QStringLiteral("Export XML File"), fcp7Export);
    addPlaceholder(fcp7, QStringLiteral("Send to FCP"), fcp7Export);
    addCommand(fcp7, QStringLiteral("Change Font Settings"), [this] { batchChangeFont(); });
    fcp7->addSeparator();
    addImportCommands(fcp7);

    QMenu* fcpxMenu = bar->addMenu(QStringLiteral("Final Cut Pro X"));
    addCommand(fcpxMenu, QStringLiteral("Import FCPXML File"), [this] { loadFinalCutProXXML(); });
    addCommand(fcpxMenu, QStringLiteral("Export FCPXML File"), [this] { saveFinalCutProXXML(); });
    addCommand(fcpxMenu, QStringLiteral("Send to FCPX"), [this] { sendToFCPX(); });
    addCommand(fcpxMenu, QStringLiteral("Change Font Settings"),
               [this] { didPressBatchChangeFCPXFontMenuItem(); });
    addCommand(fcpxMenu, QStringLiteral("Change Title Template"),
               [this] { changeTitleTemplate(); });
    fcpxMenu->addSeparator();
    addImportCommands(fcpxMenu);

    QMenu* premiere = bar->addMenu(QStringLiteral("Premiere"));
    addPlaceholder(premiere, QStringLiteral("Import XML and PR Title..."),
                   QStringLiteral("the Premiere export"));
    premiere->addSeparator();
    addImportCommands(premiere);

    QMenu* edit = bar->addMenu(QStringLiteral("Edit"));
    // The pointer-to-member is applied to textView_ when the action fires. An empty key sequence
    // leaves the action without a shortcut.
    const auto editCommand = [&](const QString& title, QKeySequence key,
                                 void (QPlainTextEdit::*slot)()) {
        addCommand(edit, title, [this, slot] { (textView_->*slot)(); })->setShortcut(key);
    };
    editCommand(QStringLiteral("Undo"), QKeySequence::Undo, &QPlainTextEdit::undo);
    editCommand(QStringLiteral("Redo"), QKeySequence::Redo, &QPlainTextEdit::redo);
    edit->addSeparator();
    editCommand(QStringLiteral("Cut"), QKeySequence::Cut, &QPlainTextEdit::cut);
    editCommand(QStringLiteral("Copy"), QKeySequence::Copy, &QPlainTextEdit::copy);
    editCommand(QStringLiteral("Paste"), QKeySequence::Paste, &QPlainTextEdit::paste);
    // The same plain paste as Paste, with no shortcut of its own.
    editCommand(QStringLiteral("Paste and Match Style"), QKeySequence(), &QPlainTextEdit::paste);
    // Removes only the selection; with nothing selected, removeSelectedText leaves the text as it
    // is.
    addCommand(edit, QStringLiteral("Delete"),
               [this] { textView_->textCursor().removeSelectedText(); });
    editCommand(QStringLiteral("Select All"), QKeySequence::SelectAll, &QPlainTextEdit::selectAll);
    edit->addSeparator();
    addCommand(edit, QStringLiteral("Find"), [this] {
        showFindBar();
    })->setShortcut(QKeySequence::Find);

    QMenu* toolsMenu = bar->addMenu(QStringLiteral("Tools"));
    addCommand(toolsMenu, QStringLiteral("Convert Time Code Format"),
               [this] { convertTimeCodeFormat(); });
    // Shares convertDoubleLine with the editor's Merge button.
    addCommand(toolsMenu, QStringLiteral("Convert To Bilingual"), [this] { convertDoubleLine(); });
    addCommand(toolsMenu, QStringLiteral("Cut Odd Lines"), [this] { cutOddLines(); });
    addCommand(toolsMenu, QStringLiteral("Cut Even Lines"), [this] { cutEvenLines(); });
    addCommand(toolsMenu, QStringLiteral("Insert Line Break \"|\""), [this] { insertBreakLine(); });
    addCommand(toolsMenu, QStringLiteral("Convert Punctuation to Return"),
               [this] { convertPuntuation(); });
    addCommand(toolsMenu, QStringLiteral("Replace Text"), [this] { replaceText(); });
    addCommand(toolsMenu, QStringLiteral("Replace Time Code"), [this] { replaceTimeCode(); });
    addCommand(toolsMenu, QStringLiteral("Consolidate Text File"), [this] { consolidateText(); });
    addCommand(toolsMenu, QStringLiteral("Remove Empty Lines"),
               [this] { didPressRemoveEmptyLineMenuItem(); });
    addCommand(toolsMenu, QStringLiteral("Auto Correct Error Timecode"),
               [this] { autoCorrectErrorTimecode(); });

    QMenu* window = bar->addMenu(QStringLiteral("Window"));
    addCommand(window, QStringLiteral("Minimize"), [this] {
        showMinimized();
    })->setShortcut(QKeySequence(QStringLiteral("Ctrl+M")));
    addCommand(window, QStringLiteral("Zoom"),
               [this] { isMaximized() ? showNormal() : showMaximized(); });
    addCommand(window, QStringLiteral("Bring All To Front"), [this] {
        showNormal();
        raise();
        activateWindow();
    });

    QMenu* help = bar->addMenu(QStringLiteral("Help"));
    addCommand(help, QStringLiteral("Help"), [this] {
        openPDFHelp();
    })->setShortcut(QKeySequence::HelpContents);
    addCommand(help, QStringLiteral("Video Tutorial"), [this] { openMovieHelp(); });
    addCommand(help, QStringLiteral("Visit Website"), [this] { openURLHelp(); });
    addCommand(help, QStringLiteral("Ask Support/Bug Report"),
               [this] { didPressBugReportButton(); });
}

// The bar is created once and cleared on every rebuild, so a preference change replaces the steps
// rather than adding a second bar.
void MQMainWindowController::initToolBarItems() {
    if (!toolBar_) {
        toolBar_ = addToolBar(QStringLiteral("Steps"));
        toolBar_->setObjectName(QStringLiteral("stepToolBar"));
        toolBar_->setMovable(false);
        toolBar_->setIconSize(QSize(32, 32));
        toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    }
    toolBar_->clear();
    // The old selector went with the cleared bar; it stays null until the new one is made, so
    // syncFrameRateSelector skips.
    frameRate_ = nullptr;
    const bool fcp7 = MQSetting::shareInstance().isFinalCutPro7ToolBar();
    const QString name = applicationName();
    // The icon comes from ":/marquee/icons/<icon>.svg", and the icon name is also the object name,
    // so both variants of step 1 share "import_xml".
    const auto step = [this](const QString& title, const QString& icon, const QString& tooltip,
                             std::function<void()> command) {
        QAction* action =
            toolBar_->addAction(QIcon(QStringLiteral(":/marquee/icons/%1.svg").arg(icon)), title);
        action->setToolTip(tooltip);
        action->setObjectName(icon);
        connect(action, &QAction::triggered, this, std::move(command));
    };
    // The FCP7 or FCPX variant of steps 1 and 5 follows the preference chosen at first launch in
    // windowDidLoad.
    if (fcp7) {
        step(QStringLiteral("1.Get FCP7 Sequence"), QStringLiteral("import_xml"),
             QStringLiteral("Create a new video track on the top of Final Cut Pro timeline. Then "
                            "make a Sample Text on the top video track and change the Font,Color "
                            "and Position. %1 support \"Text\" , \"Outline Text\" or 3rd-Party "
                            "\"Text UP 2\". All the subtitles in Marquee will be the same font "
                            "setting with this Sample Text.")
                 .arg(name),
             [this] { loadFromFinalCutPro(); });
    } else {
        step(QStringLiteral("1.Import FCPXXML"), QStringLiteral("import_xml"),
             QStringLiteral("Please make a Title Template connecting to a clip in FCPX main "
                            "track. You can change the font settings to the title template. Then "
                            "you should export the project to xml file by Menu File->Export "
                            "XML..."),
             [this] { loadFinalCutProXXML(); });
    }
    step(QStringLiteral("2.Import Video"), QStringLiteral("import_video"),
         QStringLiteral("Load Mov exported from Final Cut Pro. From Final Cut Pro Menu "
                        "\"File-Export-Quicktime Movie\". Untick the Make \"Movie "
                        "Self-contained\" will save disk space and export duration."),
         [this] { loadMovie(); });
    step(QStringLiteral("3.Import Text"), QStringLiteral("import_text"),
         QStringLiteral("Load plain TEXT file created by Mac OS or Windows. One sentence per "
                        "line. You can copy and paste text from any software instead. You can "
                        "also edit the text after Load or Paste"),
         [this] { loadTextFile(); });
    step(QStringLiteral("4.Make Timecode"), QStringLiteral("make_timecode"),
         QStringLiteral("Place the mouse cursor to the line you want to HAND timecodes. Press "
                        "TAB on the keyboard or click the PLAY icon to play or pause video. Press "
                        "Spacebar to generate IN and OUT timecodes."),
         [this] { makeTimeCode(); });
    if (fcp7) {
        step(QStringLiteral("5.Send to FCP7"), QStringLiteral("export_xml"),
             QStringLiteral("Please check the timecodes before and after the timecode remarked "
                            "with red or yellow underline. After succeeding the Send to FCP, "
                            "return to Final Cut Pro and open the new sequence named like "
                            "***from %1***.")
                 .arg(name),
             [] {
                 // The FCP7 send step has no exporter, so it only announces the feature.
                 announceComingFeature(QStringLiteral("5.Send to FCP7"),
                                       QStringLiteral("the FCP7 export"));
             });
    } else {
        step(QStringLiteral("5.Send to FCPX"), QStringLiteral("export_xml"),
             QStringLiteral("After xml file exported, please go to FCPX and import this xml file "
                            "by clicking on Menu File->Import->XML..."),
             [this] { sendToFCPX(); });
    }

    toolBar_->addSeparator();
    // Each item keeps its rate as item data; the handler below reads it back by index.
    frameRate_ = new QComboBox(toolBar_);
    frameRate_->setObjectName(QStringLiteral("frameRateSelector"));
    frameRate_->setToolTip(QStringLiteral("Frame rate of the timecodes"));
    for (const FrameRate& rate : kFrameRates) {
        frameRate_->addItem(QString::fromLatin1(rate.title), rate.fps);
    }
    toolBar_->addWidget(frameRate_);
    // activated, unlike currentIndexChanged, fires only on a user choice, so the sync's
    // setCurrentIndex does not feed back into setFPS.
    syncFrameRateSelector();
    connect(frameRate_, &QComboBox::activated, this, [this](int index) {
        // The global FPS changes first; frameRateDidChange then re-reads every line at the new
        // rate.
        MQTimeUtility::sharedInstance().setFPS(frameRate_->itemData(index).toDouble());
        frameRateDidChange();
    });

    // The expanding spacer pushes Help, Support and Preference to the right end.
    auto* spacer = new QWidget(toolBar_);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolBar_->addWidget(spacer);
    step(QStringLiteral("Help"), QStringLiteral("help"), QStringLiteral("Show Help"),
         [this] { openPDFHelp(); });
    step(QStringLiteral("Support"), QStringLiteral("support"),
         QStringLiteral("Send support email to us"), [this] { didPressBugReportButton(); });
    step(QStringLiteral("Preference"), QStringLiteral("preference"),
         QStringLiteral("Show preference"), [this] { showPreference(); });
}

void MQMainWindowController::syncFrameRateSelector() {
    if (!frameRate_) {
        return;
    }
    // With an FPS of 29.97, the item "29.97" matches within 0.001 and is selected. With no match,
    // the current selection stays as it was.
    const double fps = MQTimeUtility::sharedInstance().getFPS();
    for (int i = 0; i < frameRate_->count(); ++i) {
        if (qAbs(frameRate_->itemData(i).toDouble() - fps) < 0.001) {
            frameRate_->setCurrentIndex(i);
            return;
        }
    }
}

void MQMainWindowController::frameRateDidChange() {
    // The frame fields of the codes now count at the new rate: the lines are read again so that
    // their times (and everything that takes them from the list) follow.
    subtitleTextModel().refreshSubtitles();
    // After the refresh, the line under the caret is set again as the current editing line.
    editor().setCurrentEditingLine(editor().lineAtCaret());
    const qsizetype count = subtitleTextModel().lineCount();
    // Every line gets its display attributes again, since they depend on the re-read times.
    for (qsizetype i = 0; i < count; ++i) {
        editor().addDisplayAttributeToSubtitleline(i);
    }
    textView_->restyleLines(0, count);
    editor().refreshTextViewDisplay();
}

// ---------------------------------------------------------------------------------------------
// Dropped files

const QStringList& MQMainWindowController::movieTypes() {
    // Read once, on first use, as a function-local static. The resources are registered here,
    // since this can run before any window exists. Each line holds one extension; lines are
    // trimmed and lowercased, and blank lines and '#' lines are skipped. If the file cannot open,
    // the list is empty and no file counts as a movie.
    static const QStringList types = [] {
        initMarqueeResources();
        QStringList list;
        QFile file(QStringLiteral(":/marquee/MovieType.txt"));
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            for (const QByteArray& line : file.readAll().split('\n')) {
                const QString type = QString::fromUtf8(line).trimmed().toLower();
                if (!type.isEmpty() && !type.startsWith(u'#')) {
                    list.push_back(type);
                }
            }
        }
        return list;
    }();
    return types;
}

bool MQMainWindowController::isMovieFile(const QString& path) {
    // Only the last suffix is compared, in lower case: "Clip.MOV" matches "mov", and "a.mov.txt"
    // is compared as "txt".
    return movieTypes().contains(QFileInfo(path).suffix().toLower());
}

void MQMainWindowController::didDragFileIntoView(const QString& path) {
    // Dispatch order: a movie extension wins, then a project, then an FCPX XML. Every other kind
    // goes to importFile as forImport classified it.
    if (isMovieFile(path)) {
        openMovie(path);
        return;
    }
    const FileKinds::FileKind& kind = FileKinds::forImport(path);
    if (kind.kind == FileKinds::Kind::Project) {
        openProjectAfterAsking(path);
        return;
    }
    if (kind.kind == FileKinds::Kind::FCPXXML) {
        dragFCPXFile(path);
        return;
    }
    importFile(kind, path);
}

void MQMainWindowController::dragEnterEvent(QDragEnterEvent* event) {
    // Any drag carrying URLs is accepted here; the drop keeps only the local files.
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void MQMainWindowController::dropEvent(QDropEvent* event) {
    // Each local file is dispatched in turn, so dropping two projects runs the open question once
    // for each.
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            didDragFileIntoView(url.toLocalFile());
        }
    }
    event->acceptProposedAction();
}

void MQMainWindowController::dragXmlFile(const QString& path) {
    // Always imported as FCP7 XML, whatever the file's extension.
    importFile(FileKinds::of(FileKinds::Kind::FCP7XML), path);
}

// ---------------------------------------------------------------------------------------------
// Exchange documents

bool MQMainWindowController::findSubtitleTemplateFromFCP7XML(const QString& xml) {
    // On failure the warning is shown and the editor and FPS stay as they were.
    if (const Status status = project_.loadFCP7Document(xml); !status) {
        PromptService::warning(status.message);
        return false;
    }
    didLoadFCP7Document();
    replaceTextInTextView(project_.subtitleText);
    return true;
}

void MQMainWindowController::didLoadFCP7Document() {
    // The editor's codes count frames at the sequence's timebase.
    MQTimeUtility::sharedInstance().setFPS(*project_.frameRate());
    syncFrameRateSelector();
    textView_->setReadOnly(false);
    textView_->setFocus();
}

bool MQMainWindowController::checkContent() {
    // An empty editor needs no question; otherwise the user's confirmation decides.
    if (textView_->toPlainText().isEmpty()) {
        return true;
    }
    return PromptService::confirm(QStringLiteral("Warning"),
                                  QStringLiteral("The current text in editor will be cleared. If "
                                                 "you don't save project, please save the "
                                                 "project first."));
}

bool MQMainWindowController::checkXML() {
    // Only a loaded FCP7 document passes; an FCPX document alone does not let text be imported.
    if (project_.fcp7) {
        return true;
    }
    PromptService::warning(QStringLiteral("Please Load FCP Sample Text or Import XML File first."));
    return false;
}

void MQMainWindowController::loadFromFinalCutPro() {
    if (!checkContent()) {
        return;
    }
    // Final Cut Pro 7 is reached by Apple Events, which this system does not have.
    PromptService::warning(kCannotLoadFromFCP);
}

void MQMainWindowController::batchChangeFont() {
    // Even after confirming, the user only gets the Final Cut Pro 7 warning.
    if (PromptService::confirm(QStringLiteral("Warning"),
                               QStringLiteral("This is a combination of \"Load FCP Sample Text\" "
                                              "and \"Send to FCP\". It'll clear the current "
                                              "editor and FCP font settings. Do you want to "
                                              "continue?"))) {
        PromptService::warning(kCannotLoadFromFCP);
    }
}

void MQMainWindowController::loadXMLFile() {
    if (!checkContent()) {
        return;
    }
    FilePanel panel;
    panel.title = QStringLiteral("Import XML File");
    const QString path = PromptService::chooseFile(panel);
    if (!path.isEmpty()) {
        dragXmlFile(path);
    }
}

void MQMainWindowController::loadTextFile() {
    if (!checkContent() || !checkXML()) {
        return;
    }
    using FileKinds::Kind;
    const std::initializer_list<Kind> scripts = {Kind::PlainText, Kind::Word, Kind::Rtf};
    FilePanel panel;
    panel.title = QStringLiteral("Import Text");
    // A ".title" file is offered by the panel but has no reader.
    panel.extensions = FileKinds::extensionsOf(scripts) << QStringLiteral("title");
    const QString path = PromptService::chooseFile(panel);
    if (path.isEmpty()) {
        return;
    }
    const FileKinds::FileKind& kind = FileKinds::forImport(path);
    // Any kind outside the three script kinds returns here without a message.
    if (std::find(scripts.begin(), scripts.end(), kind.kind) != scripts.end()) {
        importFile(kind, path);
    }
}

// ---------------------------------------------------------------------------------------------
// Project

void MQMainWindowController::replaceTextInTextView(const QString& text) {
    // One undoable edit over the whole text; the line list follows through the edit path, the
    // caret goes to the top and the whole text is restyled.
    textView_->setString(text);
    saved_ = false;
}

QString MQMainWindowController::projectName() const {
    // A new project shows as "Untitle".
    if (marqueeFilePath_.isEmpty()) {
        return QStringLiteral("Untitle");
    }
    const QString name = QFileInfo(marqueeFilePath_).fileName();
    // chopped(4) removes the last four characters, such as ".abc", so "Film.abc" shows as "Film".
    // Names of four characters or fewer are kept whole.
    return name.size() > 4 ? name.chopped(4) : name;
}

void MQMainWindowController::setWindowTitle() {
    // For example "Film - Marquee 1.0", read from the project file name, the application name and
    // the version macro.
    setWindowTitle(
        QStringLiteral("%1 - %2 %3").arg(projectName(), applicationName(), applicationVersion()));
}

// Used when starting a new project: the movie closes, the work counts as saved, and the window
// comes to the front.
void MQMainWindowController::clean() {
    closeMovie();
    saved_ = true;
    raise();
    activateWindow();
    setWindowTitle();
}

bool MQMainWindowController::saveMarqueeDocToFile(const QString& path) {
    // The editor text is copied into the project first, so the file holds what is on screen.
    project_.subtitleText = textView_->toPlainText();
    // For autosaves, errors are silent and saved_ is left untouched, so an autosave never marks
    // the user's work as saved.
    const bool autosave = ProjectAutoSave::isAutoSaveName(path);
    if (const Status status = project_.saveProject(path); !status) {
        if (!autosave) {
            PromptService::error(status.message);
        }
        return false;
    }
    if (!autosave) {
        saved_ = true;
        ProjectAutoSave::recordProjectSaved(QDateTime::currentDateTime());
    }
    return true;
}

bool MQMainWindowController::saveMarqueeDoc() {
    // A project opened from an autosave file, as after recovery, goes through Save As so it gets a
    // location of its own.
    if (!marqueeFilePath_.isEmpty() && !ProjectAutoSave::isAutoSaveName(marqueeFilePath_)) {
        return saveMarqueeDocToFile(marqueeFilePath_);
    }
    return saveAsMarqueeDoc();
}

bool MQMainWindowController::saveAsMarqueeDoc() {
    FilePanel panel;
    panel.kind = FilePanel::Kind::Save;
    panel.title = QStringLiteral("Save As");
    panel.extensions = {MQProjectFile::kExtension};
    if (!marqueeFilePath_.isEmpty() && !ProjectAutoSave::isAutoSaveName(marqueeFilePath_)) {
        panel.directory = QFileInfo(marqueeFilePath_).path();
        panel.suggestedName = QFileInfo(marqueeFilePath_).fileName();
    } else {
        panel.suggestedName =
            QStringLiteral("%1 Project File.%2").arg(applicationName(), MQProjectFile::kExtension);
    }
    QString path = PromptService::chooseFile(panel);
    if (path.isEmpty()) {
        return false;
    }
    // The extension check is case-sensitive; "Show" and "Show.ABC" both get ".<extension>"
    // appended.
    if (!path.endsWith(u'.' + MQProjectFile::kExtension)) {
        path += u'.' + MQProjectFile::kExtension;
    }
    // The path is recorded before the write, so the recent menu and the title already name it even
    // if the save then fails.
    marqueeFilePath_ = path;
    recent_.add(path);
    updateRecentProjectMenu();
    setWindowTitle();
    // The path is now set, so this writes to it and returns the result of that write.
    return saveMarqueeDoc();
}

void MQMainWindowController::openMarqueeDoc() {
    FilePanel panel;
    panel.title = QStringLiteral("Open");
    panel.extensions = FileKinds::of(FileKinds::Kind::Project).extensions;
    const QString path = PromptService::chooseFile(panel);
    if (!path.isEmpty()) {
        openProjectAfterAsking(path);
    }
}

void MQMainWindowController::openMarqueeDocAtFile(const QString& path) {
    // The whole file is read before any state changes.
    const Result<MQProjectFile> project = MQProjectFile::read(path);
    if (!project) {
        // The current work stays; an unreadable file is not replaced by an empty project that a
        // later save would write over it.
        PromptService::error(project.status().message);
        return;
    }
    marqueeFilePath_ = path;
    recent_.add(path);
    updateRecentProjectMenu();

    closeMovie(); // the previous project's movie is not this one's
    // Each document the file carried comes back as an optional status. When present but failed, it
    // is reported; when present and loaded, the editor is set up for it.
    const MQProjectState::ProjectDocuments documents = project_.takeProjectFile(*project);
    if (documents.fcp7 && !*documents.fcp7) {
        PromptService::warning(documents.fcp7->message);
    } else if (documents.fcp7) {
        didLoadFCP7Document();
    }
    // Loaded last, its rate is the one the editor counts at.
    if (documents.fcpx && !*documents.fcpx) {
        reportFCPXFailure(*documents.fcpx);
    } else if (documents.fcpx) {
        didLoadFCPXDocument();
    }
    replaceTextInTextView(project_.subtitleText);

    if (!project_.moviePath.isEmpty()) {
        // The movie is searched for relative to the project's path as well as its recorded
        // location.
        const QString movie = project_.locateMovie(path);
        if (QFileInfo::exists(movie)) {
            // The two flags are read before openMovie and written back after it, so they end as
            // the file recorded them, whatever openMovie sets.
            const bool composition = project_.needComposition;
            const bool audioOnly = project_.onlyAssembleAudio;
            openMovie(movie);
            saved_ = true; // the project as it stands in its file
            project_.needComposition = composition;
            project_.onlyAssembleAudio = audioOnly;
        } else {
            // The recorded path stays, so that saving the project does not forget the movie.
            PromptService::warning(
                QStringLiteral("The movie file %1 cannot be found.").arg(project_.moviePath));
        }
    }
    setWindowTitle();
}

void MQMainWindowController::openProjectAfterAsking(const QString& path) {
    // Reopening the current project is a no-op, so it is not reloaded over unsaved edits.
    if (path == marqueeFilePath_) {
        return;
    }
    if (saved_) {
        openMarqueeDocAtFile(path);
        return;
    }
    const int answer = PromptService::instance().ask(
        {QStringLiteral("Open Project"),
         QStringLiteral("Your project has not been saved! Are you sure to open another project?"),
         {QStringLiteral("Save and Open"), QStringLiteral("Return"),
          QStringLiteral("Don't Save and Open File")},
         0});
    // Answer 0 saves first. With no path, Save As runs and the chosen project is not opened
    // afterwards. Answer 1 (Return) does nothing. Answer 2 drops the unsaved work.
    if (answer == 0) {
        if (marqueeFilePath_.isEmpty()) {
            saveAsMarqueeDoc();
        } else if (saveMarqueeDoc()) {
            openMarqueeDocAtFile(path);
        }
    } else if (answer == 2) {
        saved_ = true;
        openMarqueeDocAtFile(path);
    }
}

void MQMainWindowController::newMarqueeDoc() {
    if (saved_) {
        createNewProject();
        return;
    }
    // newing_ is true only while the question and any save run.
    newing_ = true;
    const int answer = PromptService::instance().ask(
        {QStringLiteral("New Project"),
         QStringLiteral("Your %1 project has not been saved! Are you sure to create a new one?")
             .arg(applicationName()),
         {QStringLiteral("Save and New"), QStringLiteral("Return"),
          QStringLiteral("Don't Save and New File")},
         0});
    if (answer == 0) {
        // A failed or cancelled save keeps the current project.
        if (saveMarqueeDoc()) {
            createNewProject();
        }
    } else if (answer == 2) {
        saved_ = true;
        createNewProject();
    }
    newing_ = false;
}

void MQMainWindowController::createNewProject() {
    clean();
    replaceTextInTextView(QString());
    // Clearing the path makes the next Save ask for a location.
    marqueeFilePath_.clear();
    setWindowTitle();
}

bool MQMainWindowController::windowShouldClose() {
    if (saved_) {
        return true;
    }
    // quiting_ is true only while the quit question and any save run.
    quiting_ = true;
    const int answer = PromptService::instance().ask(
        {QStringLiteral("Quit"),
         QStringLiteral("Your %1 project has not been saved! Are you sure to quit?")
             .arg(applicationName()),
         {QStringLiteral("Save"), QStringLiteral("Return"), QStringLiteral("Don't Save")},
         0});
    bool mayClose = false;
    if (answer == 0) {
        // The window closes only if the save succeeded; cancelling Save As keeps it open.
        mayClose = saveMarqueeDoc();
    } else if (answer == 2) {
        saved_ = true;
        mayClose = true;
    }
    quiting_ = false;
    return mayClose;
}

void MQMainWindowController::closeEvent(QCloseEvent* event) {
    if (!windowShouldClose()) {
        event->ignore();
        return;
    }
    // Only an accepted close marks the session ended; windowDidLoad checks the autosave folder for
    // recovery on the next start.
    ProjectAutoSave::markSessionEnded();
    event->accept();
}

// ---------------------------------------------------------------------------------------------
// Autosave and recent projects

int MQMainWindowController::autoSaveIntervalMilliseconds() const {
    // An interval below one minute would write and prune without pause.
    return qMax(1, MQSetting::shareInstance().autoSaveTimeInteval()) * 60 * 1000;
}

void MQMainWindowController::restartAutoSaveTimer() {
    // start() on a running QTimer restarts it, so a new interval counts from now. A setting of 5
    // gives 300000 ms, and 0 or less gives 60000.
    autoSaveTimer_->start(autoSaveIntervalMilliseconds());
}

void MQMainWindowController::autoSave() {
    const QString folder = FolderUtility::sharedInstance().getProjectAutoSaveFolder();
    // Old autosaves are pruned before a new one is written.
    ProjectAutoSave::prune(folder);
    // A name built from the current time counts as an autosave name in saveMarqueeDocToFile, so
    // this write stays silent and leaves saved_ as it is.
    saveMarqueeDocToFile(
        QDir(folder).filePath(ProjectAutoSave::fileNameForTime(QDateTime::currentDateTime())));
}

void MQMainWindowController::updateRecentProjectMenu() {
    // Cleared first, so each rebuild leaves one entry per recent path plus Clear Menu.
    recentMenu_->clear();
    for (const QString& path : recent_.newestFirst()) {
        QAction* action = recentMenu_->addAction(QFileInfo(path).fileName());
        action->setToolTip(path);
        // The full path is both the tooltip and the action's data; the visible title is the file
        // name only.
        action->setData(path);
        connect(action, &QAction::triggered, this, [this, path] { openRecentProject(path); });
    }
    recentMenu_->addSeparator();
    addCommand(recentMenu_, QStringLiteral("Clear Menu"), [this] { clearRectentProjects(); });
}

void MQMainWindowController::openRecentProject(const QString& path) {
    // Recent projects go through the same unsaved-work question as Open.
    openProjectAfterAsking(path);
}

void MQMainWindowController::clearRectentProjects() {
    recent_.clear();
    updateRecentProjectMenu();
}

// ---------------------------------------------------------------------------------------------
// Help, support, preferences, font size

void MQMainWindowController::openResource(const QString& name) {
    // The desktop's viewers cannot read inside the program, so the file is copied out first.
    const QString folder = FolderUtility::sharedInstance().applicationCachesDirectory();
    FolderUtility::createFolder(folder);
    const QString target = QDir(folder).filePath(name);
    // QFile::copy does not overwrite an existing file, so the old copy is removed first.
    QFile::remove(target);
    if (!QFile::copy(QStringLiteral(":/marquee/") + name, target)) {
        PromptService::error(QStringLiteral("Cannot open %1.").arg(name));
        return;
    }
    // A file copied out of the resources is read-only; making it owner-writable lets the next
    // remove succeed.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    Workspace::instance().openUrl(QUrl::fromLocalFile(target));
}

void MQMainWindowController::makeTimeCode() {
    // The Make Timecode step only opens the hand-timing help picture.
    openResource(QStringLiteral("handhelp.svg"));
}

void MQMainWindowController::openPDFHelp() {
    openResource(QStringLiteral("help.html"));
}

void MQMainWindowController::openMovieHelp() {
    announceComingFeature(QStringLiteral("Video Tutorial"), QStringLiteral("a later release"));
}

void MQMainWindowController::openURLHelp() {
    Workspace::instance().openUrl(QUrl(ApplicationInfo::kWebsite));
}

// QString::arg replaces every %1, so the application name appears in both places.
QString MQMainWindowController::supportMessage() const {
    const QString name = applicationName();
    return QStringLiteral("Please describe the problem here.\n\n"
                          "To help us find it, please attach:\n"
                          "1. the %1 project file (*.%2),\n"
                          "2. the XML file exported from your editing system,\n"
                          "3. screenshots of the problem.\n\n"
                          "Application: %1 %3\n"
                          "Operating system: %4 %5\n"
                          "Final Cut Pro version: \n")
        .arg(name, MQProjectFile::kExtension, applicationVersion(), QSysInfo::prettyProductName(),
             QSysInfo::kernelVersion());
}

void MQMainWindowController::didPressBugReportButton() {
    const QString body = supportMessage();
    const int answer = PromptService::instance().ask(
        {QStringLiteral("Ask Support/Bug Report"),
         body,
         {QStringLiteral("Cancel"), QStringLiteral("Send email for support")},
         0});
    // Only the second button, "Send email for support", goes on to the mail.
    if (answer != 1) {
        return;
    }
    const QString subject = QStringLiteral("Ask Support/Bug Report (%1 %2)")
                                .arg(applicationName(), applicationVersion());
    // Subject and body are percent-encoded, so spaces, newlines and '&' survive inside the mailto
    // query, which is then parsed in strict mode.
    const QString mail = QStringLiteral("mailto:%1?Subject=%2&body=%3")
                             .arg(ApplicationInfo::kSupportAddress,
                                  QString::fromUtf8(QUrl::toPercentEncoding(subject)),
                                  QString::fromUtf8(QUrl::toPercentEncoding(body)));
    Workspace::instance().openUrl(QUrl(mail, QUrl::StrictMode));
}

void MQMainWindowController::showPreference() {
    // One preference window is made and reused; loadFields refreshes it from the settings on every
    // show.
    if (!preferences_) {
        preferences_ = new MQPreferenceWindowController(this);
    }
    preferences_->loadFields();
    preferences_->show();
    preferences_->raise();
    preferences_->activateWindow();
}

void MQMainWindowController::setCurrentFontSize(int points) {
    if (points <= 0) {
        return;
    }
    applyFontSize(points);
    // The whole font is stored under "TypingAttr" as text, which the constructor reads back on the
    // next launch.
    DefaultsStore::settings().setValue(kTypingAttributesKey, textView_->font().toString());
}

void MQMainWindowController::applyFontSize(int points) {
    if (points <= 0) {
        return;
    }
    currentFontSize_ = points;
    // The family is always Helvetica, whatever family was stored.
    QFont font(QStringLiteral("Helvetica"));
    font.setPointSize(points);
    textView_->setFont(font);
    textView_->editor().refreshTextViewDisplay();
    // Signals are blocked, so moving the slider here does not call setCurrentFontSize and store
    // the font again.
    const QSignalBlocker block(fontSizeSlider_);
    fontSizeSlider_->setValue(points);
}
