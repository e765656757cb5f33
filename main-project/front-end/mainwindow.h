#ifndef QIV_FE_MAINWINDOW_H
#define QIV_FE_MAINWINDOW_H

#include "back-end/conversation.h"
#include "back-end/conversationlog.h"
#include "back-end/coreapp.h"

#include <QMainWindow>
#include <QRect>
#include <QSize>

class QCloseEvent;
class QLabel;
class QTimer;

namespace Ui {
class MainWindow;
}

namespace Qiv {
namespace FE {

class ChatAccountPanel;
class WebChatPanel;
class KnowledgeActions;
class RuleDocument;
class RuleEditorPanel;
class RuleProblemsWidget;
class TestConversationsPanel;
class UnansweredQuestionsPanel;
class RuleTreeActions;

/// The program's only window, a frame for its parts: the rule editor on the "Teach" tab
/// (the rule document, the editor panel and the tree's actions), the test chat, the
/// problems, the conversation history and the chat connection. It asks about saving
/// before closing or opening another folder, and owns the back-end facade.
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
    void closeEvent(QCloseEvent *event) override;

private slots:
    void onNewChatConversation(BE::Conversation::Entry entry);
    void onFindingActivated(const BE::CoreApp::Finding &finding);
    void refreshProblems();
    void runTestConversations();
    void showProblemCount(int errors, int notes);
    void onSaveTriggered();
    void onAutosaveTimeout();
    void onConversationLogStateChanged(BE::ConversationLog::State state);
    void onOpenFolderTriggered();
    void onAboutTriggered();

private:
    // Start-up
    void setupInitialState();
    void loadRules();
    void offerRecovery();
    /// The rule shown when the copy of unsaved changes was written, if they were just
    /// restored from it; else the first rule.
    void selectStartingRule();
    void setupStatusBar();
    void connectSignals();
    void setupRuleChecking();
    void setupUnansweredQuestions();
    void setupEditingParts();
    void setupChatAccountPanel();
    void setupTabOrder();
    void showWorkFolder();

    // Changes of the rules
    void onUndoStackIndexChanged();
    void onRuleTaught();
    bool askToSaveBeforeLeaving();

    void showStatus(const QString &text);

    // Window layout remembered between runs
    void restoreWindowLayout();
    void saveWindowLayout();
    // Saving
    bool saveRules(const QString &failureText);
    bool askToReplaceRefusedFile();
    bool saveOverRefusedFile();
    void saveRecovery();

    Ui::MainWindow *m_ui;
    BE::CoreApp *m_coreApp;
    /// Every change of the rule tree goes through it, so that each can be undone.
    RuleDocument *m_document;
    RuleEditorPanel *m_editor;
    RuleTreeActions *m_treeActions;
    KnowledgeActions *m_knowledge;
    /// The "Connect with chat" tab.
    ChatAccountPanel *m_chatPanel;
    /// The web chat's part of the same tab.
    WebChatPanel *m_webChatPanel = nullptr;
    RuleProblemsWidget *m_problemsList;
    /// The test conversations, run at every check of the rules.
    TestConversationsPanel *m_tests;
    /// The questions that got an evasive reply.
    UnansweredQuestionsPanel *m_unanswered;
    QLabel *m_workFolderLabel;
    bool m_geometryRemembered;
    /// Writes the recovery copy of unsaved changes every minute.
    QTimer *m_autosaveTimer;
    /// Writes it again shortly after each change, edits in progress included.
    QTimer *m_recoveryTimer;
    bool m_recoveryRestored = false;
    /// Shown in the status bar while the conversation log cannot be written.
    QLabel *m_logWarning;
    /// Checks the rules again once typing in the editors pauses.
    QTimer *m_problemsTimer;
    /// Of the rules taught, how many the last check found never to answer.
    int m_neverAnsweringRules;
};

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_MAINWINDOW_H
