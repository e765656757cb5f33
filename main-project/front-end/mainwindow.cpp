#include "front-end/mainwindow.h"

#include "back-end/aiml/aimlimport.h"
#include "back-end/botproperties.h"
#include "back-end/defaultcoreapp.h"
#include "back-end/knowledgesetloader.h"
#include "back-end/rule/builtinrules.h"
#include "back-end/rule/rulefile.h"
#include "back-end/workingfiles.h"
#include "front-end/aboutbox.h"
#include "front-end/answerexplanation.h"
#include "front-end/botpropertiesdialog.h"
#include "front-end/chataccountpanel.h"
#include "front-end/conversationhistorywidget.h"
#include "front-end/ruleinputwidget.h"
#include "front-end/ruleoutputwidget.h"
#include "front-end/ruleproblemswidget.h"
#include "front-end/ruletreecommands.h"
#include "front-end/ruletreemodel.h"
#include "front-end/statusstyles.h"
#include "front-end/testconversationwidget.h"
#include "front-end/wildcardhintwidget.h"
#include "nlp-engine/aimlengine/knowledgeset.h"
#include "ui_mainwindow.h"

#include <QBoxLayout>
#include <QCloseEvent>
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
#include <QStatusBar>
#include <QUndoStack>
#include <QTimer>
#include <QToolButton>

namespace Qiv {
namespace FE {

namespace {

using BE::WorkingFiles::RulesFileName;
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

/// Adds one category per AIML file of `import` to `root` before `evasives` (which may be
/// null), and the files' catch-all replies to the evasive replies.
void addImport(BE::AimlImport &import, BE::Rule *root, BE::Rule *evasives)
{
    int position = evasives ? root->children().indexOf(evasives) : root->childCount();
    for (std::unique_ptr<BE::Rule> &category : import.takeCategories()) {
        root->insertChild(position++, category.release());
    }
    if (import.evasives().isEmpty()) {
        return;
    }
    if (!evasives) {
        evasives = BE::makeBuiltInEvasives();
        evasives->setOutput(QStringList());
        root->appendChild(evasives);
    }
    QStringList replies = evasives->output();
    for (const QString &reply : import.evasives()) {
        if (!replies.contains(reply)) {
            replies.append(reply);
        }
    }
    if (replies != evasives->output()) {
        evasives->setOutput(replies);
    }
}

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
    , coreApp(BE::makeDefaultCoreApp(parent))
    , ruleTreeModel(nullptr)
    , ruleSelectionModel(nullptr)
    , ruleEdited(false)
    , problemsList(nullptr)
    , wildcardHint(nullptr)
    , ruleSyntaxHelpButton(nullptr)
    , ruleSyntaxHelpAction(nullptr)
    , m_chatPanel(nullptr)
    , workFolderLabel(new QLabel(this))
    , m_undoStack(new QUndoStack(this))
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
    m_undoStack->disconnect(this);
    delete m_undoStack;
    m_undoStack = nullptr;
    ui->categoriesTree->setModel(nullptr);
    delete ruleTreeModel;
    ruleTreeModel = nullptr;
    // It listens to the facade's chat side, which reports while it is torn down.
    delete m_chatPanel;
    m_chatPanel = nullptr;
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

    setupChatAccountPanel();

    ui->conversationHistory->clear();
    ui->testConversationText->clear();
    ui->testInputText->clear();
    ui->clearTestConversationButton->setEnabled(false);
}

void MainWindow::setupChatAccountPanel()
{
    m_chatPanel = new ChatAccountPanel(coreApp, ui->chatTab);
    ui->chatTabLayout->addWidget(m_chatPanel);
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
    offerRecovery();
    ruleTreeModel = new RuleTreeModel(coreApp->rootRule(), this);
    // What was taught forgets a rule while it is still in the tree: once out, it may be
    // deleted by whoever took it.
    connect(ruleTreeModel, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex &parent, int first, int last) {
            for (int row = first; row <= last; ++row) {
                coreApp->forgetRule(
                    ruleTreeModel->itemFromIndex(ruleTreeModel->index(row, 0, parent)));
            }
        });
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
    m_undoStack->resetClean();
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

    connect(coreApp, &BE::CoreApp::newConversationEntry, this, &MainWindow::onNewChatConversation);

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
    QString text = tr("Teach rule");
    switch (rule->type()) {
    case BE::Rule::ContainerRule:
        after.name = ui->categoryNameTextEdit->text();
        text = tr("Rename category");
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
        m_undoStack->push(new RuleEditCommand(ruleTreeModel, rule, before, after, text));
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
    return pushInsertion(
        new BE::Rule(name, BE::Rule::ContainerRule), root, position, tr("Add category"));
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
    return pushInsertion(new BE::Rule(name, BE::Rule::OrdinaryRule), category,
        category->childCount(), tr("Add rule"));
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
    pushRemoval(item, title);
}

void MainWindow::showInternalError(const QString &text)
{
    QMessageBox::critical(this, tr("Internal error"), text, QMessageBox::Ok);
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
        m_undoStack->setClean();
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
    const int categoriesBefore = coreApp->rootRule() ? coreApp->rootRule()->childCount() : 0;
    const QList<BE::Rule *> topLevelBefore
        = coreApp->rootRule() ? coreApp->rootRule()->children() : QList<BE::Rule *>();
    const BE::Rule *evasives = evasivesRule();
    const RuleContent evasivesBefore = evasives ? RuleContent::of(evasives) : RuleContent();
    BE::AimlImport import;
    if (!import.read(files)) {
        QMessageBox::critical(this, tr("Import AIML"),
            tr("Nothing was imported.\n%1").arg(import.errorString()), QMessageBox::Ok);
        return;
    }
    addImport(import, coreApp->rootRule(), evasivesRule());
    coreApp->refreshNlpEngine();
    ruleTreeModel->resetAfterTreeChange();
    ruleEdited = false;
    recordTreeAdditions(topLevelBefore, evasivesBefore, tr("Import AIML"));
    // The new categories stand where the evasive replies stood.
    selectRule(coreApp->rootRule()->child(qMax(0, categoriesBefore - 1)));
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

void MainWindow::onNewChatConversation(BE::Conversation::Entry entry)
{
    ui->conversationHistory->addConversationEntry(entry);
}

} // namespace FE
} // namespace Qiv
