/*
 * Runs one exchange each time Return is pressed in the input: the core answers the text, the
 * transcript shows the answer with its explanation, a step is recorded for later checking, and the
 * editor shows the match. The steps and the transcript grow together and are emptied together,
 * along with the core's own memory of the test conversation. Highlights in the editor last until
 * the input loses focus or the next match replaces them.
 */
#include "front-end/testchatpanel.h"

#include "back-end/rule/rule.h"
#include "front-end/answerexplanation.h"
#include "front-end/ruledocument.h"
#include "front-end/ruleeditorpanel.h"
#include "front-end/ruletreeactions.h"
#include "front-end/ruletreemodel.h"
#include "front-end/testconversationwidget.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLineEdit>

namespace Qiv {
namespace FE {

TestChatPanel::TestChatPanel(BE::CoreApp *coreApp, RuleDocument *document, RuleEditorPanel *editor,
    RuleTreeActions *treeActions, const Widgets &widgets, QObject *parent)
    : QObject(parent)
    , m_coreApp(coreApp)
    , m_document(document)
    , m_editor(editor)
    , m_treeActions(treeActions)
    , m_widgets(widgets)
{
    m_widgets.transcript->clear();
    m_widgets.input->clear();
    m_widgets.clearButton->setEnabled(false);
    connect(m_widgets.input, &QLineEdit::returnPressed, this, &TestChatPanel::answer);
    connect(m_widgets.clearButton, &QAbstractButton::clicked, this, &TestChatPanel::clear);
    // The rule that answered stays marked while the user is in the chat.
    m_widgets.input->installEventFilter(this);
}

// Only watches the event: the base class's result is passed on, so the input still handles its
// loss of focus itself.
bool TestChatPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widgets.input && event->type() == QEvent::FocusOut) {
        m_editor->clearHighlights();
    }
    return QObject::eventFilter(watched, event);
}

/// The rules answer as the user sees them: pending edits are taught or dropped first.
void TestChatPanel::answer()
{
    m_editor->settlePendingEdits();
    const QString text = m_widgets.input->text();
    BE::CoreApp::MatchList matches;
    BE::CoreApp::Explanation explanation;
    const QString response = m_coreApp->getResponse(text, matches, explanation);
    // Null when the tree has no evasive replies; both uses below check for that.
    const BE::Rule *evasives = m_document->model()->evasivesItem();
    record(text, response, explanation, evasives);
    m_widgets.transcript->addConversation(text, response);
    m_widgets.transcript->explainLastAnswer(
        AnswerExplanation::text(explanation, evasives ? evasives->output() : QStringList()));
    // A null pattern, not merely an empty one, means that the knowledge set did not answer.
    if (!explanation.knowledgePattern.isNull()) {
        m_widgets.transcript->addNote(
            tr("Answered by the knowledge set, pattern: %1").arg(explanation.knowledgePattern));
    }
    m_widgets.input->clear();
    m_widgets.clearButton->setEnabled(true);
    showMatch(matches);
}

void TestChatPanel::clear()
{
    m_widgets.clearButton->setEnabled(false);
    m_widgets.transcript->clear();
    m_steps.clear();
    m_coreApp->forgetTestConversation();
}

// A step expects the exact response unless that was picked from several replies. A rule with one
// output records the response; one with three records the rule's name and leaves the response
// empty, as a repeat may give another of the three. Evasive replies are treated likewise, under
// their own marker.
void TestChatPanel::record(const QString &input, const QString &response,
    const BE::CoreApp::Explanation &explanation, const BE::Rule *evasives)
{
    BE::TestConversation::Step step {input, response, {}};
    // Evasive means that neither a rule nor the knowledge set gave the answer.
    const bool evasive = !explanation.rule && explanation.knowledgePattern.isNull();
    if (explanation.rule && explanation.rule->output().size() > 1) {
        step = {input, {}, BE::TestConversation::ruleNameOf(*explanation.rule)};
    } else if (evasive && evasives && evasives->output().size() > 1) {
        step = {input, {}, BE::TestConversation::EvasiveReplies};
    }
    m_steps.append(step);
}

// Only the first match is shown. The rule is selected before the highlight is set, because the
// highlight calls name a position but no rule.
void TestChatPanel::showMatch(const BE::CoreApp::MatchList &matches)
{
    m_editor->clearHighlights();
    // With no match, the evasive replies are selected and their first output is highlighted,
    // whichever reply was given.
    if (matches.isEmpty()) {
        m_treeActions->selectRule(m_document->model()->evasivesItem());
        m_editor->highlightOutput(0);
        return;
    }
    m_treeActions->selectRule(matches.first().first);
    m_editor->highlightInput(matches.first().second);
}

} // namespace FE
} // namespace Qiv
