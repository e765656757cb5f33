#ifndef QIV_FE_MAINWINDOW_H
#define QIV_FE_MAINWINDOW_H

#include "back-end/conversation.h"
#include "back-end/conversationlog.h"
#include "back-end/coreapp.h"
#include "back-end/rule/rule.h"
#include "chat-adapters/chatbot.h"

#include <QHash>
#include <QItemSelection>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <memory>

class QAction;
class QCloseEvent;
class QSslCertificate;
class QEvent;
class QItemSelectionModel;
class QKeySequence;
class QMessageBox;
class QToolButton;
class QLabel;
class QUndoStack;
class QTimer;

namespace Ui {
class MainWindow;
}

namespace Qiv {
namespace CA {
class PasswordKeyring;
}

namespace FE {

class RuleProblemsWidget;
struct RuleContent;
class RuleDocument;
class RuleTreeModel;
class WildcardHintWidget;

/// The parts of the window's rule editor that a display mode shows.
enum RuleEditorPart {
    NoRuleEditorPart = 0,
    CategoryNameEditor = 0x1,
    InputEditor = 0x2,
    OutputEditor = 0x4,
    EditButtons = 0x8,
    ReadOnlyEditors = 0x10
};
Q_DECLARE_FLAGS(RuleEditorParts, RuleEditorPart)
Q_DECLARE_OPERATORS_FOR_FLAGS(RuleEditorParts)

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
    /// Whether the window took its size and place from the settings of an earlier run.
    bool hasRememberedGeometry() const { return m_geometryRemembered; }

    /// Asks to disconnect the chat and to save the changes, as closing does, and unless
    /// the user declines, asks for the window to be replaced by one working in `path`
    /// (openFolderRequested).
    void openFolder(const QString &path);

signals:
    /// The user chose to work in the folder `path`; the changes of this window are
    /// saved or knowingly dropped.
    void openFolderRequested(const QString &path);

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
    void onConnectionError(int err, CA::Chatbot::ErrorReason reason);
    void onDisconnection();
    void onReconnecting();
    void onNewChatConversation(BE::Conversation::Entry entry);
    void onFindingActivated(const BE::CoreApp::Finding &finding);
    void onAddVariantRequested(const QString &variant);
    void updateWildcardHint();
    void refreshProblems();
    void showRuleSyntaxHelp();
    void onSaveTriggered();
    void onAutosaveTimeout();
    void onConversationLogStateChanged(BE::ConversationLog::State state);
    void onOpenFolderTriggered();
    void onAboutTriggered();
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
        ChatReconnectingUiMode = 8,
        ViewAimlCategoryUiMode = 9
    };
    enum ConnectionStatus {
        DisconnectedState = 0,
        ConnectingState = 1,
        ConnectedState = 2,
        ConnectionErrorState = 3,
        ReconnectingState = 4
    };
    /// Whether the account fields can be changed and the button connects, or a connection
    /// is under way or up and the button ends it.
    enum ChatControls { ReadyToConnect, ConnectionActive };
    enum BusyIndicator { NoBusyIndicator, ShowBusyIndicator };

    // Start-up
    void setupInitialState();
    void setupChatInitialState();
    void loadRules();
    void offerRecovery();
    void setupStatusBar();
    void connectSignals();
    void installEventFilters();
    void setupRuleChecking();
    void setupRuleSyntaxHelp();
    QString ruleSyntaxHelpText() const;
    void showWorkFolder();

    // Display modes
    void setUiMode(UiMode mode);
    void setRuleEditorsUiMode(RuleEditorParts shown);
    void setChatUiMode(ChatControls controls, BusyIndicator busy, const QString &status,
        const QString &statusStyle);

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
    bool askToSaveBeforeLeaving();

    // Chat
    BE::CoreApp::ChatType chosenChatType() const;
    bool checkAccountFields();
    void rememberAccount();
    void startConnecting();
    void askAboutRefusedCertificate();
    QString describeCertificate(const QSslCertificate &certificate) const;
    void showChatChoice();
    void onKeyringAvailability(bool available, const QString &reason);
    void onKeyringPasswordRead(const QString &address, const QString &password);
    bool connectionActive() const;
    /// Whether the user lets the chat connection go for what `question` names.
    bool askToDisconnect(const QString &title, const QString &question);

    // Undo, clipboard, moves, search and keys of the rule tree (mainwindowediting.cpp)
    void setupEditActions();
    void setupUndoActions();
    /// Cut, copy, paste, duplicate, remove and rename, then adding and teaching.
    void setupTreeActions();
    void setupRuleFilter();
    QAction *addEditAction(const char *objectName, const QString &text,
        const QList<QKeySequence> &shortcuts, bool onTreePane);
    void setupRuleTreeDragAndDrop();
    void setupTabOrder();
    void undoLastChange();
    void redoLastChange();
    void showChangedItem(const BE::Rule *item);
    void onUndoStackIndexChanged();
    void updateUndoActions();
    void onMoveRequested(BE::Rule *item, BE::Rule *parent, int row);
    void settlePendingEdits();
    BE::Rule *selectedMovableRule();
    void cutRule();
    void copyRule();
    /// Puts a copy of the selected movable item on the clipboard; the item, or null.
    BE::Rule *copySelectedRule();
    void pasteRule();
    void duplicateRule();
    void openEditorOfSelection();
    void showRuleFilter();
    void hideRuleFilter();
    void applyRuleFilter();
    void revealInTree(const BE::Rule *rule);
    void showStatus(const QString &text);

    // Window layout remembered between runs
    void restoreWindowLayout();
    void saveWindowLayout();
    // Saving
    bool saveRules(const QString &failureText);
    void saveRecovery();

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
    RuleProblemsWidget *problemsList;
    WildcardHintWidget *wildcardHint;
    QToolButton *ruleSyntaxHelpButton;
    QAction *ruleSyntaxHelpAction;
    QPointer<QMessageBox> ruleSyntaxHelpBox;
    CA::PasswordKeyring *keyring;
    bool keyringAvailable;
    QLabel *workFolderLabel;
    /// Every change of the rule tree goes through it, so that each can be undone.
    RuleDocument *m_document;
    /// What "Cut rule" or "Copy rule" took last, a copy without parent.
    std::unique_ptr<BE::Rule> m_clipboard;
    bool m_geometryRemembered;
    /// Whether the search hides rows of the tree at present.
    bool m_treeFiltered;
    QAction *m_undoAction;
    QAction *m_redoAction;
    QAction *m_pasteAction;
    /// Writes the recovery copy of unsaved changes every minute.
    QTimer *m_autosaveTimer;
    /// Shown in the status bar while the conversation log cannot be written.
    QLabel *m_logWarning;
};

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_MAINWINDOW_H
