#ifndef QIV_BE_TESTCONVERSATIONRUNNER_H
#define QIV_BE_TESTCONVERSATIONRUNNER_H

#include "back-end/testconversation.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

namespace Qiv {
namespace Nlp {
class Engine;
}

namespace BE {

class Teaching;

/// Replays test conversations against the rules as taught, in a conversation of their
/// own: neither the test chat nor any correspondent hears of them.
class TestConversationRunner
{
    Q_DECLARE_TR_FUNCTIONS(Qiv::BE::TestConversationRunner)

public:
    /// A step whose answer was not the one expected.
    struct Failure
    {
        QString testName;
        /// The test among those run, counted from 0.
        int test = -1;
        /// The step within its test, counted from 0.
        int step = -1;
        QString input;
        /// The answer, or "rule NAME", expected.
        QString expected;
        QString answer;
        /// What answered: a rule's name, the knowledge set or the evasive replies.
        QString answeredBy;

        /// One sentence that tells it all.
        QString message() const;
    };

    /// Neither is owned; `engine` may be null (then every step fails).
    TestConversationRunner(Nlp::Engine *engine, const Teaching *teaching);

    /// The failing steps of `conversations`, in order; each conversation starts afresh
    /// and stops at its first failing step, as later steps may depend on it.
    QList<Failure> run(const QList<TestConversation> &conversations) const;
    /// The steps of `conversation` that failed (at most one).
    QList<Failure> run(const TestConversation &conversation) const;
    /// Whether one of the rules answers `input` said afresh (not the knowledge set nor
    /// an evasive reply).
    bool ruleAnswers(const QString &input) const;

private:
    struct Answer
    {
        QString text;
        QString answeredBy;
        /// The rule that answered, TestConversation::EvasiveReplies, or empty.
        QString ruleName;
    };
    Answer answer(const QString &input) const;
    bool meets(const TestConversation::Step &step, const Answer &answer) const;

    Nlp::Engine *m_engine;
    const Teaching *m_teaching;
};

} // namespace BE
} // namespace Qiv

#endif // QIV_BE_TESTCONVERSATIONRUNNER_H
