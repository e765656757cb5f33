/*
 * Checks what the bot answers to a line of input, and which rule, input variant and evasive reply
 * it gives as the reason. A small rule tree is taught to an exact match engine, and the answering
 * object, which shares that engine, is asked the same question twice: once for the matches alone
 * and once with an explanation as well. A table supplies the inputs and expected indexes, and a
 * separate test runs with a null engine.
 */
#include "back-end/answering.h"
#include "back-end/botknowledge.h"
#include "back-end/rule/rule.h"
#include "back-end/teaching.h"
#include "nlp-engine/exactmatchengine/exactmatchengine.h"

#include <QtTest>

#include <memory>

using Qiv::BE::Answering;
using Qiv::BE::BotKnowledge;
using Qiv::BE::Rule;
using Qiv::BE::Teaching;

namespace {

/// A category with the rules "hola" (or "buenas") and "chau", and, when asked, one
/// evasive reply.
std::unique_ptr<Rule> smallTree(bool withEvasives)
{
    auto root = std::make_unique<Rule>(QStringLiteral("Rules"));
    auto *category = new Rule(QStringLiteral("Greetings"), Rule::ContainerRule);
    category->appendChild(new Rule(
        QString(), {QStringLiteral("hola"), QStringLiteral("buenas")}, {QStringLiteral("Hola!")}));
    category->appendChild(new Rule(QString(), {QStringLiteral("chau")}, {QStringLiteral("Chau!")}));
    root->appendChild(category);
    if (withEvasives) {
        auto *evasives = new Rule(QStringLiteral("Evasives"), Rule::EvasivesRule);
        evasives->setOutput({QStringLiteral("Como?")});
        root->appendChild(evasives);
    }
    return root;
}

} // namespace

class TestAnswering : public QObject
{
    Q_OBJECT

private slots:
    void answersNameTheTaughtRule_data();
    void answersNameTheTaughtRule();
    void answersWithoutAnEngine();
};

void TestAnswering::answersNameTheTaughtRule_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("withEvasives");
    QTest::addColumn<bool>("forgetFirstRule");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("ruleRow"); // -1: no rule named
    QTest::addColumn<int>("inputIndex");
    QTest::addColumn<int>("replyIndex");

    // "buenas" is the second input of the category's first rule, hence row 0 and input index 1.
    // The reply index stays -1 because it is set only for evasive replies.
    QTest::newRow("a variant") << "buenas" << true << false << "Hola!" << 0 << 1 << -1;
    QTest::newRow("another rule") << "chau" << true << false << "Chau!" << 1 << 0 << -1;
    // Forgetting a rule does not remove it from the engine, so the text and the input index
    // survive while the rule pointer becomes null.
    QTest::newRow("a forgotten rule still answers, unnamed")
        << "hola" << true << true << "Hola!" << -1 << 0 << -1;
    QTest::newRow("an evasive reply") << "nada" << true << false << "Como?" << -1 << -1 << 0;
    QTest::newRow("no evasive replies")
        << "nada" << false << false << "Sorry, I don't understand that" << -1 << -1 << -1;
}

void TestAnswering::answersNameTheTaughtRule()
{
    QFETCH(QString, input);
    QFETCH(bool, withEvasives);
    QFETCH(bool, forgetFirstRule);
    QFETCH(QString, answer);
    QFETCH(int, ruleRow);
    QFETCH(int, inputIndex);
    QFETCH(int, replyIndex);

    Qiv::Nlp::ExactMatchEngine engine;
    Teaching teaching(&engine);
    BotKnowledge knowledge(&engine);
    Answering answering(&engine, &teaching, &knowledge);
    const std::unique_ptr<Rule> root = smallTree(withEvasives);
    teaching.teach(root.get());
    const Rule *category = root->child(0);
    if (forgetFirstRule)
        teaching.forgetRule(category->child(0));
    const Rule *rule = ruleRow < 0 ? nullptr : category->child(ruleRow);

    Answering::MatchList matches;
    QCOMPARE(answering.getResponse(input, matches), answer);
    // The index decides here, not the rule. A forgotten rule (-1 and 0) still expects one pair,
    // holding a null rule, while an evasive reply (-1 and -1) expects an empty list.
    const Answering::MatchList expected = inputIndex < 0
        ? Answering::MatchList()
        : Answering::MatchList {qMakePair(rule, inputIndex)};
    QCOMPARE(matches, expected);

    Answering::Explanation explanation;
    explanation.inputIndex = 7; // left from an earlier answer
    QCOMPARE(answering.getResponse(input, matches, explanation), answer);
    QCOMPARE(matches, expected);
    QCOMPARE(explanation.rule, rule);
    QCOMPARE(explanation.inputIndex, inputIndex);
    QCOMPARE(explanation.replyIndex, replyIndex);
    QVERIFY(explanation.knowledgePattern.isNull());
}

void TestAnswering::answersWithoutAnEngine()
{
    Teaching teaching(nullptr);
    BotKnowledge knowledge(nullptr);
    Answering answering(nullptr, &teaching, &knowledge);
    // The list starts with an entry, so finding it empty afterwards shows that getResponse clears
    // it even when it can only return the error text.
    Answering::MatchList matches {qMakePair(static_cast<const Rule *>(nullptr), 3)};
    QCOMPARE(answering.getResponse(QStringLiteral("hola"), matches),
        QStringLiteral("ERROR: NLP Engine Not implemented"));
    QVERIFY(matches.isEmpty());
    // Nothing is compared after this call; it only has to return when there is no engine.
    answering.forgetTestConversation();
}

QTEST_GUILESS_MAIN(TestAnswering)
#include "tst_answering.moc"
