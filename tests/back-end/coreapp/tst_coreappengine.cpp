/*
 * Runs the facade on a real AIML engine and checks what it answers, how it explains an answer,
 * what it finds wrong in the rules and whom it remembers. Most tests build a small rule tree
 * through ShopFacade, which teaches it to the engine, and then refer to rules by their row in the
 * list they passed. Questions reach the engine by two paths: the facade's own test chat, and a
 * DefaultVirtualUser that answers for a contact's address. Both paths share one engine, so the
 * memory tests check that what one person says doesn't leak into another's answers. Changes to the
 * tree have to be followed by refreshNlpEngine() before the engine answers from them.
 */
#include "nlp-engine/aimlengine/simpleaimlengine.h"
#include "back-end/coreapp.h"
#include "back-end/defaultcoreapp.h"
#include "back-end/defaultvirtualuser.h"
#include "nlp-engine/defaultsanitizer.h"
#include "back-end/rule/rule.h"
#include "support/ruletexts.h"
#include "support/temporaryworkingdirectory.h"

#include <QDir>
#include <QtTest>

#include <memory>

using Qiv::BE::CoreApp;
using Qiv::BE::Rule;
using Qiv::Nlp::RuleFinding;

namespace {

/// A facade on the AIML engine whose tree holds one category of the given rules, written
/// "input | variant => output | output", and the built-in evasive replies.
class ShopFacade
{
public:
    // The engine is created first because it is declared before app, and app is built from that
    // pointer. Swapping the two members would hand the facade an uninitialised pointer.
    explicit ShopFacade(const QStringList &rules)
        : engine(new Qiv::Nlp::SimpleAimlEngine(new Qiv::Nlp::DefaultSanitizer)), app(engine)
    {
        // The result is ignored on purpose of the setup: the rules under test come from the next
        // call, not from a file.
        app.load(QStringLiteral("no-such-rules.dat"));
        Qiv::Test::replaceCategories(app.rootRule(), QStringLiteral("Shop"), rules);
        // Teaches the engine the tree as it stands now, so it must come after the categories are
        // replaced.
        app.refreshNlpEngine();
    }

    // Rows count from 0 in the order of the constructor's list, so rule(2) is the third text. The
    // category is the root's first child and the evasive replies are its second.
    const Rule *rule(int row) const { return app.rootRule()->child(0)->child(row); }
    const Rule *evasives() const { return app.rootRule()->child(1); }

    // Owned by the facade; the virtual users that answer chat correspondents use it too.
    Qiv::Nlp::SimpleAimlEngine *engine;
    CoreApp app;
};

QString testChatAnswer(CoreApp &app, const QString &input)
{
    CoreApp::MatchList matches;
    return app.getResponse(input, matches);
}

// Only the username is filled in, so it alone tells one correspondent from another in these tests.
QString chatAnswer(
    Qiv::BE::DefaultVirtualUser &virtualUser, const QString &input, const QString &address)
{
    Qiv::CA::ContactInfo contact;
    contact.username = address;
    return virtualUser.getResponse(input, contact);
}

} // namespace

class TestCoreAppEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void builtInRulesAnswerThroughTheAimlEngine_data();
    void builtInRulesAnswerThroughTheAimlEngine();
    void explainsAnswers_data();
    void explainsAnswers();
    void findingsNameRulesOfTheTree();
    void eachPersonHasItsOwnMemory_data();
    void eachPersonHasItsOwnMemory();

private:
    Qiv::Test::TemporaryWorkingDirectory m_workDir;
};

void TestCoreAppEngine::initTestCase()
{
    QVERIFY(m_workDir.isValid());
}

void TestCoreAppEngine::builtInRulesAnswerThroughTheAimlEngine_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("ruleOutput");
    // Position of the matched input within its rule, counted from 0: 1 means that the rule's
    // second input matched.
    QTest::addColumn<int>("inputIndex");

    QTest::newRow("accents and marks") << QString::fromUtf8("¿Cómo te llamas?")
                                       << QStringLiteral("Ebrimo") << QStringLiteral("Ebrimo") << 1;
    QTest::newRow("rule input ending in a mark")
        << QStringLiteral("cual es tu nombre") << QStringLiteral("Ebrimo")
        << QStringLiteral("Ebrimo") << 0;
    QTest::newRow("wildcard") << QString::fromUtf8("Hola, ¿qué tal?") << QStringLiteral("Hola!")
                              << QStringLiteral("Hola!") << 3;
}

