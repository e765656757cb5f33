#include "front-end/mainwindow.h"

#include "nlp-engine/aimlengine/simpleaimlengine.h"
#include "back-end/botproperties.h"
#include "back-end/knowledgesetloader.h"
#include "front-end/botpropertiesdialog.h"
#include "front-end/conversationhistorywidget.h"
#include "nlp-engine/aimlengine/knowledgeset.h"
#include "nlp-engine/defaultsanitizer.h"
#include "front-end/ruleinputwidget.h"
#include "front-end/ruleoutputwidget.h"
#include "front-end/ruletreemodel.h"
#include "front-end/testconversationwidget.h"
#include "ui_mainwindow.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QMessageBox>

namespace Qiv {
namespace FE {

namespace {

const QString RulesFileName = QStringLiteral("rules.dat");
const QString RefusedRulesSuffix = QStringLiteral(".bak");
const QString ErrorStatusStyle = QStringLiteral("color:red");
const QString ConnectedStatusStyle = QStringLiteral("color:green");
constexpr double MaxScreenFraction = 0.8;

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
    , coreApp(new BE::CoreApp(new Nlp::SimpleAimlEngine(new Nlp::DefaultSanitizer), parent))
    , ruleTreeModel(nullptr)
    , ruleSelectionModel(nullptr)
    , ruleEdited(false)
    , connectionStatus(DisconnectedState)
{
    ui->setupUi(this);
    ui->teachTabsplitter->setSizes({10, 10});
    setupInitialState();
    setupBotAndKnowledgeSet();
    loadRules();
    connectSignals();
    installEventFilters();
    ui->conversationHistory->setConversation(coreApp->chatConversations());
    selectFirstRule();
    ui->categoriesTree->setFocus();
}

MainWindow::~MainWindow()
{
    // The facade's chat side may still report while it is torn down; the form is gone
    // by then.
    disconnect(coreApp, nullptr, this, nullptr);
    // The view outlives this destructor and still asks the model while it is hidden;
    // the model must not reach the rule tree once the facade has deleted it.
    ui->categoriesTree->setModel(nullptr);
    delete ruleTreeModel;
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

void MainWindow::setupChatInitialState()
{
    ui->fbChatRadio->setChecked(true);
    connectionStatus = DisconnectedState;
    coreApp->disconnectFromChat();
    setUiMode(ChatDisconnectedUiMode);
    ui->usernameText->clear();
    ui->passwordText->clear();
}

void MainWindow::loadRules()
{
    // A refused file leaves the facade without a tree; the user keeps working on the
    // built-in rules and the refused file is kept aside at the first save.
    if (!coreApp->load(RulesFileName) && !coreApp->rootRule()) {
        QMessageBox::warning(this, tr("Rules not read"),
            tr("The rules in '%0' could not be read.\nThe built-in rules are shown "
               "instead; when you save, the unreadable file is kept as '%1'.")
                .arg(RulesFileName, RulesFileName + RefusedRulesSuffix),
            QMessageBox::Ok);
        coreApp->useBuiltInRules();
    }
    ruleTreeModel = new RuleTreeModel(coreApp->rootRule(), this);
    ui->categoriesTree->setModel(ruleTreeModel);
    ruleSelectionModel = ui->categoriesTree->selectionModel();
}

void MainWindow::connectSignals()
{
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
    connect(
        ui->passwordText, &QLineEdit::returnPressed, ui->connectButton, &QAbstractButton::click);
    connect(coreApp, &BE::CoreApp::newConversationEntry, this, &MainWindow::onNewChatConversation);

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

void MainWindow::installEventFilters()
{
    ui->testInputText->installEventFilter(this);
    ui->ruleInputWidget->setEventForwardTarget(this);
    ui->ruleOutputWidget->installEventFilter(this);
}

// Display modes

void MainWindow::setUiMode(UiMode mode)
{
    switch (mode) {
    case RuleSelectionEmptyUiMode:
        setRuleEditorsUiMode(false, false, false, false);
        break;
    case EditCategoryUiMode:
        setRuleEditorsUiMode(true, false, false, true);
        ui->teachRuleButton->setText(tr("Save changes"));
        break;
    case EditRuleUiMode:
        setRuleEditorsUiMode(false, true, true, true);
        ui->chatbotRepliesLabel->setText(tr("Chatbot replies:"));
        ui->teachRuleButton->setText(tr("Teach rule to the chatbot"));
        break;
    case EditEvasivesUiMode:
        setRuleEditorsUiMode(false, false, true, true);
        ui->chatbotRepliesLabel->setText(tr("If chatbot does not understand, it replies:"));
        ui->teachRuleButton->setText(tr("Teach rule to the chatbot"));
        break;
    case ViewAimlCategoryUiMode:
        setRuleEditorsUiMode(false, true, true, false);
        ui->chatbotRepliesLabel->setText(tr("AIML category, taught as written:"));
        break;
    case ChatDisconnectedUiMode:
        setChatUiMode(true, tr("Connect"), false, tr("Disconnected"), QString());
        break;
    case ChatConnectingUiMode:
        setChatUiMode(false, tr("Disconnect"), true, tr("Connecting..."), QString());
        break;
    case ChatConnectionFailedUiMode:
        setChatUiMode(true, tr("Connect"), false, tr("Connection error"), ErrorStatusStyle);
        break;
    case ChatConnectionOkUiMode:
        setChatUiMode(
            false, tr("Disconnect"), false, tr("Connection sucessful!"), ConnectedStatusStyle);
        break;
    }
}

void MainWindow::setRuleEditorsUiMode(
    bool nameShown, bool inputShown, bool outputShown, bool buttonsShown)
{
    // Only the shown AIML category has editors without buttons, and it is read-only.
    const bool readOnly = (inputShown || outputShown) && !buttonsShown;
    ui->ruleInputWidget->setReadOnly(readOnly);
    ui->ruleOutputWidget->setReadOnly(readOnly);
    ui->categoryNameLabel->setVisible(nameShown);
    ui->categoryNameTextEdit->setVisible(nameShown);
    ui->ruleInputWidget->setVisible(inputShown);
    ui->chatbotRepliesLabel->setVisible(outputShown);
    ui->ruleOutputWidget->setVisible(outputShown);
    ui->undoRuleButton->setVisible(buttonsShown);
    ui->teachRuleButton->setVisible(buttonsShown);
    ui->undoRuleButton->setEnabled(false);
    ui->teachRuleButton->setEnabled(false);
}

void MainWindow::setChatUiMode(bool choicesEnabled, const QString &buttonText, bool busy,
    const QString &status, const QString &statusStyle)
{
    ui->fbChatRadio->setEnabled(choicesEnabled);
    ui->gtalkChatRadio->setEnabled(choicesEnabled);
    ui->usernameText->setEnabled(choicesEnabled);
    ui->passwordText->setEnabled(choicesEnabled);
    ui->connectButton->setText(buttonText);
    ui->connectionProgressBar->setVisible(busy);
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
    BE::Rule *root = ruleTreeModel->rootItem();
    if (!root) {
        return nullptr;
    }
    for (BE::Rule *child : root->children()) {
        if (child->type() == BE::Rule::EvasivesRule) {
            return child;
        }
    }
    return nullptr;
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
    switch (rule->type()) {
    case BE::Rule::ContainerRule:
        rule->setName(ui->categoryNameTextEdit->text());
        break;
    case BE::Rule::EvasivesRule:
        rule->setOutput(ui->ruleOutputWidget->outputList());
        break;
    case BE::Rule::OrdinaryRule:
        rule->setInput(ui->ruleInputWidget->inputList());
        rule->setOutput(ui->ruleOutputWidget->outputList());
        break;
    case BE::Rule::AimlCategoryRule:
        // Shown read-only: there is nothing to write back.
        break;
    }
    finishEditing();
    coreApp->refreshNlpEngine();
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
    finishEditing();
}

void MainWindow::finishEditing()
{
    ruleEdited = false;
    ui->teachRuleButton->setEnabled(false);
    ui->undoRuleButton->setEnabled(false);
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
    const QMessageBox::StandardButton answer = QMessageBox::question(
        this, title, text.arg(itemText(rule)), QMessageBox::Yes | QMessageBox::No);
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
    const int count = ruleTreeModel->rowCount(QModelIndex());
    // Just before the last top-level item, which keeps the evasive replies last.
    const int position = count > 0 ? count - 1 : 0;
    if (!ruleTreeModel->insertRows(position, 1, QModelIndex())) {
        return nullptr;
    }
    const QModelIndex index = ruleTreeModel->index(position, 0, QModelIndex());
    BE::Rule *category = ruleTreeModel->itemFromIndex(index);
    category->setType(BE::Rule::ContainerRule);
    // Through the model, so the view shows the name of the row it was told about.
    ruleTreeModel->setData(index, name, Qt::EditRole);
    return category;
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
    BE::Rule *category = nullptr;
    switch (selected->type()) {
    case BE::Rule::ContainerRule:
        ui->categoriesTree->expand(index);
        category = selected;
        break;
    case BE::Rule::EvasivesRule:
        QMessageBox::critical(this, tr("Add rule"),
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
    auto *rule = new BE::Rule(name, BE::Rule::OrdinaryRule, category);
    if (!ruleTreeModel->appendItem(rule)) {
        delete rule;
        return nullptr;
    }
    return rule;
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
    const QMessageBox::StandardButton answer
        = QMessageBox::question(this, title, text, QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes) {
        return;
    }
    // The pending edits belong to the item being removed: there is nothing left to
    // teach or undo, so leaving it must not ask about them.
    finishEditing();
    if (!ruleTreeModel->removeRows(index.row(), 1, index.parent())) {
        showInternalError(tr("The rule/category could not be removed because of an internalerror"));
    }
}

void MainWindow::showInternalError(const QString &text)
{
    QMessageBox::critical(this, tr("Internal error"), text, QMessageBox::Ok);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Edits of variants and replies live only in the editors until they are taught;
    // without this question closing would drop them without a word.
    if (ruleEdited) {
        askTeachOrUndo(selectedRule());
    }
    if (!coreApp->hasUnsavedChanges()) {
        return;
    }
    const QMessageBox::StandardButton answer = QMessageBox::question(this, tr("Save changes"),
        tr("Do you want to save the changes in your hard drive?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel) {
        event->ignore();
        return;
    }
    if (answer == QMessageBox::Yes) {
        if (!coreApp->save()) {
            // Closing now would lose the user's changes without a word.
            QMessageBox::critical(this, tr("Rules not saved"),
                tr("The rules could not be saved in '%0'.\nThe window "
                   "stays open so that your changes are not lost.")
                    .arg(RulesFileName),
                QMessageBox::Ok);
            event->ignore();
        }
        return;
    }
    QMainWindow::closeEvent(event);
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
    ui->testConversationText->addConversation(text, response);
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
    QString error;
    if (!coreApp->importAiml(files, &error)) {
        QMessageBox::critical(this, tr("Import AIML"),
            tr("Nothing was imported.\n%1").arg(error), QMessageBox::Ok);
        return;
    }
    ruleTreeModel->resetAfterTreeChange();
    ruleEdited = false;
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
    const QStringList files = QFileDialog::getOpenFileNames(this, tr("Add AIML files"),
        QString(), tr("AIML files (*.aiml);;All files (*)"));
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
    return QMainWindow::eventFilter(watched, event);
}

// Chat

void MainWindow::onConnectButtonPressed()
{
    if (connectionStatus == ConnectingState || connectionStatus == ConnectedState) {
        connectionStatus = DisconnectedState;
        setUiMode(ChatDisconnectedUiMode);
        coreApp->disconnectFromChat();
        return;
    }
    if (ui->usernameText->text().isEmpty()) {
        QMessageBox::critical(
            this, tr("Invalid username"), tr("Please provide a username"), QMessageBox::Ok);
        ui->usernameText->setFocus();
        return;
    }
    const BE::CoreApp::ChatType type
        = ui->gtalkChatRadio->isChecked() ? BE::CoreApp::GTalkChat : BE::CoreApp::FbChat;
    connectionStatus = ConnectingState;
    setUiMode(ChatConnectingUiMode);
    coreApp->connectToChat(type, ui->usernameText->text(), ui->passwordText->text());
}

void MainWindow::onConnectionOk()
{
    connectionStatus = ConnectedState;
    setUiMode(ChatConnectionOkUiMode);
}

void MainWindow::onConnectionError(int err)
{
    connectionStatus = ConnectionErrorState;
    setUiMode(ChatConnectionFailedUiMode);
    ui->connectionStatusLabel->setText(
        ui->connectionStatusLabel->text() + QStringLiteral(" #") + QString::number(err));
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

void MainWindow::onNewChatConversation(BE::Conversation::Entry entry)
{
    ui->conversationHistory->addConversationEntry(entry);
}

} // namespace FE
} // namespace Qiv
