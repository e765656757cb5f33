#ifndef QIV_FE_TESTCHATPANEL_H
#define QIV_FE_TESTCHATPANEL_H

#include "back-end/coreapp.h"
#include "back-end/testconversation.h"

#include <QObject>

class QAbstractButton;
class QLineEdit;
class TestConversationWidget;

namespace Qiv {
namespace FE {

class RuleDocument;
class RuleEditorPanel;
class RuleTreeActions;

/// The test chat beside the editor: the rules as taught answer what the user writes,
/// each answer says how it came about, and the rule that answered is shown in the
/// editor while the user stays in the chat. It drives the test widgets of the form.
class TestChatPanel : public QObject
{
    Q_OBJECT

public:
    /// The widgets of the form that the panel drives.
    struct Widgets
    {
        QLineEdit *input = nullptr;
        TestConversationWidget *transcript = nullptr;
        QAbstractButton *clearButton = nullptr;
    };

    TestChatPanel(BE::CoreApp *coreApp, RuleDocument *document, RuleEditorPanel *editor,
        RuleTreeActions *treeActions, const Widgets &widgets, QObject *parent);

    /// The exchanges since the chat was last cleared, each with what it is to be
    /// checked by: its answer, or the rule that answered when its replies are random.
    const QList<BE::TestConversation::Step> &steps() const { return m_steps; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void answer();
    void clear();
    void showMatch(const BE::CoreApp::MatchList &matches);
    void record(const QString &input, const QString &response,
        const BE::CoreApp::Explanation &explanation, const BE::Rule *evasives);

    BE::CoreApp *m_coreApp;
    RuleDocument *m_document;
    RuleEditorPanel *m_editor;
    RuleTreeActions *m_treeActions;
    Widgets m_widgets;
    QList<BE::TestConversation::Step> m_steps;
};

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_TESTCHATPANEL_H