void TestCoreAppEngine::builtInRulesAnswerThroughTheAimlEngine()
{
    QFETCH(QString, input);
    QFETCH(QString, answer);
    QFETCH(QString, ruleOutput);
    QFETCH(int, inputIndex);

    // As the window and the service compose it.
    const std::unique_ptr<CoreApp> app(Qiv::BE::makeDefaultCoreApp());
    QVERIFY(app->load(QStringLiteral("rules.dat")));

    CoreApp::MatchList matches;
    QCOMPARE(app->getResponse(input, matches), answer);
    QCOMPARE(matches.size(), 1);
    QVERIFY(matches.first().first);
    QCOMPARE(matches.first().first->output(), QStringList {ruleOutput});
    QCOMPARE(matches.first().second, inputIndex);
}

void TestCoreAppEngine::explainsAnswers_data()
{
    QTest::addColumn<QString>("input");
    // Row of the expected rule in the list that explainsAnswers() builds; -1 stands for an evasive
    // answer, which belongs to no rule and has no input index.
    QTest::addColumn<int>("rule");
    QTest::addColumn<int>("inputIndex");
    QTest::addColumn<QStringList>("captures");
    QTest::addColumn<QString>("variables");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QList<int>>("closestRules");

    QTest::newRow("matched variant") << QStringLiteral("Buenas!") << 0 << 1 << QStringList()
                                     << QString() << QStringLiteral("Hola!") << QList<int>();
    QTest::newRow("wildcard and variable")
        << QStringLiteral("me llamo Ana Maria") << 1 << 0
        << QStringList {QStringLiteral("ana maria")} << QStringLiteral("name=ana maria")
        << QStringLiteral("Hola [name]") << QList<int>();
    QTest::newRow("plain wildcard") << QStringLiteral("cuanto cuesta el te verde") << 2 << 0
                                    << QStringList {QStringLiteral("el te verde")} << QString()
                                    << QStringLiteral("Depende") << QList<int>();
    // The input shares "cuanto cuesta" with rule 2, "el precio" with rule 4 and "cafe" with rule
    // 3, yet matches none of them in full. The list is compared in order, so 2, 4, 3 is also the
    // expected ranking.
    QTest::newRow("evasive answer names the closest rules")
        << QStringLiteral("quiero saber cuanto cuesta el precio del cafe") << -1 << -1
        << QStringList() << QString() << QString() << QList<int> {2, 4, 3};
    QTest::newRow("evasive answer with no rule close")
        << QStringLiteral("xyz") << -1 << -1 << QStringList() << QString() << QString()
        << QList<int>();
}

void TestCoreAppEngine::explainsAnswers()
{
    QFETCH(QString, input);
    QFETCH(int, rule);
    QFETCH(int, inputIndex);
    QFETCH(QStringList, captures);
    QFETCH(QString, variables);
    QFETCH(QString, reply);
    QFETCH(QList<int>, closestRules);

    ShopFacade shop({QStringLiteral("hola | buenas => Hola!"),
        QStringLiteral("me llamo [name] => Hola [name] | Que tal [name]"),
        QStringLiteral("cuanto cuesta * => Depende"), QStringLiteral("cafe con leche => Si"),
        QStringLiteral("cual es el precio => Barato | Caro")});
    CoreApp::MatchList matches;
    CoreApp::Explanation explanation;
    const QString answer = shop.app.getResponse(input, matches, explanation);

    QCOMPARE(explanation.rule, rule < 0 ? nullptr : shop.rule(rule));
    QCOMPARE(explanation.inputIndex, inputIndex);
    // Compared without case: whether captures keep the writer's letters is not this test's.
    QCOMPARE(captures.join(QLatin1Char('|')).toLower(),
        explanation.captures.join(QLatin1Char('|')).toLower());
    // Flattens the name and value pairs into one string, such as "name=ana maria", to compare with
    // the data column.
    QStringList values;
    for (const auto &variable : explanation.variables)
        values.append(variable.first + QLatin1Char('=') + variable.second.toLower());
    QCOMPARE(values.join(QLatin1Char(' ')), variables);
    // replyIndex points into the matched rule's outputs, or into the evasive replies when no rule
    // matched.
    const QStringList replies = rule < 0 ? shop.evasives()->output() : shop.rule(rule)->output();
    QVERIFY(explanation.replyIndex >= 0 && explanation.replyIndex < replies.size());
    // The text is compared only when the rule has a single output. Rule 1 has two, so for "me
    // llamo Ana Maria" just the range of the index is checked.
    if (!reply.isEmpty() && replies.size() == 1)
        QCOMPARE(replies.at(explanation.replyIndex), reply);
    // Evasive replies are compared with the answer itself. A rule's output can't be, since it may
    // still hold a placeholder such as "[name]" that the answer has filled in.
    if (rule < 0)
        QCOMPARE(answer, replies.at(explanation.replyIndex));
    QList<const Rule *> closest;
    for (int row : closestRules)
        closest.append(shop.rule(row));
    QCOMPARE(explanation.closestRules, closest);
}

