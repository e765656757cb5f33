/*
 * Plays scripted inputs to the bot and reports where its answers differ from the script. An input
 * goes through Reply::to, becomes an Answer that says what replied, and is then held against what
 * its step expects. The engine keeps its memory of a conversation under the correspondent's name,
 * so the steps of one conversation share a single name, and that memory is cleared before and
 * after them. The overload for a list runs its conversations one by one and adds to a failure its
 * position in the list.
 */
#include "back-end/testconversationrunner.h"

#include "back-end/reply.h"
#include "back-end/rule/rule.h"
#include "back-end/teaching.h"
#include "nlp-engine/engine.h"

namespace Qiv {
namespace BE {

namespace {

// A name no chat address can take (addresses hold no spaces): the tests' memory is
// their own and is forgotten after each test.
const QString TestCorrespondent = QStringLiteral(" test conversation ");

} // namespace

QString TestConversationRunner::Failure::message() const
{
    // Steps are held from 0 but shown from 1: a failure with step 0 reads "step 1".
    return tr("Test \"%1\", step %2: to \"%3\" %4 was expected, but %5 answered \"%6\".")
        .arg(testName)
        .arg(step + 1)
        .arg(input, expected, answeredBy, answer);
}

TestConversationRunner::TestConversationRunner(Nlp::Engine *engine, const Teaching *teaching)
    : m_engine(engine), m_teaching(teaching)
{ }

QList<TestConversationRunner::Failure> TestConversationRunner::run(
    const QList<TestConversation> &conversations) const
{
    QList<Failure> failures;
    for (int test = 0; test < conversations.size(); ++test) {
        for (Failure failure : run(conversations.at(test))) {
            // The overload for one conversation cannot know its place in the list and leaves this
            // at -1. A failure in the third conversation gets 2 here.
            failure.test = test;
            failures.append(failure);
        }
    }
    return failures;
}

QList<TestConversationRunner::Failure> TestConversationRunner::run(
    const TestConversation &conversation) const
{
    QList<Failure> failures;
    if (m_engine) {
        m_engine->forgetConversation(TestCorrespondent);
    }
    for (int i = 0; i < conversation.steps.size(); ++i) {
        const TestConversation::Step &step = conversation.steps.at(i);
        const Answer answered = answer(step.input);
        if (meets(step, answered)) {
            continue;
        }
        Failure failure;
        failure.testName = conversation.name;
        failure.step = i;
        failure.input = step.input;
        failure.expected = step.expectedRule.isEmpty()
            ? QStringLiteral("\"%1\"").arg(step.expectedAnswer)
            : tr("rule \"%1\"").arg(step.expectedRule);
        failure.answer = answered.text;
        failure.answeredBy = answered.answeredBy;
        failures.append(failure);
        // Leaves the loop rather than the method, so that the memory is still cleared below.
        break;
    }
    if (m_engine) {
        m_engine->forgetConversation(TestCorrespondent);
    }
    return failures;
}

bool TestConversationRunner::ruleAnswers(const QString &input) const
{
    if (!m_engine) {
        return false;
    }
    // Without this, something remembered from an earlier input could change which rule answers.
    m_engine->forgetConversation(TestCorrespondent);
    const Answer answered = answer(input);
    m_engine->forgetConversation(TestCorrespondent);
    return !answered.ruleName.isEmpty() && answered.ruleName != TestConversation::EvasiveReplies;
}

TestConversationRunner::Answer TestConversationRunner::answer(const QString &input) const
{
    Answer answered;
    if (!m_engine) {
        answered.answeredBy = tr("no engine");
        return answered;
    }
    // Chosen as for every correspondent and the test chat.
    const Reply reply = Reply::to(*m_engine, input, TestCorrespondent, m_teaching->evasives());
    answered.text = reply.text;
    switch (reply.source) {
    case Reply::EvasiveReply:
        // The evasive reply is chosen at random: any of them meets an evasive expected.
        answered.ruleName = TestConversation::EvasiveReplies;
        answered.answeredBy = tr("the evasive replies");
        break;
    case Reply::KnowledgeSetReply:
        answered.answeredBy = tr("the knowledge set");
        break;
    case Reply::RuleReply:
        // The engine may name a rule that the teaching no longer holds. The rule name then stays
        // empty: a step that expects a rule fails, while one that expects a text can still be met
        // by the text alone.
        if (const Rule *rule = m_teaching->taughtRule(reply.ruleId)) {
            answered.ruleName = TestConversation::ruleNameOf(*rule);
            answered.answeredBy = tr("rule \"%1\"").arg(answered.ruleName);
        } else {
            answered.answeredBy = tr("a removed rule");
        }
        break;
    }
    return answered;
}

bool TestConversationRunner::meets(const TestConversation::Step &step, const Answer &answer) const
{
    // An expected rule takes precedence: the wording of the answer is then not compared at all.
    if (!step.expectedRule.isEmpty()) {
        return answer.ruleName == step.expectedRule;
    }
    if (answer.ruleName == TestConversation::EvasiveReplies) {
        // With the evasive replies "Hm" and "Really?", a step expecting "Hm" is met even when
        // "Really?" came. A text that is not among them fails.
        return m_teaching->evasives().contains(step.expectedAnswer);
    }
    return answer.text == step.expectedAnswer;
}

} // namespace BE
} // namespace Qiv
