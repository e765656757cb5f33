#include "front-end/mainwindow.h"

#include "back-end/chatsettings.h"
#include "back-end/rule/rulefile.h"
#include "chat-adapters/certificatepins.h"
#include "chat-adapters/passwordkeyring.h"
#include "chat-adapters/xmppaddress.h"
#include "front-end/aboutbox.h"
#include "front-end/aimlfiles.h"
#include "front-end/conversationhistorywidget.h"
#include "front-end/knowledgeactions.h"
#include "front-end/ruledocument.h"
#include "front-end/ruleeditorpanel.h"
#include "front-end/ruleinputwidget.h"
#include "front-end/ruleoutputwidget.h"
#include "front-end/ruleproblemswidget.h"
#include "front-end/ruletreeactions.h"
#include "front-end/ruletreemodel.h"
#include "front-end/testchatpanel.h"
#include "nlp-engine/aimlengine/simpleaimlengine.h"
#include "nlp-engine/defaultsanitizer.h"
#include "ui_mainwindow.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QSslCertificate>
#include <QStatusBar>
#include <QTimer>
#include <QUndoStack>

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

constexpr int AutosaveIntervalMs = 60 * 1000;
constexpr int StatusMessageMs = 5000;
const QString HelpMenuName = QStringLiteral("menuHelp");

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
    , coreApp(new BE::CoreApp(new Nlp::SimpleAimlEngine(new Nlp::DefaultSanitizer), parent))
    , m_document(new RuleDocument(nullptr, this))
    , m_editor(nullptr)
    , m_treeActions(nullptr)
    , m_knowledge(new KnowledgeActions(coreApp, this))
    , connectionStatus(DisconnectedState)
    , m_problemsList(nullptr)
    , keyring(new CA::PasswordKeyring(this))
    , keyringAvailable(false)
    , m_workFolderLabel(new QLabel(this))
    , m_geometryRemembered(false)
    , m_autosaveTimer(new QTimer(this))
    , m_logWarning(nullptr)
{
    ui->setupUi(this);
    ui->teachTabsplitter->setSizes({10, 10});
    showWorkFolder();
    setupRuleChecking();
    setupInitialState();
    m_knowledge->loadSaved();
    loadRules();
    setupEditingParts();
    setupStatusBar();
    connectSignals();
    // From the event loop, once the window shows: checking a large base takes as long
    // as teaching it.
    QTimer::singleShot(0, this, &MainWindow::refreshProblems);
    // Read on a thread of its own: a long log must not hold the window back.
    coreApp->conversationLog().create();
    ui->conversationHistory->loadLog(coreApp->conversationLog().fileName());
    m_autosaveTimer->setObjectName(QStringLiteral("autosaveTimer"));
    m_autosaveTimer->start(AutosaveIntervalMs);
    setupTabOrder();
    restoreWindowLayout();
    m_treeActions->selectFirstRule();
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
    m_workFolderLabel->setObjectName(QStringLiteral("workFolderLabel"));
    m_workFolderLabel->setText(tr("Folder: %1").arg(QDir::toNativeSeparators(QDir::currentPath())));
    statusBar()->addPermanentWidget(m_workFolderLabel);
}

void MainWindow::setupInitialState()
{
    ui->mainTabWidget->setCurrentIndex(0);
    ui->rightSideTabWidget->setCurrentIndex(0);

    setupChatInitialState();

    ui->conversationHistory->clear();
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
    ui->categoriesTree->setModel(m_document->model());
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
    connect(
        m_document->model(), &QAbstractItemModel::rowsRemoved, this, &MainWindow::refreshProblems);
    connect(m_problemsList, &RuleProblemsWidget::findingActivated, this,
        &MainWindow::onFindingActivated);
    connect(ui->actionOpenFolder, &QAction::triggered, this, &MainWindow::onOpenFolderTriggered);
    connect(ui->actionAbout, &QAction::triggered, this, &MainWindow::onAboutTriggered);
    connect(ui->actionImportAiml, &QAction::triggered, this,
        [this] { m_treeActions->selectRule(importAimlFiles(this, *m_document, *m_editor)); });
    connect(ui->actionExportAiml, &QAction::triggered, this,
        [this] { exportAimlFile(this, *coreApp, *m_editor); });
    connect(
        ui->actionAddKnowledgeFiles, &QAction::triggered, m_knowledge, &KnowledgeActions::addFiles);
    connect(ui->actionAddKnowledgeFolder, &QAction::triggered, m_knowledge,
        &KnowledgeActions::addFolder);
    connect(ui->actionRemoveKnowledgeSet, &QAction::triggered, m_knowledge,
        &KnowledgeActions::removeAll);
    connect(ui->actionBotProperties, &QAction::triggered, m_knowledge,
        &KnowledgeActions::editBotProperties);
}

void MainWindow::setupRuleChecking()
{
    m_problemsList = new RuleProblemsWidget(this);
    ui->rightSideTabWidget->addTab(m_problemsList, tr("Problems"));
}

