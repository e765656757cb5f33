#ifndef QIV_FE_MAINWINDOW_H
#define QIV_FE_MAINWINDOW_H

#include "back-end/conversation.h"
#include "back-end/coreapp.h"
#include "back-end/rule/rule.h"

#include <QItemSelection>
#include <QMainWindow>
#include <QRect>
#include <QSize>

class QCloseEvent;
class QEvent;
class QItemSelectionModel;

namespace Ui {
class MainWindow;
}

namespace Qiv {
namespace FE {

class RuleTreeModel;

/// The program's only window: the rule editor on the "Teach" tab, the chat connection,
/// the conversation history and the test chat. It owns the back-end facade.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    /// The geometry the program starts with: `windowSize` shrunk to at most 0.8 of
    /// `available` in each direction and centred on it. The available area's own offset
    /// is not added, so the result is relative to the screen's origin.
    static QRect initialGeometry(const QSize &windowSize, const QSize &available);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void onAddCategoryButtonClicked();
    void onAddRuleButtonClicked();
    void onRemoveButtonClicked();
    void onRuleInputEdited(QString ruleInput);
    void onRuleEdited();
    void onRuleSelectionChanged(QItemSelection selected, QItemSelection deselected);
    void onTeachButtonPressed();
    void onUndoButtonPressed();
    void onTestInputTextEntered();
    void onClearTestConversationButtonPressed();
    void onConnectButtonPressed();
    void onConnectionOk();
    void onConnectionError(int);
    void onDisconnection();
    void onNewChatConversation(BE::Conversation::Entry entry);
    void onImportAimlTriggered();
    void onExportAimlTriggered();
    void onAddKnowledgeFilesTriggered();
    void onAddKnowledgeFolderTriggered();
    void onRemoveKnowledgeSetTriggered();
    void onBotPropertiesTriggered();
    void onKnowledgeSetLoaded();

private:
    enum UiMode {
        RuleSelectionEmptyUiMode = 0,
        EditCategoryUiMode = 1,
        EditRuleUiMode = 2,
        EditEvasivesUiMode = 3,
        ChatDisconnectedUiMode = 4,
        ChatConnectingUiMode = 5,
        ChatConnectionFailedUiMode = 6,
        ChatConnectionOkUiMode = 7,
        ViewAimlCategoryUiMode = 8
    };
    enum ConnectionStatus {
        DisconnectedState = 0,
        ConnectingState = 1,
        ConnectedState = 2,
        ConnectionErrorState = 3
    };

    // Start-up
    void setupInitialState();
    void setupChatInitialState();
    void loadRules();
    void connectSignals();
    void installEventFilters();

    // Display modes
    void setUiMode(UiMode mode);
    void setRuleEditorsUiMode(bool nameShown, bool inputShown, bool outputShown, bool buttonsShown);
    void setChatUiMode(bool choicesEnabled, const QString &buttonText, bool busy,
        const QString &status, const QString &statusStyle);

    // Selection
    BE::Rule *selectedRule();
    void selectRule(const BE::Rule *rule);
    void selectFirstRule();
    BE::Rule *evasivesRule();
    QString itemText(const BE::Rule *rule);
    void showRuleInEditors(const BE::Rule *rule);
    void clearEditors();

    // Editing
    BE::Rule *addCategory(const QString &name);
    BE::Rule *addRule(const QString &name, BE::Rule *category);
    void teachRule(BE::Rule *rule);
    void undoRule(BE::Rule *rule);
    void askTeachOrUndo(BE::Rule *rule);
    void finishEditing();
    void askAndRemove(const QModelIndex &index, const QString &title, const QString &text);
    void showInternalError(const QString &text);

    // AIML files
    void setupBotAndKnowledgeSet();
    void loadKnowledgeSet(const QStringList &paths);

    // Testing
    void highlightMatch(const BE::CoreApp::MatchList &matches);
    void clearHighlights();

    Ui::MainWindow *ui;
    BE::CoreApp *coreApp;
    RuleTreeModel *ruleTreeModel;
    QItemSelectionModel *ruleSelectionModel;
    bool ruleEdited;
    BE::Rule ruleBackup;
    ConnectionStatus connectionStatus;

    // Lets the window's tests emit the facade's signals.
    friend class MainWindowTestAccess;
};

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_MAINWINDOW_H
