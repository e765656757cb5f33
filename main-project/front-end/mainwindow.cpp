#include "front-end/mainwindow.h"

#include "back-end/botproperties.h"
#include "back-end/chatsettings.h"
#include "back-end/knowledgesetloader.h"
#include "back-end/rule/rulefile.h"
#include "chat-adapters/certificatepins.h"
#include "chat-adapters/passwordkeyring.h"
#include "chat-adapters/xmppaddress.h"
#include "front-end/aboutbox.h"
#include "front-end/answerexplanation.h"
#include "front-end/botpropertiesdialog.h"
#include "front-end/conversationhistorywidget.h"
#include "front-end/ruleinputwidget.h"
#include "front-end/ruleoutputwidget.h"
#include "front-end/ruleproblemswidget.h"
#include "front-end/ruledocument.h"
#include "front-end/ruletreemodel.h"
#include "front-end/testconversationwidget.h"
#include "front-end/wildcardhintwidget.h"
#include "nlp-engine/aimlengine/knowledgeset.h"
#include "nlp-engine/aimlengine/simpleaimlengine.h"
#include "nlp-engine/defaultsanitizer.h"
#include "ui_mainwindow.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QSslCertificate>
#include <QStatusBar>
#include <QUndoStack>
#include <QTimer>
#include <QToolButton>