/// The editors of the selected item, the Edit menu over the tree and the test chat.
void MainWindow::setupEditingParts()
{
    RuleEditorPanel::Editors editors;
    editors.categoryNameLabel = ui->categoryNameLabel;
    editors.categoryName = ui->categoryNameTextEdit;
    editors.input = ui->ruleInputWidget;
    editors.repliesLabel = ui->chatbotRepliesLabel;
    editors.output = ui->ruleOutputWidget;
    editors.undoButton = ui->undoRuleButton;
    editors.teachButton = ui->teachRuleButton;
    m_editor = new RuleEditorPanel(m_document, ui->categoriesTree, editors, this);
    QMenu *helpMenu = menuBar()->findChild<QMenu *>(HelpMenuName);
    if (!helpMenu) {
        helpMenu = menuBar()->addMenu(tr("Help"));
        helpMenu->setObjectName(HelpMenuName);
    }
    helpMenu->insertAction(helpMenu->actions().value(0), m_editor->syntaxHelpAction());

    m_treeActions = new RuleTreeActions(m_document, m_editor, ui->categoriesTree,
        ui->ruleFilterText, ui->verticalLayoutWidget, this);
    ui->menuEdit->addActions(m_treeActions->editActions());
    ui->undoToolButton->setDefaultAction(m_treeActions->undoAction());
    ui->redoToolButton->setDefaultAction(m_treeActions->redoAction());
    connect(ui->addCategoryButton, &QAbstractButton::clicked, m_treeActions,
        &RuleTreeActions::addCategory);
    connect(ui->addRuleButton, &QAbstractButton::clicked, m_treeActions, &RuleTreeActions::addRule);
    connect(ui->rmItemButton, &QAbstractButton::clicked, m_treeActions,
        &RuleTreeActions::removeSelected);
    connect(m_treeActions, &RuleTreeActions::statusMessage, this, &MainWindow::showStatus);
    connect(m_editor, &RuleEditorPanel::taught, this, &MainWindow::onRuleTaught);
    connect(m_document->undoStack(), &QUndoStack::indexChanged, this,
        &MainWindow::onUndoStackIndexChanged);

    TestChatPanel::Widgets testChat;
    testChat.input = ui->testInputText;
    testChat.transcript = ui->testConversationText;
    testChat.clearButton = ui->clearTestConversationButton;
    new TestChatPanel(coreApp, m_document, m_editor, m_treeActions, testChat, this);
}

/// Tab and Shift+Tab go through the window in reading order: the tree's pane, the
/// editors and their buttons, then the test chat.
void MainWindow::setupTabOrder()
{
    const QList<QWidget *> beforeInput {ui->addCategoryButton, ui->addRuleButton, ui->rmItemButton,
        ui->undoToolButton, ui->redoToolButton, ui->ruleFilterText, ui->categoriesTree,
        ui->categoryNameTextEdit};
    for (int i = 1; i < beforeInput.size(); ++i) {
        setTabOrder(beforeInput.at(i - 1), beforeInput.at(i));
    }
    const QList<QWidget *> afterInput {ui->ruleInputWidget->chainTabOrder(beforeInput.last()),
        ui->ruleOutputWidget, ui->undoRuleButton, ui->teachRuleButton,
        ui->clearTestConversationButton, ui->testConversationText, ui->testInputText};
    for (int i = 1; i < afterInput.size(); ++i) {
        setTabOrder(afterInput.at(i - 1), afterInput.at(i));
    }
}

/// After every change, undo and redo included, the engine answers from the tree as it
/// now is: a removed rule never answers again, in the test chat or on the chat account.
/// Back at the state last saved, nothing is left to save, nor to offer at the next start.
void MainWindow::onUndoStackIndexChanged()
{
    coreApp->refreshNlpEngine();
    if (m_document->undoStack()->isClean()) {
        coreApp->markAllAsSaved();
        coreApp->discardRecovery();
    }
}

/// A rule taught unchanged makes no change for the undo stack to teach: teaching always
/// teaches the engine here, and keeps a copy of the unsaved changes.
void MainWindow::onRuleTaught()
{
    showStatus(tr("Rules taught to the chatbot: %1").arg(coreApp->taughtRuleCount()));
    coreApp->refreshNlpEngine();
    saveRecovery();
}

void MainWindow::refreshProblems()
{
    const QList<BE::CoreApp::Finding> findings = coreApp->checkRules();
    m_problemsList->setFindings(findings);
    QHash<const BE::Rule *, QStringList> problems;
    for (const BE::CoreApp::Finding &finding : findings) {
        problems[finding.rule].append(finding.message);
    }
    m_document->model()->setProblems(problems);
    const int tab = ui->rightSideTabWidget->indexOf(m_problemsList);
    ui->rightSideTabWidget->setTabText(tab,
        findings.isEmpty() ? tr("Problems")
                           : tr("Problems (%1)").arg(QString::number(findings.size())));
}

void MainWindow::onFindingActivated(const BE::CoreApp::Finding &finding)
{
    m_treeActions->selectRule(finding.rule);
    if (m_editor->selectedRule() == finding.rule) {
        m_editor->showFinding(finding.part, finding.index);
    }
}

// Display modes

void MainWindow::setUiMode(UiMode mode)
{
    switch (mode) {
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
    m_editor->settlePendingEdits();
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
    m_editor->settlePendingEdits();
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