// "hola" and "Hola!" count as the same input, so the finding sits on rule 0 and names rule 2 as
// the other. Rule 3 has two variables in one input, which gives the second finding.
void TestCoreAppEngine::findingsNameRulesOfTheTree()
{
    ShopFacade shop({QStringLiteral("hola => a"), QStringLiteral("chau => b"),
        QStringLiteral("Hola! => c"), QStringLiteral("quiero [n] de [p] => d")});

    const QList<CoreApp::Finding> findings = shop.app.checkRules();
    QCOMPARE(findings.size(), 2);
    QCOMPARE(findings.at(0).rule, shop.rule(0));
    QCOMPARE(findings.at(0).kind, RuleFinding::DuplicateInput);
    QCOMPARE(findings.at(0).otherRule, shop.rule(2));
    QCOMPARE(findings.at(1).rule, shop.rule(3));
    QCOMPARE(findings.at(1).reason, RuleFinding::TwoVariables);

    // A rule forgotten since the last teaching is named by no finding.
    shop.app.forgetRule(shop.rule(3));
    shop.app.rootRule()->child(0)->removeChildren(3, 1);
    QCOMPARE(shop.app.checkRules().size(), 1);
}

void TestCoreAppEngine::eachPersonHasItsOwnMemory_data()
{
    QTest::addColumn<QString>("between");

    QTest::newRow("without a break") << QString();
    QTest::newRow("across a teaching") << "teaching";
    QTest::newRow("across a restart") << "restart";
}

// Alice and the test chat each give a name, and Bob gives none. The same questions are asked
// before and after the break named by the row, so a lost memory and a mixed-up one both show.
void TestCoreAppEngine::eachPersonHasItsOwnMemory()
{
    QFETCH(QString, between);

    // A directory of its own: the memories outlive the facade in it.
    Qiv::Test::TemporaryWorkingDirectory dir;
    QVERIFY(dir.isValid());
    const QStringList rules {QStringLiteral("me llamo [nombre] => Te llamas [nombre]"),
        QStringLiteral("como me llamo => Te llamas [nombre]")};
    const QString alice = QStringLiteral("alice@example.org");
    const QString bob = QStringLiteral("bob@example.org");
    auto shop = std::make_unique<ShopFacade>(rules);
    // Uses the engine that the facade owns, so it must never outlive the shop.
    auto chat = std::make_unique<Qiv::BE::DefaultVirtualUser>(shop->engine);

    QCOMPARE(chatAnswer(*chat, QStringLiteral("Me llamo Alicia clave 1234"), alice),
        QStringLiteral("Te llamas Alicia clave 1234"));
    QCOMPARE(testChatAnswer(shop->app, QStringLiteral("me llamo Prueba")),
        QStringLiteral("Te llamas Prueba"));
    // With no name stored, the placeholder becomes empty and the answer ends after "Te llamas",
    // with no trailing space.
    QCOMPARE(chatAnswer(*chat, QStringLiteral("como me llamo"), bob), QStringLiteral("Te llamas"));

    if (between == QLatin1String("teaching")) {
        shop->app.refreshNlpEngine();
    } else if (between == QLatin1String("restart")) {
        // The virtual user goes first because it points to the engine that the shop destroys. The
        // new pair shares no objects with the old one, so remembered names can only come from what
        // was stored in the directory.
        chat.reset();
        shop.reset();
        shop = std::make_unique<ShopFacade>(rules);
        chat = std::make_unique<Qiv::BE::DefaultVirtualUser>(shop->engine);
    }

    QCOMPARE(chatAnswer(*chat, QStringLiteral("como me llamo"), bob), QStringLiteral("Te llamas"));
    QCOMPARE(chatAnswer(*chat, QStringLiteral("como me llamo"), alice),
        QStringLiteral("Te llamas Alicia clave 1234"));
    QCOMPARE(testChatAnswer(shop->app, QStringLiteral("como me llamo")),
        QStringLiteral("Te llamas Prueba"));

    // The test chat's clear button empties its memory only.
    shop->app.forgetTestConversation();
    QCOMPARE(
        testChatAnswer(shop->app, QStringLiteral("como me llamo")), QStringLiteral("Te llamas"));
    QCOMPARE(chatAnswer(*chat, QStringLiteral("como me llamo"), alice),
        QStringLiteral("Te llamas Alicia clave 1234"));
}

// Creates a QCoreApplication only, so these tests run without a display.
QTEST_GUILESS_MAIN(TestCoreAppEngine)
#include "tst_coreappengine.moc"
