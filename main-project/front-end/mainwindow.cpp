#include "front-end/mainwindow.h"

#include "back-end/defaultcoreapp.h"
#include "back-end/rule/rulefile.h"
#include "back-end/rulebase.h"
#include "back-end/testconversationfile.h"
#include "back-end/workingfiles.h"
#include "front-end/aboutbox.h"
#include "front-end/aimlfiles.h"
#include "front-end/chataccountpanel.h"
#include "front-end/webchatpanel.h"
#include "front-end/conversationhistorywidget.h"
#include "front-end/knowledgeactions.h"
#include "front-end/blockedcorrespondentsdialog.h"
#include "front-end/languagemenu.h"
#include "front-end/ruledocument.h"
#include "front-end/ruleeditorpanel.h"
#include "front-end/ruleinputwidget.h"
#include "front-end/ruleoutputwidget.h"
#include "front-end/ruleproblemswidget.h"
#include "front-end/ruletreeactions.h"
#include "front-end/ruletreemodel.h"
#include "front-end/statusstyles.h"
#include "front-end/testchatpanel.h"
#include "front-end/testconversationspanel.h"
#include "front-end/unansweredquestionspanel.h"
#include "ui_mainwindow.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollArea>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>

namespace Qiv {
namespace FE {

namespace {

using BE::WorkingFiles::RulesFileName;
constexpr double MaxScreenFraction = 0.8;
const QString GeometryKey = QStringLiteral("window/geometry");
const QString MainSplitterKey = QStringLiteral("window/mainSplitter");
const QString TeachSplitterKey = QStringLiteral("window/teachSplitter");
const QString HistoryLayoutKey = QStringLiteral("window/history");

constexpr int AutosaveIntervalMs = 60 * 1000;
// Long enough that typing writes the copy once per pause, not once per keystroke.
constexpr int RecoveryDelayMs = 1000;
constexpr int ProblemsAfterTypingMs = 400;
constexpr int StatusMessageMs = 5000;
/// The rule file and the rows down to the rule shown when the copy of unsaved changes
/// was last written, so that a restore shows it again.
const QString RecoverySelectionKey = QStringLiteral("recovery/selectedRule");
const QString HelpMenuName = QStringLiteral("menuHelp");

/// The rows from the root down to `rule`, as "2/0".
QString rowPath(const BE::Rule *rule)
{
    QStringList rows;
    for (; rule && rule->parent(); rule = rule->parent()) {
        rows.prepend(QString::number(RuleTreeModel::rowOf(rule)));
    }
    return rows.join(QLatin1Char('/'));
}

/// The rule that rowPath() named below `root`; null when there is none there.
const BE::Rule *ruleAtRowPath(const BE::Rule *root, const QString &path)
{
    const BE::Rule *rule = root;
    for (const QString &row : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        bool isNumber = false;
        const int index = row.toInt(&isNumber);
        if (!rule || !isNumber || index < 0 || index >= rule->childCount()) {
            return nullptr;
        }
        rule = rule->child(index);
    }
    return rule == root ? nullptr : rule;
}

QString absoluteRulesFile()
{
    return QFileInfo(RulesFileName).absoluteFilePath();
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_ui(new Ui::MainWindow)
    , m_coreApp(BE::makeDefaultCoreApp(parent))
    , m_document(new RuleDocument(nullptr, this))
    , m_editor(nullptr)
    , m_treeActions(nullptr)
    , m_knowledge(new KnowledgeActions(m_coreApp, this))
    , m_chatPanel(nullptr)
    , m_problemsList(nullptr)
    , m_tests(nullptr)
    , m_unanswered(nullptr)
    , m_workFolderLabel(new QLabel(this))
    , m_geometryRemembered(false)
    , m_autosaveTimer(new QTimer(this))
    , m_recoveryTimer(new QTimer(this))
    , m_logWarning(nullptr)
    , m_problemsTimer(new QTimer(this))
    , m_neverAnsweringRules(0)
{
    m_ui->setupUi(this);
    m_ui->teachTabsplitter->setSizes({10, 10});
    showWorkFolder();
    setupRuleChecking();
    setupInitialState();
    m_knowledge->loadSaved();
    loadRules();
    setupEditingParts();
    new LanguageMenu(
        App::InterfaceLanguage::inUse(), menuBar()->findChild<QMenu *>(HelpMenuName), this);
    setupStatusBar();
    connectSignals();
    // From the event loop, once the window shows: checking a large base takes as long
    // as teaching it.
    QTimer::singleShot(0, this, &MainWindow::refreshProblems);
    QTimer::singleShot(0, this, &MainWindow::runTestConversations);
    // Read on a thread of its own: a long log must not hold the window back.
    m_coreApp->conversationLog().create();
    m_ui->conversationHistory->loadLog(m_coreApp->conversationLog().fileName());
    // The history's filters go above the tables they narrow down.
    m_ui->conversationTabGridLayout->removeWidget(m_ui->conversationHistory);
    m_ui->conversationTabGridLayout->addWidget(m_ui->conversationHistory->filterBar(), 1, 0);
    m_ui->conversationTabGridLayout->addWidget(m_ui->conversationHistory, 2, 0);
    setupUnansweredQuestions();
    m_autosaveTimer->setObjectName(QStringLiteral("autosaveTimer"));
    m_autosaveTimer->start(AutosaveIntervalMs);
    m_recoveryTimer->setObjectName(QStringLiteral("recoveryTimer"));
    m_recoveryTimer->setSingleShot(true);
    m_recoveryTimer->setInterval(RecoveryDelayMs);
    setupTabOrder();
    restoreWindowLayout();
    selectStartingRule();
    m_ui->categoriesTree->setFocus();
}

MainWindow::~MainWindow()
{
    // The facade's chat side may still report while it is torn down; the form is gone
    // by then.
    disconnect(m_coreApp, nullptr, this, nullptr);
    // The view outlives this destructor and still asks the model while it is hidden;
    // the model must not reach the rule tree once the facade has deleted it. The commands
    // hold rules taken out of the tree, and go before the model they change. Emptying the
    // stack changes no rule: it must not mark the tree saved nor drop the copy of unsaved
    // changes.
    m_document->undoStack()->disconnect(this);
    m_ui->categoriesTree->setModel(nullptr);
    delete m_document;
    m_document = nullptr;
    // It listens to the facade's chat side, which reports while it is torn down.
    delete m_chatPanel;
    m_chatPanel = nullptr;
    delete m_ui;
    delete m_coreApp;
}

// Cuts the window to 0.8 of the available size in each direction and centres it. A window of
// 1200x700 on 1000x1000 becomes 800x700 at (100, 150). The position counts from the corner of the
// available area, as only the size of that area is passed in.
QRect MainWindow::initialGeometry(const QSize &windowSize, const QSize &available)
{
    const int width = qMin(windowSize.width(), int(MaxScreenFraction * available.width()));
    const int height = qMin(windowSize.height(), int(MaxScreenFraction * available.height()));
    return QRect((available.width() - width) / 2, (available.height() - height) / 2, width, height);
}

void MainWindow::showWorkFolder()
{
    m_workFolderLabel->setObjectName(QStringLiteral("workFolderLabel"));
    m_workFolderLabel->setText(tr("Folder: %1").arg(QDir::toNativeSeparators(QDir::currentPath())));
    statusBar()->addPermanentWidget(m_workFolderLabel);
}

void MainWindow::setupInitialState()
{
    m_ui->mainTabWidget->setCurrentIndex(0);
    m_ui->rightSideTabWidget->setCurrentIndex(0);

    setupChatAccountPanel();

    m_ui->conversationHistory->clear();
}

void MainWindow::setupChatAccountPanel()
{
    m_chatPanel = new ChatAccountPanel(m_coreApp, m_ui->chatTab);
    m_ui->chatTabLayout->addWidget(m_chatPanel);
    // Scrolled, so that the tab does not make the window taller than the user keeps it.
    auto *webChatArea = new QScrollArea(m_ui->chatTab);
    webChatArea->setWidgetResizable(true);
    webChatArea->setFrameShape(QFrame::NoFrame);
    m_webChatPanel = new WebChatPanel(m_coreApp, webChatArea);
    webChatArea->setWidget(m_webChatPanel);
    m_ui->chatTabLayout->addWidget(webChatArea);
}

void MainWindow::loadRules()
{
    // A refused file leaves the facade without a tree; the user keeps working on the
    // built-in rules and the refused file is kept aside at the first save.
    if (!m_coreApp->load(RulesFileName) && !m_coreApp->rootRule()) {
        QMessageBox::warning(this, tr("Rules not read"),
            tr("The rules in '%0' could not be read.\nThe built-in rules are shown "
               "instead; when you save, the unreadable file is kept as '%1'.")
                .arg(RulesFileName, BE::RuleFile::refusedCopyName(RulesFileName)),
            QMessageBox::Ok);
        m_coreApp->useBuiltInRules();
    }
    m_document->reset(m_coreApp->rootRule());
    offerRecovery();
    m_ui->categoriesTree->setModel(m_document->model());
}

void MainWindow::restoreWindowLayout()
{
    const QSettings settings;
    m_geometryRemembered = restoreGeometry(settings.value(GeometryKey).toByteArray());
    m_ui->splitter->restoreState(settings.value(MainSplitterKey).toByteArray());
    m_ui->teachTabsplitter->restoreState(settings.value(TeachSplitterKey).toByteArray());
    m_ui->conversationHistory->restoreLayout(settings.value(HistoryLayoutKey).toByteArray());
}

void MainWindow::saveWindowLayout()
{
    QSettings settings;
    settings.setValue(GeometryKey, saveGeometry());
    settings.setValue(MainSplitterKey, m_ui->splitter->saveState());
    settings.setValue(TeachSplitterKey, m_ui->teachTabsplitter->saveState());
    settings.setValue(HistoryLayoutKey, m_ui->conversationHistory->saveLayout());
}

void MainWindow::offerRecovery()
{
    if (!m_coreApp->hasNewerRecovery()) {
        return;
    }
    const QMessageBox::StandardButton answer
        = QMessageBox::question(this, tr("Unsaved changes found"),
            tr("The rules were changed and not saved the last time the program ran.\nDo you "
               "want to restore those changes?"),
            QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes) {
        m_coreApp->discardRecovery();
        return;
    }
    if (!m_coreApp->restoreRecovery()) {
        QMessageBox::warning(this, tr("Changes not restored"),
            tr("The unsaved changes in '%0' could not be read.")
                .arg(BE::RuleFile::recoveryName(RulesFileName)),
            QMessageBox::Ok);
        return;
    }
    // The restored tree is not the one in the file: undoing can no longer reach a saved
    // state.
    m_document->reset(m_coreApp->rootRule());
    m_document->undoStack()->resetClean();
    m_recoveryRestored = true;
}

void MainWindow::selectStartingRule()
{
    const QStringList saved = QSettings().value(RecoverySelectionKey).toStringList();
    const BE::Rule *shown = m_recoveryRestored && saved.value(0) == absoluteRulesFile()
        ? ruleAtRowPath(m_coreApp->rootRule(), saved.value(1))
        : nullptr;
    if (shown) {
        m_treeActions->selectRule(shown);
    } else {
        m_treeActions->selectFirstRule();
    }
}

void MainWindow::setupStatusBar()
{
    m_logWarning = new QLabel(
        tr("The conversation log cannot be written: the exchanges are kept and written "
           "as soon as it can be."),
        this);
    m_logWarning->setObjectName(QStringLiteral("conversationLogWarning"));
    m_logWarning->setStyleSheet(StatusStyle::Error);
    // A long text must not widen the window, shown or hidden.
    m_logWarning->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusBar()->addPermanentWidget(m_logWarning, 1);
    onConversationLogStateChanged(m_coreApp->conversationLog().state());
}

void MainWindow::connectSignals()
{
    connect(m_ui->actionSave, &QAction::triggered, this, &MainWindow::onSaveTriggered);
    connect(m_ui->actionQuit, &QAction::triggered, this, &QWidget::close);
    connect(m_autosaveTimer, &QTimer::timeout, this, &MainWindow::onAutosaveTimeout);
    connect(&m_coreApp->conversationLog(), &BE::ConversationLog::stateChanged, this,
        &MainWindow::onConversationLogStateChanged);

    connect(
        m_coreApp, &BE::CoreApp::newConversationEntry, this, &MainWindow::onNewChatConversation);

    connect(m_document, &RuleDocument::ruleLeftTree, m_coreApp, &BE::CoreApp::forgetRule);
    connect(m_coreApp, &BE::CoreApp::rulesTaught, this, &MainWindow::refreshProblems);
    connect(m_coreApp, &BE::CoreApp::rulesTaught, this, &MainWindow::runTestConversations);
    connect(m_coreApp, &BE::CoreApp::knowledgeSetLoaded, this, &MainWindow::refreshProblems);
    connect(m_problemsList, &RuleProblemsWidget::findingActivated, this,
        &MainWindow::onFindingActivated);
    // Checked once the typing pauses: a check of a large base takes as long as teaching.
    const auto checkSoon = [this] { m_problemsTimer->start(); };
    connect(m_ui->ruleInputWidget, &RuleInputWidget::inputTextEdited, this, checkSoon);
    connect(m_ui->ruleInputWidget, &RuleInputWidget::inputVariantsEdited, this, checkSoon);
    connect(m_ui->ruleOutputWidget, &RuleOutputWidget::outputTextEdited, this, checkSoon);
    connect(m_editor, &RuleEditorPanel::pendingEditsChanged, this, checkSoon);
    connect(m_ui->actionOpenFolder, &QAction::triggered, this, &MainWindow::onOpenFolderTriggered);
    connect(m_ui->actionAbout, &QAction::triggered, this, &MainWindow::onAboutTriggered);
    connect(m_ui->actionImportAiml, &QAction::triggered, this,
        [this] { m_treeActions->selectRule(importAimlFiles(this, *m_document, *m_editor)); });
    connect(m_ui->actionExportAiml, &QAction::triggered, this,
        [this] { exportAimlFile(this, *m_coreApp, *m_editor); });
    connect(m_ui->actionAddKnowledgeFiles, &QAction::triggered, m_knowledge,
        &KnowledgeActions::addFiles);
    connect(m_ui->actionAddKnowledgeFolder, &QAction::triggered, m_knowledge,
        &KnowledgeActions::addFolder);
    connect(m_ui->actionRemoveKnowledgeSet, &QAction::triggered, m_knowledge,
        &KnowledgeActions::removeAll);
    connect(m_ui->actionBotProperties, &QAction::triggered, m_knowledge,
        &KnowledgeActions::editBotProperties);
    auto *blocked = new QAction(tr("Blocked correspondents..."), this);
    blocked->setObjectName(QStringLiteral("actionBlockedCorrespondents"));
    connect(blocked, &QAction::triggered, this,
        [this] { BlockedCorrespondentsDialog(m_coreApp, this).exec(); });
    m_ui->menuKnowledge->addAction(blocked);
    connect(m_ui->conversationHistory, &ConversationHistoryWidget::blockRequested, this,
        [this](const QString &correspondent) {
            QString error;
            if (!m_coreApp->setBlocked(correspondent, true, &error)) {
                QMessageBox::warning(this, tr("Not blocked"),
                    tr("'%1' could not be blocked.\n%2").arg(correspondent, error),
                    QMessageBox::Ok);
            }
        });
    // With the knowledge set's own actions, before the separator.
    const QList<QAction *> knowledgeMenu = m_ui->menuKnowledge->actions();
    m_ui->menuKnowledge->insertAction(
        knowledgeMenu.value(knowledgeMenu.indexOf(m_ui->actionRemoveKnowledgeSet) + 1),
        m_knowledge->catchAllAction());
}

/// The questions that got an evasive reply, on a tab beside the conversations; read
/// again each time the tab is shown.
void MainWindow::setupUnansweredQuestions()
{
    m_unanswered = new UnansweredQuestionsPanel(
        m_coreApp, m_document, m_coreApp->conversationLog().fileName(), this);
    const int tab = m_ui->mainTabWidget->indexOf(m_ui->conversationsTab) + 1;
    m_ui->mainTabWidget->insertTab(tab, m_unanswered, tr("Unanswered questions"));
    connect(m_ui->mainTabWidget, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_ui->mainTabWidget->widget(index) == m_unanswered) {
            m_unanswered->refresh();
        }
    });
    const auto openRule = [this](const BE::Rule *rule) {
        m_ui->mainTabWidget->setCurrentWidget(m_ui->trainTab);
        m_treeActions->selectRule(rule);
    };
    connect(m_unanswered, &UnansweredQuestionsPanel::ruleChanged, this, openRule);
    connect(m_unanswered, &UnansweredQuestionsPanel::ruleOpened, this, openRule);
    connect(m_unanswered, &UnansweredQuestionsPanel::ruleSelected, m_treeActions,
        &RuleTreeActions::selectRule);
    // The answers' column, once there, stays narrow beside the rules' names.
    connect(m_document->model(), &QAbstractItemModel::columnsInserted, this, [this] {
        QHeaderView *header = m_ui->categoriesTree->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        header->setSectionResizeMode(RuleTreeModel::AnswersColumn, QHeaderView::ResizeToContents);
    });
}

void MainWindow::setupRuleChecking()
{
    m_problemsList = new RuleProblemsWidget(this);
    m_ui->rightSideTabWidget->addTab(m_problemsList, tr("Problems"));
    m_tests = new TestConversationsPanel(
        m_coreApp, BE::TestConversationFile::beside(RulesFileName), this);
    m_ui->rightSideTabWidget->addTab(m_tests, tr("Tests"));
    // A failing step of a test conversation is an error of the Problems tab.
    connect(m_tests, &TestConversationsPanel::failuresChanged, m_problemsList,
        &RuleProblemsWidget::setTestFailures);
    connect(
        m_problemsList, &RuleProblemsWidget::findingsShown, this, &MainWindow::showProblemCount);
    m_problemsTimer->setObjectName(QStringLiteral("problemsTimer"));
    m_problemsTimer->setSingleShot(true);
    m_problemsTimer->setInterval(ProblemsAfterTypingMs);
    connect(m_problemsTimer, &QTimer::timeout, this, &MainWindow::refreshProblems);
}

/// The editors of the selected item, the Edit menu over the tree and the test chat.
void MainWindow::setupEditingParts()
{
    RuleEditorPanel::Editors editors;
    editors.categoryNameLabel = m_ui->categoryNameLabel;
    editors.categoryName = m_ui->categoryNameTextEdit;
    editors.input = m_ui->ruleInputWidget;
    editors.repliesLabel = m_ui->chatbotRepliesLabel;
    editors.output = m_ui->ruleOutputWidget;
    editors.undoButton = m_ui->undoRuleButton;
    editors.teachButton = m_ui->teachRuleButton;
    m_editor = new RuleEditorPanel(m_document, m_ui->categoriesTree, editors, this);
    QMenu *helpMenu = menuBar()->findChild<QMenu *>(HelpMenuName);
    if (!helpMenu) {
        helpMenu = menuBar()->addMenu(tr("Help"));
        helpMenu->setObjectName(HelpMenuName);
    }
    helpMenu->insertAction(helpMenu->actions().value(0), m_editor->syntaxHelpAction());

    m_treeActions = new RuleTreeActions(m_document, m_editor, m_ui->categoriesTree,
        m_ui->ruleFilterText, m_ui->verticalLayoutWidget, this);
    m_ui->menuEdit->addActions(m_treeActions->editActions());
    m_ui->undoToolButton->setDefaultAction(m_treeActions->undoAction());
    m_ui->redoToolButton->setDefaultAction(m_treeActions->redoAction());
    connect(m_ui->addCategoryButton, &QAbstractButton::clicked, m_treeActions,
        &RuleTreeActions::addCategory);
    connect(
        m_ui->addRuleButton, &QAbstractButton::clicked, m_treeActions, &RuleTreeActions::addRule);
    connect(m_ui->rmItemButton, &QAbstractButton::clicked, m_treeActions,
        &RuleTreeActions::removeSelected);
    connect(m_treeActions, &RuleTreeActions::statusMessage, this, &MainWindow::showStatus);
    connect(m_editor, &RuleEditorPanel::taught, this, &MainWindow::onRuleTaught);
    connect(m_editor, &RuleEditorPanel::edited, m_recoveryTimer, qOverload<>(&QTimer::start));
    connect(m_recoveryTimer, &QTimer::timeout, this, &MainWindow::saveRecovery);
    connect(m_document->undoStack(), &QUndoStack::indexChanged, this,
        &MainWindow::onUndoStackIndexChanged);

    TestChatPanel::Widgets testChat;
    testChat.input = m_ui->testInputText;
    testChat.transcript = m_ui->testConversationText;
    testChat.clearButton = m_ui->clearTestConversationButton;
    auto *testChatPanel
        = new TestChatPanel(m_coreApp, m_document, m_editor, m_treeActions, testChat, this);
    auto *saveTestButton = new QToolButton(this);
    saveTestButton->setObjectName(QStringLiteral("saveAsTestButton"));
    saveTestButton->setText(tr("Save as test"));
    saveTestButton->setToolTip(tr("Keep this conversation as a test, run after every teaching"));
    // An icon beside the clear button's, as narrow as it.
    saveTestButton->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    saveTestButton->setIconSize(m_ui->clearTestConversationButton->iconSize());
    m_ui->testToolbarLayout->insertWidget(1, saveTestButton);
    connect(saveTestButton, &QToolButton::clicked, this, [this, testChatPanel] {
        if (testChatPanel->steps().isEmpty()) {
            showStatus(tr("Write to the chatbot in the test chat first."));
            return;
        }
        m_tests->saveConversation(testChatPanel->steps());
    });
}

/// Tab and Shift+Tab go through the window in reading order: the tree's pane, the
/// editors and their buttons, then the test chat.
void MainWindow::setupTabOrder()
{
    const QList<QWidget *> beforeInput {m_ui->addCategoryButton, m_ui->addRuleButton,
        m_ui->rmItemButton, m_ui->undoToolButton, m_ui->redoToolButton, m_ui->ruleFilterText,
        m_ui->categoriesTree, m_ui->categoryNameTextEdit};
    for (int i = 1; i < beforeInput.size(); ++i) {
        setTabOrder(beforeInput.at(i - 1), beforeInput.at(i));
    }
    const QList<QWidget *> afterInput {m_ui->ruleInputWidget->chainTabOrder(beforeInput.last()),
        m_ui->ruleOutputWidget, m_ui->undoRuleButton, m_ui->teachRuleButton,
        m_ui->clearTestConversationButton, m_ui->testConversationText, m_ui->testInputText};
    for (int i = 1; i < afterInput.size(); ++i) {
        setTabOrder(afterInput.at(i - 1), afterInput.at(i));
    }
}

/// After every change, undo and redo included, the engine answers from the tree as it
/// now is: a removed rule never answers again, in the test chat or on the chat account,
/// and the check that follows each teaching names it in no finding. Back at the state
/// last saved, nothing is left to save, nor to offer at the next start.
void MainWindow::onUndoStackIndexChanged()
{
    m_coreApp->refreshNlpEngine();
    if (m_document->undoStack()->isClean()) {
        m_coreApp->markAllAsSaved();
        m_coreApp->discardRecovery();
    }
    m_recoveryTimer->start();
}

/// A rule taught unchanged makes no change for the undo stack to teach: teaching always
/// teaches the engine here, and keeps a copy of the unsaved changes.
void MainWindow::onRuleTaught()
{
    m_coreApp->refreshNlpEngine();
    // Teaching checked the rules again: a rule that can never answer is not counted.
    showStatus(tr("Rules taught to the chatbot: %1")
                   .arg(m_coreApp->taughtRuleCount() - m_neverAnsweringRules));
    saveRecovery();
}

/// The rules as taught, with the rule being edited as its editors show it: the entries
/// follow what the user types, not only what was taught. Only errors mark the tree.
void MainWindow::refreshProblems()
{
    m_problemsTimer->stop();
    BE::CoreApp::RuleEdit edit;
    const BE::Rule *edited = m_editor->selectedRule();
    if (m_editor->hasPendingEdits() && edited && edited->type() == BE::Rule::OrdinaryRule) {
        edit.rule = edited;
        edit.input = m_ui->ruleInputWidget->inputList();
        edit.output = m_ui->ruleOutputWidget->outputList();
    }
    const QList<BE::CoreApp::Finding> findings = m_coreApp->checkRules(edit);
    m_neverAnsweringRules = BE::Teaching::neverAnsweringRuleCount(findings);
    m_problemsList->setFindings(findings);
    QHash<const BE::Rule *, QStringList> problems;
    for (const BE::CoreApp::Finding &finding : findings) {
        if (finding.rule && finding.severity() == Nlp::RuleFinding::Error) {
            problems[finding.rule].append(finding.message);
        }
    }
    m_document->model()->setProblems(problems);
}

/// The test conversations run with the rules as taught.
void MainWindow::runTestConversations()
{
    m_tests->run();
}

void MainWindow::showProblemCount(int errors, int notes)
{
    const int tab = m_ui->rightSideTabWidget->indexOf(m_problemsList);
    m_ui->rightSideTabWidget->setTabText(tab,
        errors + notes == 0 ? tr("Problems")
                            : tr("Problems (%1)").arg(QString::number(errors + notes)));
}

void MainWindow::onFindingActivated(const BE::CoreApp::Finding &finding)
{
    if (finding.kind == Nlp::RuleFinding::EmptyBotProperty) {
        m_knowledge->editBotProperties();
        return;
    }
    m_treeActions->selectRule(finding.rule);
    if (m_editor->selectedRule() == finding.rule) {
        m_editor->showFinding(finding.part, finding.index);
    }
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_chatPanel->connectionActive()
        && !m_chatPanel->askToDisconnect(tr("Quit"),
            tr("The chatbot is connected to the chat and answers the people who write to it. "
               "Closing the window disconnects it.\nDisconnect and quit?"))) {
        event->ignore();
        return;
    }
    if (!askToSaveBeforeLeaving()) {
        event->ignore();
        return;
    }
    saveWindowLayout();
    QMainWindow::closeEvent(event);
}

/// True when the window may go: nothing is unsaved, or the user saved or dropped it.
bool MainWindow::askToSaveBeforeLeaving()
{
    // Edits of variants and replies live only in the editors until they are taught;
    // they count as changes, and the one question about saving covers them too.
    if (!m_editor->hasPendingEdits() && !m_coreApp->hasUnsavedChanges()) {
        return true;
    }
    const QMessageBox::StandardButton answer = QMessageBox::question(this, tr("Save changes"),
        tr("Do you want to save the changes in your hard drive?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::Cancel) {
        return false;
    }
    if (answer == QMessageBox::Yes) {
        m_editor->teach();
        // Leaving after a failed save would lose the user's changes without a word.
        return saveRules(tr("The rules could not be saved in '%0'.\nThe window "
                            "stays open so that your changes are not lost."));
    }
    // Nor is a copy of the changes to be written after this.
    m_recoveryTimer->stop();
    m_coreApp->discardRecovery();
    return true;
}

// Folders and the program

void MainWindow::onOpenFolderTriggered()
{
    const QString path = QFileDialog::getExistingDirectory(
        this, tr("Open folder"), QDir::currentPath(), QFileDialog::ShowDirsOnly);
    if (!path.isEmpty()) {
        openFolder(path);
    }
}

void MainWindow::openFolder(const QString &path)
{
    if (m_chatPanel->connectionActive()
        && !m_chatPanel->askToDisconnect(tr("Open folder"),
            tr("The chatbot is connected to the chat and answers the people who write to it. "
               "Opening another folder disconnects it.\nDisconnect and open the folder?"))) {
        return;
    }
    if (askToSaveBeforeLeaving()) {
        saveWindowLayout();
        emit openFolderRequested(path);
    }
}

void MainWindow::onAboutTriggered()
{
    AboutBox::show(this);
}

// Saving

void MainWindow::onSaveTriggered()
{
    m_editor->settlePendingEdits();
    if (saveRules(tr("The rules could not be saved in '%0'.\nThe file keeps its previous "
                     "contents and your changes are still here."))) {
        showStatus(tr("Rules saved in '%0'").arg(RulesFileName));
    }
}

/// Saves the rules, or says why not with `failureText` ('%0' the file name).
bool MainWindow::saveRules(const QString &failureText)
{
    bool saved = false;
    if (m_coreApp->ruleBase()->replacesRefusedFile()) {
        if (!askToReplaceRefusedFile()) {
            return false;
        }
        saved = saveOverRefusedFile();
    } else {
        saved = m_coreApp->save();
    }
    if (saved) {
        // Undoing back to here leaves nothing to save.
        m_document->undoStack()->setClean();
        return true;
    }
    QMessageBox::critical(
        this, tr("Rules not saved"), failureText.arg(RulesFileName), QMessageBox::Ok);
    return false;
}

/// The file read at start was refused: the user's rules may be in it.
bool MainWindow::askToReplaceRefusedFile()
{
    return QMessageBox::question(this, tr("Replace unreadable rules"),
               tr("The rules in '%0' could not be read when the program started.\nSaving "
                  "replaces that file with the rules shown here; a copy of it is kept first "
                  "as '%1'.\nDo you want to replace it?")
                   .arg(RulesFileName, BE::RuleFile::refusedCopyName(RulesFileName)),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

/// Keeps a copy of the refused file and saves; a file that cannot even be read to be
/// copied is replaced only when the user agrees once more.
bool MainWindow::saveOverRefusedFile()
{
    BE::RuleBase *rules = m_coreApp->ruleBase();
    if (rules->save()) {
        return true;
    }
    // A copy that failed for another reason (a full disk) is no reason to lose the file.
    if (!rules->replacesRefusedFile() || BE::RuleFile::isReadableFile(RulesFileName)
        || QMessageBox::warning(this, tr("Replace unreadable rules"),
               tr("No copy of '%0' could be kept: the file cannot be read (look at its "
                  "owner and permissions).\nDo you want to replace it without a copy? The "
                  "rules in it would be lost.")
                   .arg(RulesFileName),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            != QMessageBox::Yes) {
        return false;
    }
    return rules->save(BE::RuleBase::ReplaceWithoutCopy);
}

void MainWindow::onAutosaveTimeout()
{
    saveRecovery();
    if (m_coreApp->conversationLog().state() == BE::ConversationLog::Failing) {
        m_coreApp->conversationLog().retry();
    }
}

// The text goes away after 5000 ms. Messages about the knowledge set are sent to the bar directly,
// without a time limit, and stay until another one replaces them.
void MainWindow::showStatus(const QString &text)
{
    statusBar()->showMessage(text, StatusMessageMs);
}

void MainWindow::saveRecovery()
{
    m_recoveryTimer->stop();
    if (!m_editor->withPendingEditsInTree([this] { return m_coreApp->saveRecovery(); })) {
        showStatus(tr("The unsaved changes could not be copied to '%0'")
                       .arg(BE::RuleFile::recoveryName(RulesFileName)));
        return;
    }
    QSettings().setValue(
        RecoverySelectionKey, QStringList {absoluteRulesFile(), rowPath(m_editor->selectedRule())});
}

void MainWindow::onConversationLogStateChanged(BE::ConversationLog::State state)
{
    m_logWarning->setVisible(state == BE::ConversationLog::Failing);
}

void MainWindow::onNewChatConversation(BE::Conversation::Entry entry)
{
    m_ui->conversationHistory->addConversationEntry(entry);
}

} // namespace FE
} // namespace Qiv