namespace Qiv {
namespace FE {

namespace {

const QString RulesFileName = QStringLiteral("rules.dat");
const QString ErrorStatusStyle = QStringLiteral("color:red");
const QString ConnectedStatusStyle = QStringLiteral("color:green");
constexpr double MaxScreenFraction = 0.8;
const QString GeometryKey = QStringLiteral("window/geometry");
const QString MainSplitterKey = QStringLiteral("window/mainSplitter");
const QString TeachSplitterKey = QStringLiteral("window/teachSplitter");
const QString HistoryLayoutKey = QStringLiteral("window/history");

/// A modal message box that shows its text as written: the names of rules may hold
/// markup, which a box would otherwise render.
QMessageBox::StandardButton askPlainText(QWidget *parent, QMessageBox::Icon icon,
    const QString &title, const QString &text, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    if (defaultButton != QMessageBox::NoButton) {
        box.setDefaultButton(defaultButton);
    }
    return QMessageBox::StandardButton(box.exec());
}

bool isEmptyRule(const BE::Rule *rule)
{
    for (const QString &input : rule->input()) {
        if (!input.trimmed().isEmpty()) {
            return false;
        }
    }
    return rule->output().isEmpty();
}
constexpr int AutosaveIntervalMs = 60 * 1000;
constexpr int StatusMessageMs = 5000;
const QString HelpMenuName = QStringLiteral("menuHelp");

/// The box layout that holds `widget` directly, or null.
QBoxLayout *layoutHolding(QWidget *widget)
{
    QWidget *parent = widget->parentWidget();
    if (!parent) {
        return nullptr;
    }
    for (QBoxLayout *layout : parent->findChildren<QBoxLayout *>()) {
        if (layout->indexOf(widget) >= 0) {
            return layout;
        }
    }
    return nullptr;
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
    , coreApp(new BE::CoreApp(new Nlp::SimpleAimlEngine(new Nlp::DefaultSanitizer), parent))
    , ruleTreeModel(nullptr)
    , ruleSelectionModel(nullptr)
    , ruleEdited(false)
    , connectionStatus(DisconnectedState)
    , problemsList(nullptr)
    , wildcardHint(nullptr)
    , ruleSyntaxHelpButton(nullptr)
    , ruleSyntaxHelpAction(nullptr)
    , keyring(new CA::PasswordKeyring(this))
    , keyringAvailable(false)
    , workFolderLabel(new QLabel(this))
    , m_document(new RuleDocument(nullptr, this))
    , m_geometryRemembered(false)
    , m_treeFiltered(false)
    , m_undoAction(nullptr)
    , m_redoAction(nullptr)
    , m_pasteAction(nullptr)
    , m_autosaveTimer(new QTimer(this))
    , m_logWarning(nullptr)
{
    ui->setupUi(this);
    ui->teachTabsplitter->setSizes({10, 10});
    showWorkFolder();
    setupRuleChecking();
    setupRuleSyntaxHelp();
    setupInitialState();
    setupBotAndKnowledgeSet();
    loadRules();
    setupStatusBar();
    connectSignals();
    // From the event loop, once the window shows: checking a large base takes as long
    // as teaching it.
    QTimer::singleShot(0, this, &MainWindow::refreshProblems);
    installEventFilters();
    // Read on a thread of its own: a long log must not hold the window back.
    coreApp->conversationLog().create();
    ui->conversationHistory->loadLog(coreApp->conversationLog().fileName());
    m_autosaveTimer->setObjectName(QStringLiteral("autosaveTimer"));
    m_autosaveTimer->start(AutosaveIntervalMs);
    setupEditActions();
    setupRuleTreeDragAndDrop();
    setupTabOrder();
    restoreWindowLayout();
    selectFirstRule();
    ui->categoriesTree->setFocus();
}

MainWindow::~MainWindow()
{
    // The facade's chat side may still report while it is torn down; the form is gone
    // by then.
    disconnect(coreApp, nullptr, this, nullptr);
    // The view outlives this destructor and still asks the model while it is hidden;
    // the model must not reach the rule tree once the facade has deleted it. The commands
    // hold rules taken out of the tree, and go before the model they change. Emptying the
    // stack changes no rule: it must not mark the tree saved nor drop the copy of unsaved
    // changes.
    m_document->undoStack()->disconnect(this);
    ui->categoriesTree->setModel(nullptr);
    delete m_document;
    m_document = nullptr;
    ruleTreeModel = nullptr;
    delete ui;
    delete coreApp;
}

QRect MainWindow::initialGeometry(const QSize &windowSize, const QSize &available)
{
    const int width = qMin(windowSize.width(), int(MaxScreenFraction * available.width()));
    const int height = qMin(windowSize.height(), int(MaxScreenFraction * available.height()));
    return QRect((available.width() - width) / 2, (available.height() - height) / 2, width, height);
}

void MainWindow::showWorkFolder()
{
    workFolderLabel->setObjectName(QStringLiteral("workFolderLabel"));
    workFolderLabel->setText(tr("Folder: %1").arg(QDir::toNativeSeparators(QDir::currentPath())));
    statusBar()->addPermanentWidget(workFolderLabel);
}

void MainWindow::setupInitialState()
{
    ui->mainTabWidget->setCurrentIndex(0);
    ui->rightSideTabWidget->setCurrentIndex(0);

    setUiMode(RuleSelectionEmptyUiMode);
    ui->ruleInputWidget->clear();
    ui->ruleOutputWidget->clear();
    ruleEdited = false;

    setupChatInitialState();

    ui->conversationHistory->clear();
    ui->testConversationText->clear();
    ui->testInputText->clear();
    ui->clearTestConversationButton->setEnabled(false);
}

// The last account comes back from the settings; the password only from the keyring,
// which answers later.
void MainWindow::setupChatInitialState()
{
    const BE::ChatSettings settings = BE::ChatSettings::load();
    switch (settings.type) {
    case BE::CoreApp::FbChat:
        ui->fbChatRadio->setChecked(true);
        break;
    case BE::CoreApp::GTalkChat:
        ui->gtalkChatRadio->setChecked(true);
        break;
    case BE::CoreApp::XmppChat:
        ui->xmppChatRadio->setChecked(true);
        break;
    }
    connectionStatus = DisconnectedState;
    coreApp->disconnectFromChat();
    ui->rememberPasswordCheck->setChecked(settings.rememberPassword);
    keyringAvailable = false;
    ui->rememberPasswordCheck->setToolTip(tr("Looking for the desktop's keyring..."));
    setUiMode(ChatDisconnectedUiMode);
    ui->usernameText->setText(settings.address);
    ui->serverText->setText(settings.server);
    ui->passwordText->clear();
    showChatChoice();
    keyring->readPassword(settings.rememberPassword ? settings.address : QString());
}

void MainWindow::loadRules()
{
    // A refused file leaves the facade without a tree; the user keeps working on the
    // built-in rules and the refused file is kept aside at the first save.
    if (!coreApp->load(RulesFileName) && !coreApp->rootRule()) {
        QMessageBox::warning(this, tr("Rules not read"),
            tr("The rules in '%0' could not be read.\nThe built-in rules are shown "
               "instead; when you save, the unreadable file is kept as '%1'.")
                .arg(RulesFileName, BE::RuleFile::refusedCopyName(RulesFileName)),
            QMessageBox::Ok);
        coreApp->useBuiltInRules();
    }
    m_document->reset(coreApp->rootRule());
    offerRecovery();
    ruleTreeModel = m_document->model();
    ui->categoriesTree->setModel(ruleTreeModel);
    ruleSelectionModel = ui->categoriesTree->selectionModel();
}

void MainWindow::restoreWindowLayout()
{
    const QSettings settings;
    m_geometryRemembered = restoreGeometry(settings.value(GeometryKey).toByteArray());
    ui->splitter->restoreState(settings.value(MainSplitterKey).toByteArray());
    ui->teachTabsplitter->restoreState(settings.value(TeachSplitterKey).toByteArray());
    ui->conversationHistory->restoreLayout(settings.value(HistoryLayoutKey).toByteArray());
}

void MainWindow::saveWindowLayout()
{
    QSettings settings;
    settings.setValue(GeometryKey, saveGeometry());
    settings.setValue(MainSplitterKey, ui->splitter->saveState());
    settings.setValue(TeachSplitterKey, ui->teachTabsplitter->saveState());
    settings.setValue(HistoryLayoutKey, ui->conversationHistory->saveLayout());
}

void MainWindow::offerRecovery()
{
    if (!coreApp->hasNewerRecovery()) {
        return;
    }
    const QMessageBox::StandardButton answer
        = QMessageBox::question(this, tr("Unsaved changes found"),
            tr("The rules were changed and not saved the last time the program ran.\nDo you "
               "want to restore those changes?"),
            QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes) {
        coreApp->discardRecovery();
        return;
    }
    if (!coreApp->restoreRecovery()) {
        QMessageBox::warning(this, tr("Changes not restored"),
            tr("The unsaved changes in '%0' could not be read.")
                .arg(BE::RuleFile::recoveryName(RulesFileName)),
            QMessageBox::Ok);
        return;
    }
    // The restored tree is not the one in the file: undoing can no longer reach a saved
    // state.
    m_document->reset(coreApp->rootRule());
    m_document->undoStack()->resetClean();
}

void MainWindow::setupStatusBar()
{
    m_logWarning = new QLabel(
        tr("The conversation log cannot be written: the exchanges are kept and written "
           "as soon as it can be."),
        this);
    m_logWarning->setObjectName(QStringLiteral("conversationLogWarning"));
    m_logWarning->setStyleSheet(ErrorStatusStyle);
    // A long text must not widen the window, shown or hidden.
    m_logWarning->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusBar()->addPermanentWidget(m_logWarning, 1);
    onConversationLogStateChanged(coreApp->conversationLog().state());
}

void MainWindow::connectSignals()
{
    connect(ui->actionSave, &QAction::triggered, this, &MainWindow::onSaveTriggered);
    connect(ui->actionQuit, &QAction::triggered, this, &QWidget::close);
    connect(m_autosaveTimer, &QTimer::timeout, this, &MainWindow::onAutosaveTimeout);
    connect(&coreApp->conversationLog(), &BE::ConversationLog::stateChanged, this,
        &MainWindow::onConversationLogStateChanged);
    connect(ui->addCategoryButton, &QAbstractButton::clicked, this,
        &MainWindow::onAddCategoryButtonClicked);
    connect(
        ui->addRuleButton, &QAbstractButton::clicked, this, &MainWindow::onAddRuleButtonClicked);
    connect(ui->rmItemButton, &QAbstractButton::clicked, this, &MainWindow::onRemoveButtonClicked);
    connect(
        ui->teachRuleButton, &QAbstractButton::clicked, this, &MainWindow::onTeachButtonPressed);
    connect(ui->undoRuleButton, &QAbstractButton::clicked, this, &MainWindow::onUndoButtonPressed);
    connect(ui->ruleInputWidget, &RuleInputWidget::inputVariantsEdited, this,
        &MainWindow::onRuleEdited);
    connect(
        ui->ruleOutputWidget, &RuleOutputWidget::outputTextEdited, this, &MainWindow::onRuleEdited);
    connect(ruleSelectionModel, &QItemSelectionModel::selectionChanged, this,
        &MainWindow::onRuleSelectionChanged);
    connect(ui->categoryNameTextEdit, &QLineEdit::textEdited, this, &MainWindow::onRuleInputEdited);
    connect(ui->ruleInputWidget, &RuleInputWidget::inputTextEdited, this,
        &MainWindow::onRuleInputEdited);
    connect(
        ui->testInputText, &QLineEdit::returnPressed, this, &MainWindow::onTestInputTextEntered);
    connect(ui->clearTestConversationButton, &QAbstractButton::clicked, this,
        &MainWindow::onClearTestConversationButtonPressed);

    connect(
        ui->connectButton, &QAbstractButton::clicked, this, &MainWindow::onConnectButtonPressed);
    connect(coreApp, &BE::CoreApp::connected, this, &MainWindow::onConnectionOk);
    connect(coreApp, &BE::CoreApp::disconnected, this, &MainWindow::onDisconnection);
    connect(coreApp, &BE::CoreApp::connectionError, this, &MainWindow::onConnectionError);
    connect(coreApp, &BE::CoreApp::reconnecting, this, &MainWindow::onReconnecting);
    for (QAbstractButton *choice : {static_cast<QAbstractButton *>(ui->fbChatRadio),
             static_cast<QAbstractButton *>(ui->gtalkChatRadio),
             static_cast<QAbstractButton *>(ui->xmppChatRadio)})
        connect(choice, &QAbstractButton::toggled, this, &MainWindow::showChatChoice);
    connect(
        keyring, &CA::PasswordKeyring::availabilityKnown, this, &MainWindow::onKeyringAvailability);
    connect(keyring, &CA::PasswordKeyring::passwordRead, this, &MainWindow::onKeyringPasswordRead);
    connect(
        ui->passwordText, &QLineEdit::returnPressed, ui->connectButton, &QAbstractButton::click);
    connect(coreApp, &BE::CoreApp::newConversationEntry, this, &MainWindow::onNewChatConversation);

    connect(m_document, &RuleDocument::ruleLeftTree, coreApp, &BE::CoreApp::forgetRule);
    connect(coreApp, &BE::CoreApp::rulesTaught, this, &MainWindow::refreshProblems);
    // A removed rule is no longer named by any finding.
    connect(ruleTreeModel, &QAbstractItemModel::rowsRemoved, this, &MainWindow::refreshProblems);
    connect(
        problemsList, &RuleProblemsWidget::findingActivated, this, &MainWindow::onFindingActivated);
    connect(ui->ruleInputWidget, &RuleInputWidget::inputTextEdited, this,
        &MainWindow::updateWildcardHint);
    connect(ui->ruleInputWidget, &RuleInputWidget::inputVariantsEdited, this,
        &MainWindow::updateWildcardHint);
    connect(wildcardHint, &WildcardHintWidget::addVariantRequested, this,
        &MainWindow::onAddVariantRequested);
    connect(ruleSyntaxHelpAction, &QAction::triggered, this, &MainWindow::showRuleSyntaxHelp);
    connect(ruleSyntaxHelpButton, &QAbstractButton::clicked, this, &MainWindow::showRuleSyntaxHelp);
    connect(ui->actionOpenFolder, &QAction::triggered, this, &MainWindow::onOpenFolderTriggered);
    connect(ui->actionAbout, &QAction::triggered, this, &MainWindow::onAboutTriggered);
    connect(ui->actionImportAiml, &QAction::triggered, this, &MainWindow::onImportAimlTriggered);
    connect(ui->actionExportAiml, &QAction::triggered, this, &MainWindow::onExportAimlTriggered);
    connect(ui->actionAddKnowledgeFiles, &QAction::triggered, this,
        &MainWindow::onAddKnowledgeFilesTriggered);
    connect(ui->actionAddKnowledgeFolder, &QAction::triggered, this,
        &MainWindow::onAddKnowledgeFolderTriggered);
    connect(ui->actionRemoveKnowledgeSet, &QAction::triggered, this,
        &MainWindow::onRemoveKnowledgeSetTriggered);
    connect(
        ui->actionBotProperties, &QAction::triggered, this, &MainWindow::onBotPropertiesTriggered);
    connect(coreApp, &BE::CoreApp::knowledgeSetLoaded, this, &MainWindow::onKnowledgeSetLoaded);
}

void MainWindow::setupRuleChecking()
{
    problemsList = new RuleProblemsWidget(this);
    ui->rightSideTabWidget->addTab(problemsList, tr("Problems"));

    wildcardHint = new WildcardHintWidget(this);
    if (QBoxLayout *layout = layoutHolding(ui->ruleInputWidget)) {
        layout->insertWidget(layout->indexOf(ui->ruleInputWidget) + 1, wildcardHint);
    }
}

void MainWindow::setupRuleSyntaxHelp()
{
    QMenu *helpMenu = menuBar()->findChild<QMenu *>(HelpMenuName);
    if (!helpMenu) {
        helpMenu = menuBar()->addMenu(tr("Help"));
        helpMenu->setObjectName(HelpMenuName);
    }
    ruleSyntaxHelpAction = new QAction(tr("Rule syntax"), this);
    ruleSyntaxHelpAction->setObjectName(QStringLiteral("actionRuleSyntaxHelp"));
    ruleSyntaxHelpAction->setShortcut(QKeySequence::HelpContents);
    helpMenu->insertAction(helpMenu->actions().value(0), ruleSyntaxHelpAction);

    // Beside the replies' label, where conditions and variables are written.
    ruleSyntaxHelpButton = new QToolButton(this);
    ruleSyntaxHelpButton->setObjectName(QStringLiteral("ruleSyntaxHelpButton"));
    ruleSyntaxHelpButton->setText(QStringLiteral("?"));
    ruleSyntaxHelpButton->setToolTip(tr("How to write inputs and replies"));
    QBoxLayout *layout = layoutHolding(ui->chatbotRepliesLabel);
    if (layout) {
        const int position = layout->indexOf(ui->chatbotRepliesLabel);
        layout->removeWidget(ui->chatbotRepliesLabel);
        auto *row = new QHBoxLayout;
        row->addWidget(ui->chatbotRepliesLabel);
        row->addWidget(ruleSyntaxHelpButton);
        row->addStretch(1);
        layout->insertLayout(position, row);
    }
}

QString MainWindow::ruleSyntaxHelpText() const
{
    return tr("<h3>How to write rules</h3>"
              "<p><b>*</b> stands for one or more words: <code>what is *</code> matches "
              "\"what is your name\", but not \"what is\" alone; add <code>what is</code> "
              "as a variant for that.</p>"
              "<p><b>[variable]</b> in an input keeps the words written at its place: "
              "<code>my name is [name]</code>. In a reply, <code>[name]</code> says them "
              "back: <code>Hello [name]!</code>. A variable name has only letters without "
              "accents and \"_\", and an input may keep one variable.</p>"
              "<p><b>Conditions</b> choose the reply by a variable's value:<br/>"
              "<code>{if [name] = Ana} Hi Ana! {else} Who are you?</code><br/>"
              "or, without the other case: <code>{if [name] = Ana} Hi Ana!</code><br/>"
              "The Spanish keywords work as well: <code>{si [name] = Ana} Hola Ana "
              "{de lo contrario} Hola</code>. The value may be <code>*</code> (any word).</p>"
              "<p>Letter case, accents, punctuation and symbols are ignored when matching. "
              "After teaching, the Problems tab lists what keeps a rule from answering.</p>");
}

void MainWindow::showRuleSyntaxHelp()
{
    // Not modal, so that the rules can be written with the help in view.
    if (!ruleSyntaxHelpBox) {
        ruleSyntaxHelpBox = new QMessageBox(QMessageBox::Information, tr("Rule syntax"),
            ruleSyntaxHelpText(), QMessageBox::Close, this);
        ruleSyntaxHelpBox->setObjectName(QStringLiteral("ruleSyntaxHelp"));
        ruleSyntaxHelpBox->setTextFormat(Qt::RichText);
        ruleSyntaxHelpBox->setModal(false);
        ruleSyntaxHelpBox->setAttribute(Qt::WA_DeleteOnClose);
    }
    ruleSyntaxHelpBox->show();
    ruleSyntaxHelpBox->raise();
}

void MainWindow::refreshProblems()
{
    const QList<BE::CoreApp::Finding> findings = coreApp->checkRules();
    problemsList->setFindings(findings);
    QHash<const BE::Rule *, QStringList> problems;
    for (const BE::CoreApp::Finding &finding : findings) {
        problems[finding.rule].append(finding.message);
    }
    if (ruleTreeModel) {
        ruleTreeModel->setProblems(problems);
    }
    const int tab = ui->rightSideTabWidget->indexOf(problemsList);
    ui->rightSideTabWidget->setTabText(tab,
        findings.isEmpty() ? tr("Problems")
                           : tr("Problems (%1)").arg(QString::number(findings.size())));
}

void MainWindow::onFindingActivated(const BE::CoreApp::Finding &finding)
{
    selectRule(finding.rule);
    if (selectedRule() != finding.rule) {
        return;
    }
    clearHighlights();
    switch (finding.part) {
    case Nlp::RuleFinding::Input:
        ui->ruleInputWidget->highlightInput(finding.index);
        ui->ruleInputWidget->selectInput(finding.index);
        break;
    case Nlp::RuleFinding::Output:
        ui->ruleOutputWidget->highlightOuput(finding.index);
        ui->ruleOutputWidget->selectOutput(finding.index);
        break;
    case Nlp::RuleFinding::WholeRule:
        break;
    }
}

void MainWindow::updateWildcardHint()
{
    const BE::Rule *rule = selectedRule();
    if (!rule || rule->type() != BE::Rule::OrdinaryRule) {
        wildcardHint->hide();
        return;
    }
    wildcardHint->checkInputs(ui->ruleInputWidget->inputList());
}

void MainWindow::onAddVariantRequested(const QString &variant)
{
    onRuleEdited();
    ui->ruleInputWidget->setInputList(ui->ruleInputWidget->inputList() << variant);
    updateWildcardHint();
}

void MainWindow::installEventFilters()
{
    ui->testInputText->installEventFilter(this);
    ui->ruleFilterText->installEventFilter(this);
    ui->ruleInputWidget->setEventForwardTarget(this);
    ui->ruleOutputWidget->installEventFilter(this);
}

// Display modes

void MainWindow::setUiMode(UiMode mode)
{
    switch (mode) {
    case RuleSelectionEmptyUiMode:
        setRuleEditorsUiMode(NoRuleEditorPart);
        break;
    case EditCategoryUiMode:
        setRuleEditorsUiMode(CategoryNameEditor | EditButtons);
        ui->teachRuleButton->setText(tr("Save changes"));
        break;
    case EditRuleUiMode:
        setRuleEditorsUiMode(InputEditor | OutputEditor | EditButtons);
        ui->chatbotRepliesLabel->setText(tr("Chatbot replies:"));
        ui->teachRuleButton->setText(tr("Teach rule to the chatbot"));
        break;
    case EditEvasivesUiMode:
        setRuleEditorsUiMode(OutputEditor | EditButtons);
        ui->chatbotRepliesLabel->setText(tr("If chatbot does not understand, it replies:"));
        ui->teachRuleButton->setText(tr("Teach rule to the chatbot"));
        break;
    case ViewAimlCategoryUiMode:
        setRuleEditorsUiMode(InputEditor | OutputEditor | ReadOnlyEditors);
        ui->chatbotRepliesLabel->setText(tr("AIML category, taught as written:"));
        break;
    case ChatDisconnectedUiMode:
        setChatUiMode(ReadyToConnect, NoBusyIndicator, tr("Disconnected"), QString());
        break;
    case ChatConnectingUiMode:
        setChatUiMode(ConnectionActive, ShowBusyIndicator, tr("Connecting..."), QString());
        break;
    case ChatConnectionFailedUiMode:
        setChatUiMode(ReadyToConnect, NoBusyIndicator, tr("Connection error"), ErrorStatusStyle);
        break;
    case ChatConnectionOkUiMode:
        setChatUiMode(
            ConnectionActive, NoBusyIndicator, tr("Connection sucessful!"), ConnectedStatusStyle);
        break;
    case ChatReconnectingUiMode:
        setChatUiMode(ConnectionActive, ShowBusyIndicator, tr("Reconnecting..."), QString());
        break;
    }
}

void MainWindow::setRuleEditorsUiMode(RuleEditorParts shown)
{
    // Only the shown AIML category is read-only.
    ui->ruleInputWidget->setReadOnly(shown & ReadOnlyEditors);
    ui->ruleOutputWidget->setReadOnly(shown & ReadOnlyEditors);
    ui->categoryNameLabel->setVisible(shown & CategoryNameEditor);
    ui->categoryNameTextEdit->setVisible(shown & CategoryNameEditor);
    ui->ruleInputWidget->setVisible(shown & InputEditor);
    ui->chatbotRepliesLabel->setVisible(shown & OutputEditor);
    ruleSyntaxHelpButton->setVisible(shown & OutputEditor);
    ui->ruleOutputWidget->setVisible(shown & OutputEditor);
    if (!(shown & InputEditor)) {
        wildcardHint->hide();
    }
    ui->undoRuleButton->setVisible(shown & EditButtons);
    ui->teachRuleButton->setVisible(shown & EditButtons);
    ui->undoRuleButton->setEnabled(false);
    ui->teachRuleButton->setEnabled(false);
}

void MainWindow::setChatUiMode(
    ChatControls controls, BusyIndicator busy, const QString &status, const QString &statusStyle)
{
    const bool fieldsEnabled = controls == ReadyToConnect;
    for (QWidget *field :
        {static_cast<QWidget *>(ui->fbChatRadio), static_cast<QWidget *>(ui->gtalkChatRadio),
            static_cast<QWidget *>(ui->xmppChatRadio), static_cast<QWidget *>(ui->usernameText),
            static_cast<QWidget *>(ui->serverText), static_cast<QWidget *>(ui->passwordText)})
        field->setEnabled(fieldsEnabled);
    ui->rememberPasswordCheck->setEnabled(fieldsEnabled && keyringAvailable);
    ui->connectButton->setText(fieldsEnabled ? tr("Connect") : tr("Disconnect"));
    ui->connectionProgressBar->setVisible(busy == ShowBusyIndicator);
    ui->connectionStatusLabel->setText(status);
    ui->connectionStatusLabel->setStyleSheet(statusStyle);
}

// Selection

BE::Rule *MainWindow::selectedRule()
{
    const QModelIndexList selected = ruleSelectionModel->selectedIndexes();
    if (selected.isEmpty() || !selected.first().isValid()) {
        return nullptr;
    }
    return ruleTreeModel->itemFromIndex(selected.first());
}

void MainWindow::selectRule(const BE::Rule *rule)
{
    if (!rule) {
        return;
    }
    const QModelIndex index = ruleTreeModel->indexFromItem(rule);
    if (!index.isValid()) {
        return;
    }
    revealInTree(rule);
    ruleSelectionModel->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    ui->categoriesTree->expand(index.parent());
}

void MainWindow::selectFirstRule()
{
    const BE::Rule *root = ruleTreeModel->rootItem();
    if (!root || root->childCount() == 0) {
        return;
    }
    const BE::Rule *category = root->child(0);
    selectRule(category->childCount() > 0 ? category->child(0) : category);
}

BE::Rule *MainWindow::evasivesRule()
{
    return ruleTreeModel->evasivesItem();
}

QString MainWindow::itemText(const BE::Rule *rule)
{
    if (!rule) {
        return QString();
    }
    return ruleTreeModel->data(ruleTreeModel->indexFromItem(rule), Qt::DisplayRole).toString();
}

void MainWindow::onRuleSelectionChanged(QItemSelection selected, QItemSelection deselected)
{
    if (!deselected.indexes().isEmpty() && ruleEdited) {
        askTeachOrUndo(ruleTreeModel->itemFromIndex(deselected.indexes().first()));
    }
    ruleEdited = false;
    updateUndoActions();

    if (selected.indexes().isEmpty()) {
        setUiMode(RuleSelectionEmptyUiMode);
        clearEditors();
        return;
    }
    showRuleInEditors(ruleTreeModel->itemFromIndex(selected.indexes().first()));
}

void MainWindow::showRuleInEditors(const BE::Rule *rule)
{
    switch (rule->type()) {
    case BE::Rule::OrdinaryRule:
        setUiMode(EditRuleUiMode);
        ui->categoryNameTextEdit->clear();
        ui->ruleInputWidget->setInputList(rule->input());
        ui->ruleOutputWidget->setOutputList(rule->output());
        wildcardHint->checkInputs(rule->input());
        break;
    case BE::Rule::EvasivesRule:
        setUiMode(EditEvasivesUiMode);
        ui->categoryNameTextEdit->clear();
        ui->ruleInputWidget->clear();
        ui->ruleOutputWidget->setOutputList(rule->output());
        break;
    case BE::Rule::ContainerRule:
        setUiMode(EditCategoryUiMode);
        ui->categoryNameTextEdit->setText(rule->name());
        ui->ruleInputWidget->clear();
        ui->ruleOutputWidget->clear();
        break;
    case BE::Rule::AimlCategoryRule:
        setUiMode(ViewAimlCategoryUiMode);
        ui->categoryNameTextEdit->clear();
        ui->ruleInputWidget->setInputList(rule->input());
        ui->ruleOutputWidget->setPlainText(rule->output().value(0));
        break;
    }
}

void MainWindow::clearEditors()
{
    ui->categoryNameTextEdit->clear();
    ui->ruleInputWidget->clear();
    ui->ruleOutputWidget->clear();
}

// Editing

void MainWindow::onRuleEdited()
{
    // Read through a const view: the modifiable accessors would mark the rule changed.
    const BE::Rule *rule = selectedRule();
    if (!rule || ruleEdited) {
        return;
    }
    ruleEdited = true;
    ruleBackup.setName(rule->name());
    ruleBackup.setInput(rule->input());
    ruleBackup.setOutput(rule->output());
    ruleBackup.setStatus(rule->status());
    ui->undoRuleButton->setEnabled(true);
    ui->teachRuleButton->setEnabled(true);
    updateUndoActions();
}

void MainWindow::onRuleInputEdited(QString ruleInput)
{
    onRuleEdited();
    const QModelIndexList selected = ruleSelectionModel->selectedIndexes();
    if (!selected.isEmpty()) {
        ruleTreeModel->setData(selected.first(), ruleInput, Qt::EditRole);
    }
}

void MainWindow::onTeachButtonPressed()
{
    teachRule(selectedRule());
}

void MainWindow::onUndoButtonPressed()
{
    undoRule(selectedRule());
}

void MainWindow::teachRule(BE::Rule *rule)
{
    if (!rule || !ruleEdited) {
        return;
    }
    const RuleContent before {ruleBackup.name(), ruleBackup.input(), ruleBackup.output()};
    RuleContent after = before;
    switch (rule->type()) {
    case BE::Rule::ContainerRule:
        after.name = ui->categoryNameTextEdit->text();
        break;
    case BE::Rule::EvasivesRule:
        after.output = ui->ruleOutputWidget->outputList();
        break;
    case BE::Rule::OrdinaryRule:
        after.input = ui->ruleInputWidget->inputList();
        after.output = ui->ruleOutputWidget->outputList();
        break;
    case BE::Rule::AimlCategoryRule:
        // Shown read-only: there is nothing to write back.
        break;
    }
    finishEditing();
    // The undo stack re-teaches the engine after every change it makes.
    if (after != before) {
        m_document->edit(rule, before, after);
    } else {
        rule->setStatus(ruleBackup.status());
    }
    showStatus(tr("Rules taught to the chatbot: %1").arg(coreApp->taughtRuleCount()));
    coreApp->refreshNlpEngine();
    saveRecovery();
}

void MainWindow::undoRule(BE::Rule *rule)
{
    if (!rule || !ruleEdited) {
        return;
    }
    const QModelIndex index = ruleTreeModel->indexFromItem(rule);
    const BE::Rule &backup = ruleBackup;
    switch (rule->type()) {
    case BE::Rule::EvasivesRule:
        ui->ruleOutputWidget->setOutputList(backup.output());
        break;
    case BE::Rule::ContainerRule:
        ui->categoryNameTextEdit->setText(backup.name());
        ruleTreeModel->setData(index, backup.name(), Qt::EditRole);
        break;
    case BE::Rule::OrdinaryRule:
        ui->ruleInputWidget->setInputList(backup.input());
        ui->ruleOutputWidget->setOutputList(backup.output());
        ruleTreeModel->setData(index, backup.input().value(0), Qt::EditRole);
        break;
    case BE::Rule::AimlCategoryRule:
        break;
    }
    // The rule is as it was before the first edit, so it is no more changed than then.
    rule->setStatus(backup.status());
    finishEditing();
}

void MainWindow::finishEditing()
{
    ruleEdited = false;
    ui->teachRuleButton->setEnabled(false);
    ui->undoRuleButton->setEnabled(false);
    updateUndoActions();
}

void MainWindow::askTeachOrUndo(BE::Rule *rule)
{
    if (!rule) {
        return;
    }
    QString title;
    QString text;
    if (rule->type() == BE::Rule::ContainerRule) {
        title = tr("Category changed");
        text = tr("The category '%0' has changed.\nDo you want to save the changes made to the "
                  "category?");
    } else {
        title = tr("Rule changed");
        text = tr("The rule '%0' has changed.\nDo you want to teach the changes made to the "
                  "rule?");
    }
    const QMessageBox::StandardButton answer = askPlainText(this, QMessageBox::Question, title,
        text.arg(itemText(rule)), QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::Yes) {
        teachRule(rule);
    } else {
        undoRule(rule);
    }
}

void MainWindow::onAddCategoryButtonClicked()
{
    bool accepted = false;
    const QString name = QInputDialog::getText(
        this, tr("Add category"), tr("Category name:"), QLineEdit::Normal, QString(), &accepted);
    if (!accepted) {
        return;
    }
    if (name.isEmpty()) {
        QMessageBox::critical(
            this, tr("Add category"), tr("The category name cannot be empty"), QMessageBox::Ok);
        return;
    }
    BE::Rule *category = addCategory(name);
    if (!category) {
        showInternalError(tr("The category could not be added because of an internal error"));
        return;
    }
    selectRule(category);
}

BE::Rule *MainWindow::addCategory(const QString &name)
{
    BE::Rule *root = ruleTreeModel->rootItem();
    const BE::Rule *evasives = evasivesRule();
    // Just before the evasive replies, which stay where they are.
    const int position = evasives ? root->children().indexOf(const_cast<BE::Rule *>(evasives))
                                  : root->childCount();
    return m_document->insert(std::make_unique<BE::Rule>(name, BE::Rule::ContainerRule), root,
        position, RuleInsertCommand::Add);
}

void MainWindow::onAddRuleButtonClicked()
{
    const QModelIndexList rows = ruleSelectionModel->selectedRows(0);
    if (rows.isEmpty()) {
        QMessageBox::information(this, tr("Add rule"),
            tr("Select the category where the rule will belong to"), QMessageBox::Ok);
        return;
    }
    const QModelIndex index = rows.first();
    BE::Rule *selected = ruleTreeModel->itemFromIndex(index);
    // A new rule still empty is where the user is to write: no second empty rule.
    if (selected->type() == BE::Rule::OrdinaryRule && !ruleEdited && isEmptyRule(selected)) {
        ui->ruleInputWidget->setFocusOnInput();
        return;
    }
    BE::Rule *category = nullptr;
    switch (selected->type()) {
    case BE::Rule::ContainerRule:
        ui->categoriesTree->expand(index);
        category = selected;
        break;
    case BE::Rule::EvasivesRule:
        askPlainText(this, QMessageBox::Critical, tr("Add rule"),
            tr("'%0' is an special category that cannot contain rules")
                .arg(index.data(Qt::DisplayRole).toString()),
            QMessageBox::Ok);
        return;
    case BE::Rule::OrdinaryRule:
    case BE::Rule::AimlCategoryRule:
        category = ruleTreeModel->itemFromIndex(index.parent());
        ui->categoriesTree->expand(index.parent());
        break;
    default:
        return;
    }
    BE::Rule *rule = addRule(QString(), category);
    if (!rule) {
        showInternalError(tr("The rule could not be added because of an internal error"));
        return;
    }
    selectRule(rule);
    ui->ruleInputWidget->setFocusOnInput();
}

BE::Rule *MainWindow::addRule(const QString &name, BE::Rule *category)
{
    return m_document->insert(std::make_unique<BE::Rule>(name, BE::Rule::OrdinaryRule), category,
        category->childCount(), RuleInsertCommand::Add);
}

void MainWindow::onRemoveButtonClicked()
{
    const QModelIndexList rows = ruleSelectionModel->selectedRows(0);
    if (rows.isEmpty()) {
        QMessageBox::critical(this, tr("Remove rule or category"),
            tr("Select the rule or category you want to remove"), QMessageBox::Ok);
        return;
    }
    const QModelIndex index = rows.first();
    const QString text = index.data(Qt::DisplayRole).toString();
    switch (ruleTreeModel->itemFromIndex(index)->type()) {
    case BE::Rule::ContainerRule:
        askAndRemove(index, tr("Remove category"),
            tr("Are you sure you want to remove the category '%0'?\nAll rules "
               "belonging to that category will be also removed")
                .arg(text));
        break;
    case BE::Rule::OrdinaryRule:
    case BE::Rule::AimlCategoryRule:
        askAndRemove(index, tr("Remove rule"),
            tr("Are you sure you want to remove the rule '%0'?").arg(text));
        break;
    case BE::Rule::EvasivesRule:
        QMessageBox::information(this, tr("Cannot remove"),
            tr("The selected category cannot be removed because is "
               "mandatory"),
            QMessageBox::Ok);
        break;
    }
}

void MainWindow::askAndRemove(const QModelIndex &index, const QString &title, const QString &text)
{
    // No is the default: Enter keeps the rule.
    const QMessageBox::StandardButton answer = askPlainText(this, QMessageBox::Question, title,
        text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) {
        return;
    }
    BE::Rule *item = ruleTreeModel->itemFromIndex(index);
    // The pending edits belong to the item being removed: it goes back into the tree as
    // it was before them when the removal is undone, and leaving it asks nothing.
    if (ruleEdited) {
        undoRule(selectedRule());
    }
    m_document->remove(item, RuleRemoveCommand::Remove);
}

void MainWindow::showInternalError(const QString &text)
{
    QMessageBox::critical(this, tr("Internal error"), text, QMessageBox::Ok);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (connectionActive()
        && !askToDisconnect(tr("Quit"),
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
    // without this question leaving would drop them without a word.
    if (ruleEdited) {
        askTeachOrUndo(selectedRule());
    }
    if (!coreApp->hasUnsavedChanges()) {
        return true;
    }
    const QMessageBox::StandardButton answer = QMessageBox::question(this, tr("Save changes"),
        tr("Do you want to save the changes in your hard drive?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel) {
        return false;
    }
    if (answer == QMessageBox::Yes) {
        // Leaving after a failed save would lose the user's changes without a word.
        return saveRules(tr("The rules could not be saved in '%0'.\nThe window "
                            "stays open so that your changes are not lost."));
    }
    coreApp->discardRecovery();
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
    if (connectionActive()
        && !askToDisconnect(tr("Open folder"),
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
    if (ruleEdited) {
        askTeachOrUndo(selectedRule());
    }
    if (saveRules(tr("The rules could not be saved in '%0'.\nThe file keeps its previous "
                     "contents and your changes are still here."))) {
        showStatus(tr("Rules saved in '%0'").arg(RulesFileName));
    }
}

/// Saves the rules, or says why not with `failureText` ('%0' the file name).
bool MainWindow::saveRules(const QString &failureText)
{
    if (coreApp->save()) {
        // Undoing back to here leaves nothing to save.
        m_document->undoStack()->setClean();
        return true;
    }
    QMessageBox::critical(
        this, tr("Rules not saved"), failureText.arg(RulesFileName), QMessageBox::Ok);
    return false;
}

void MainWindow::onAutosaveTimeout()
{
    saveRecovery();
    if (coreApp->conversationLog().state() == BE::ConversationLog::Failing) {
        coreApp->conversationLog().retry();
    }
}

void MainWindow::showStatus(const QString &text)
{
    statusBar()->showMessage(text, StatusMessageMs);
}

void MainWindow::saveRecovery()
{
    if (!coreApp->saveRecovery()) {
        showStatus(tr("The unsaved changes could not be copied to '%0'")
                       .arg(BE::RuleFile::recoveryName(RulesFileName)));
    }
}

void MainWindow::onConversationLogStateChanged(BE::ConversationLog::State state)
{
    m_logWarning->setVisible(state == BE::ConversationLog::Failing);
}

// Testing

void MainWindow::onTestInputTextEntered()
{
    if (ruleEdited) {
        askTeachOrUndo(selectedRule());
    }
    const QString text = ui->testInputText->text();
    BE::CoreApp::MatchList matches;
    BE::CoreApp::Explanation explanation;
    const QString response = coreApp->getResponse(text, matches, explanation);
    const BE::Rule *evasives = evasivesRule();
    ui->testConversationText->addConversation(text, response);
    ui->testConversationText->explainLastAnswer(
        AnswerExplanation::text(explanation, evasives ? evasives->output() : QStringList()));
    if (!explanation.knowledgePattern.isNull()) {
        ui->testConversationText->addNote(
            tr("Answered by the knowledge set, pattern: %1").arg(explanation.knowledgePattern));
    }
    ui->testInputText->clear();
    ui->clearTestConversationButton->setEnabled(true);
    highlightMatch(matches);
}

void MainWindow::onClearTestConversationButtonPressed()
{
    ui->clearTestConversationButton->setEnabled(false);
    ui->testConversationText->clear();
    coreApp->forgetTestConversation();
}

void MainWindow::highlightMatch(const BE::CoreApp::MatchList &matches)
{
    clearHighlights();
    if (matches.isEmpty()) {
        selectRule(evasivesRule());
        ui->ruleOutputWidget->highlightOuput(0);
        return;
    }
    selectRule(matches.first().first);
    ui->ruleInputWidget->highlightInput(matches.first().second);
}

void MainWindow::clearHighlights()
{
    ui->ruleInputWidget->clearHighlight();
    ui->ruleOutputWidget->clearHighlight();
}

// AIML files

void MainWindow::setupBotAndKnowledgeSet()
{
    coreApp->setBotProperties(BE::BotProperties::load());
    const QStringList paths = BE::KnowledgeSetLoader::savedPaths();
    if (!paths.isEmpty()) {
        loadKnowledgeSet(paths);
    }
}

void MainWindow::onImportAimlTriggered()
{
    const QStringList files = QFileDialog::getOpenFileNames(
        this, tr("Import AIML"), QString(), tr("AIML files (*.aiml);;All files (*)"));
    if (files.isEmpty()) {
        return;
    }
    if (ruleEdited) {
        askTeachOrUndo(selectedRule());
    }
    QString error;
    const BE::Rule *imported = m_document->importAiml(files, &error);
    if (!imported) {
        QMessageBox::critical(
            this, tr("Import AIML"), tr("Nothing was imported.\n%1").arg(error), QMessageBox::Ok);
        return;
    }
    selectRule(imported);
}

void MainWindow::onExportAimlTriggered()
{
    const QString file = QFileDialog::getSaveFileName(
        this, tr("Export as AIML"), QStringLiteral("chatbot.aiml"), tr("AIML files (*.aiml)"));
    if (file.isEmpty()) {
        return;
    }
    if (ruleEdited) {
        askTeachOrUndo(selectedRule());
    }
    QStringList skipped;
    if (!coreApp->exportAiml(file, &skipped)) {
        QMessageBox::critical(this, tr("Export as AIML"),
            tr("The rules could not be written to '%1'.").arg(file), QMessageBox::Ok);
        return;
    }
    if (!skipped.isEmpty()) {
        QMessageBox::warning(this, tr("Export as AIML"),
            tr("These rules were left out because their variables or conditions are not "
               "written correctly:\n%1")
                .arg(skipped.join(QLatin1Char('\n'))),
            QMessageBox::Ok);
    }
}

void MainWindow::onAddKnowledgeFilesTriggered()
{
    const QStringList files = QFileDialog::getOpenFileNames(
        this, tr("Add AIML files"), QString(), tr("AIML files (*.aiml);;All files (*)"));
    if (!files.isEmpty()) {
        loadKnowledgeSet(BE::KnowledgeSetLoader::savedPaths() + files);
    }
}

void MainWindow::onAddKnowledgeFolderTriggered()
{
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Add an AIML folder"));
    if (!folder.isEmpty()) {
        loadKnowledgeSet(BE::KnowledgeSetLoader::savedPaths() << folder);
    }
}

void MainWindow::onRemoveKnowledgeSetTriggered()
{
    loadKnowledgeSet(QStringList());
}

void MainWindow::loadKnowledgeSet(const QStringList &paths)
{
    QStringList unique = paths;
    unique.removeDuplicates();
    BE::KnowledgeSetLoader::savePaths(unique);
    coreApp->loadKnowledgeSet(unique);
    if (!unique.isEmpty()) {
        statusBar()->showMessage(tr("Loading the knowledge set..."));
    }
}

void MainWindow::onKnowledgeSetLoaded()
{
    const std::shared_ptr<Nlp::KnowledgeSet> knowledgeSet = coreApp->knowledgeSet();
    if (!knowledgeSet || knowledgeSet->fileCount() + knowledgeSet->failedFiles().size() == 0) {
        statusBar()->showMessage(tr("No knowledge set"));
        return;
    }
    statusBar()->showMessage(tr("Knowledge set: %1 files, %2 categories")
                                 .arg(knowledgeSet->fileCount())
                                 .arg(knowledgeSet->categoryCount()));
    if (!knowledgeSet->failedFiles().isEmpty()) {
        QMessageBox::warning(this, tr("Knowledge set"),
            tr("These files could not be read as AIML and were left out:\n%1")
                .arg(knowledgeSet->failedFiles().join(QLatin1Char('\n'))),
            QMessageBox::Ok);
    }
}

void MainWindow::onBotPropertiesTriggered()
{
    BotPropertiesDialog dialog(coreApp->botProperties(), this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const QMap<QString, QString> properties = dialog.properties();
    if (properties == coreApp->botProperties()) {
        return;
    }
    BE::BotProperties::save(properties);
    coreApp->setBotProperties(properties);
    // Patterns take the bot's properties when they are loaded.
    const QStringList paths = BE::KnowledgeSetLoader::savedPaths();
    if (!paths.isEmpty()) {
        loadKnowledgeSet(paths);
    }
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->testInputText && event->type() == QEvent::FocusOut) {
        clearHighlights();
    }
    if (watched == ui->ruleFilterText && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        hideRuleFilter();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Chat

void MainWindow::onConnectButtonPressed()
{
    if (connectionActive()) {
        connectionStatus = DisconnectedState;
        setUiMode(ChatDisconnectedUiMode);
        coreApp->disconnectFromChat();
        return;
    }
    if (!checkAccountFields()) {
        return;
    }
    rememberAccount();
    startConnecting();
}

BE::CoreApp::ChatType MainWindow::chosenChatType() const
{
    if (ui->xmppChatRadio->isChecked()) {
        return BE::CoreApp::XmppChat;
    }
    return ui->gtalkChatRadio->isChecked() ? BE::CoreApp::GTalkChat : BE::CoreApp::FbChat;
}

// Nothing is sent for an account the server could only refuse.
bool MainWindow::checkAccountFields()
{
    const QString user = ui->usernameText->text();
    if (user.isEmpty()) {
        QMessageBox::critical(
            this, tr("Invalid username"), tr("Please provide a username"), QMessageBox::Ok);
        ui->usernameText->setFocus();
        return false;
    }
    if (chosenChatType() != BE::CoreApp::XmppChat) {
        return true;
    }
    if (!CA::XmppAddress::isValid(user)) {
        QMessageBox::critical(this, tr("Invalid address"),
            tr("Please write the address of the XMPP account as user@domain, for example "
               "bot@example.org."),
            QMessageBox::Ok);
        ui->usernameText->setFocus();
        return false;
    }
    QString host;
    quint16 port = 0;
    if (!ui->serverText->text().trimmed().isEmpty()
        && !CA::XmppAddress::parseServer(ui->serverText->text(), &host, &port)) {
        QMessageBox::critical(this, tr("Invalid server"),
            tr("Please write the server as host or host:port, for example "
               "xmpp.example.org:5222, or leave it empty to find it from the address."),
            QMessageBox::Ok);
        ui->serverText->setFocus();
        return false;
    }
    return true;
}

// The choice, the address and the server go to the settings; the password only to the
// keyring, and only when the user asks for it.
void MainWindow::rememberAccount()
{
    BE::ChatSettings settings;
    settings.type = chosenChatType();
    settings.address = ui->usernameText->text();
    settings.server = ui->serverText->text().trimmed();
    settings.rememberPassword = keyringAvailable ? ui->rememberPasswordCheck->isChecked()
                                                 : BE::ChatSettings::load().rememberPassword;
    settings.save();
    if (!keyringAvailable) {
        return;
    }
    if (ui->rememberPasswordCheck->isChecked()) {
        keyring->writePassword(settings.address, ui->passwordText->text());
    } else {
        keyring->forgetPassword(settings.address);
    }
}

void MainWindow::startConnecting()
{
    connectionStatus = ConnectingState;
    setUiMode(ChatConnectingUiMode);
    coreApp->connectToChat(chosenChatType(), ui->usernameText->text(), ui->passwordText->text(),
        ui->serverText->text().trimmed());
}

void MainWindow::onConnectionOk()
{
    connectionStatus = ConnectedState;
    setUiMode(ChatConnectionOkUiMode);
}

void MainWindow::onConnectionError(int err, CA::Chatbot::ErrorReason reason)
{
    connectionStatus = ConnectionErrorState;
    setUiMode(ChatConnectionFailedUiMode);
    QString status
        = ui->connectionStatusLabel->text() + QStringLiteral(" #") + QString::number(err);
    const QString reasonText = CA::Chatbot::reasonText(reason);
    if (!reasonText.isEmpty()) {
        status += QStringLiteral(": ") + reasonText;
    }
    ui->connectionStatusLabel->setText(status);
    if (reason == CA::Chatbot::CertificateNotTrusted || reason == CA::Chatbot::CertificateChanged) {
        // Asked once the client's signal has returned, not inside it.
        QMetaObject::invokeMethod(
            this, &MainWindow::askAboutRefusedCertificate, Qt::QueuedConnection);
    }
}

void MainWindow::onDisconnection()
{
    // After an error the error text and colour stay visible.
    if (connectionStatus == ConnectionErrorState) {
        return;
    }
    connectionStatus = DisconnectedState;
    setUiMode(ChatDisconnectedUiMode);
}

void MainWindow::onReconnecting()
{
    connectionStatus = ReconnectingState;
    setUiMode(ChatReconnectingUiMode);
}

// Trusting pins the certificate for its domain and connects again at once; declining
// leaves the error shown.
void MainWindow::askAboutRefusedCertificate()
{
    const CA::RefusedCertificate refused = coreApp->refusedCertificate();
    if (refused.isNull() || connectionStatus != ConnectionErrorState) {
        return;
    }
    const QString presented = CA::CertificatePins::fingerprintOf(refused.certificate);
    QMessageBox::StandardButton answer;
    if (refused.isChange()) {
        answer = QMessageBox::warning(this, tr("Certificate changed"),
            tr("The server of %1 presented a different certificate from the one you trusted, "
               "so the connection was refused. Someone may be intercepting the connection, or "
               "the server's certificate was replaced.\n\nTrusted fingerprint (SHA-256):\n%2\n"
               "Presented fingerprint (SHA-256):\n%3\n\n%4\n\nTrust the new certificate "
               "instead? Answer Yes only if the server's administrator confirms the change.")
                .arg(refused.domain, refused.pinnedFingerprint, presented,
                    describeCertificate(refused.certificate)),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    } else {
        answer = QMessageBox::question(this, tr("Untrusted certificate"),
            tr("The server of %1 presented a certificate that no trusted authority vouches "
               "for.\n\n%2\nFingerprint (SHA-256):\n%3\n\nCompare the fingerprint with the "
               "one the server's administrator gives you. Trust this certificate for %1?")
                .arg(refused.domain, describeCertificate(refused.certificate), presented),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    }
    if (answer != QMessageBox::Yes) {
        return;
    }
    coreApp->trustRefusedCertificate();
    startConnecting();
}

QString MainWindow::describeCertificate(const QSslCertificate &certificate) const
{
    const QString dateFormat = QStringLiteral("yyyy-MM-dd hh:mm 'UTC'");
    return tr("Subject: %1\nIssuer: %2\nValid from %3 to %4")
        .arg(certificate.subjectDisplayName(), certificate.issuerDisplayName(),
            certificate.effectiveDate().toUTC().toString(dateFormat),
            certificate.expiryDate().toUTC().toString(dateFormat));
}

// The server field matters only for an XMPP account, which takes a full address.
void MainWindow::showChatChoice()
{
    const bool xmpp = ui->xmppChatRadio->isChecked();
    ui->usernameText->setPlaceholderText(xmpp ? tr("user@domain") : QString());
    ui->serverText->setPlaceholderText(xmpp ? tr("host or host:port") : QString());
}

void MainWindow::onKeyringAvailability(bool available, const QString &reason)
{
    keyringAvailable = available;
    ui->rememberPasswordCheck->setEnabled(available && ui->usernameText->isEnabled());
    if (available) {
        ui->rememberPasswordCheck->setToolTip(
            tr("Keeps the password in the desktop's keyring, never in a file."));
        return;
    }
    ui->rememberPasswordCheck->setChecked(false);
    QString tip = tr("No keyring service (such as GNOME Keyring or KWallet) is available, so "
                     "the password cannot be remembered.");
    if (!reason.isEmpty()) {
        tip += QLatin1Char('\n') + reason;
    }
    ui->rememberPasswordCheck->setToolTip(tip);
}

void MainWindow::onKeyringPasswordRead(const QString &address, const QString &password)
{
    if (!password.isEmpty() && address == ui->usernameText->text()
        && ui->passwordText->text().isEmpty()) {
        ui->passwordText->setText(password);
    }
}

bool MainWindow::connectionActive() const
{
    return connectionStatus == ConnectingState || connectionStatus == ConnectedState
        || connectionStatus == ReconnectingState;
}

bool MainWindow::askToDisconnect(const QString &title, const QString &question)
{
    return QMessageBox::question(
               this, title, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

void MainWindow::onNewChatConversation(BE::Conversation::Entry entry)
{
    ui->conversationHistory->addConversationEntry(entry);
}

} // namespace FE
} // namespace Qiv
