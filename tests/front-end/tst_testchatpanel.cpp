/*
 * Checks a chat panel that joins an input line, a transcript and a clear button to a rule editor.
 * For each test, init() builds a temporary directory, a modal answerer, a core app and an editing
 * fixture, then hands the panel three widgets living in the fixture's window. Tests talk through
 * say(), which types and presses Return, then look at the transcript, the rule selected in the
 * editor and the message boxes seen. cleanup() fails on an unexpected box and tears everything
 * down in dependency order.
 */
#include "front-end/testchatpanel.h"

#include "back-end/coreapp.h"
#include "front-end/testconversationwidget.h"
#include "nlp-engine/aimlengine/simpleaimlengine.h"
#include "nlp-engine/defaultsanitizer.h"
#include "ruleeditingfixture.h"
#include "support/modalanswerer.h"
#include "support/temporaryworkingdirectory.h"

#include <QtTest>

using Qiv::BE::CoreApp;
using Qiv::BE::Rule;

class TestTestChatPanel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void answerShowsTheRuleThatGaveIt_data();
    void answerShowsTheRuleThatGaveIt();
    void pendingEditsAreSettledBeforeAnswering();
    void clearingEmptiesTheTranscript();

private:
    void say(const QString &text) const;

    std::unique_ptr<Qiv::Test::TemporaryWorkingDirectory> m_workDir;
    std::unique_ptr<ModalAnswerer> m_answerer;
    std::unique_ptr<CoreApp> m_app;
    std::unique_ptr<RuleEditingFixture> m_fixture;
    // These three belong to the fixture's window, so they dangle once m_fixture is reset and until
    // init() assigns them again.
    QLineEdit *m_input = nullptr;
    TestConversationWidget *m_transcript = nullptr;
    QPushButton *m_clearButton = nullptr;
};

void TestTestChatPanel::init()
{
    m_workDir = std::make_unique<Qiv::Test::TemporaryWorkingDirectory>();
    QVERIFY(m_workDir->isValid());
    m_answerer = std::make_unique<ModalAnswerer>();
    m_app
        = std::make_unique<CoreApp>(new Qiv::Nlp::SimpleAimlEngine(new Qiv::Nlp::DefaultSanitizer));
    // Nothing in this test creates that file; the load must report success all the same.
    QVERIFY(m_app->load(QStringLiteral("missing.dat")));
    m_fixture = std::make_unique<RuleEditingFixture>(m_app->rootRule());
    // The fixture is built on the root rule after the load, so the engine is refreshed here to
    // answer from the tree as it now stands.
    m_app->refreshNlpEngine();

    m_input = new QLineEdit(&m_fixture->window);
    m_transcript = new TestConversationWidget(&m_fixture->window);
    m_clearButton = new QPushButton(&m_fixture->window);
    // Old text put in before the panel exists: answerShowsTheRuleThatGaveIt() expects an empty
    // transcript, so building the panel has to clear it.
    m_transcript->setPlainText(QStringLiteral("left from before"));
    Qiv::FE::TestChatPanel::Widgets widgets;
    widgets.input = m_input;
    widgets.transcript = m_transcript;
    widgets.clearButton = m_clearButton;
    new Qiv::FE::TestChatPanel(m_app.get(), m_fixture->document.get(), m_fixture->editor,
        m_fixture->actions, widgets, &m_fixture->window);
}

void TestTestChatPanel::cleanup()
{
    QCOMPARE(m_answerer->unexpectedCount(), 0);
    // The parts go before the tree they show.
    m_fixture.reset();
    m_app.reset();
    m_answerer.reset();
    m_workDir.reset();
}

void TestTestChatPanel::say(const QString &text) const
{
    QTest::keyClicks(m_input, text);
    QTest::keyClick(m_input, Qt::Key_Return);
}

void TestTestChatPanel::answerShowsTheRuleThatGaveIt_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("answeredBy");

    QTest::newRow("a rule") << QStringLiteral("hola") << QStringLiteral("Hola!")
                            << QStringLiteral("first rule");
    QTest::newRow("a kept AIML category")
        << QStringLiteral("ping") << QStringLiteral("pong") << QStringLiteral("kept category");
    // The empty reply marks the row where whichever evasive reply turns up is accepted.
    QTest::newRow("no rule") << QStringLiteral("zzz") << QString()
                             << QStringLiteral("evasive replies");
}

void TestTestChatPanel::answerShowsTheRuleThatGaveIt()
{
    QFETCH(QString, input);
    QFETCH(QString, reply);
    QFETCH(QString, answeredBy);

    // Qt Test runs the _data function before init(), when there is no fixture yet, so the rows
    // carry names and the pointers are looked up here.
    const QHash<QString, const Rule *> rules {
        {QStringLiteral("first rule"), m_fixture->category(0)->child(0)},
        {QStringLiteral("kept category"), m_fixture->keptCategory()},
        {QStringLiteral("evasive replies"), m_fixture->evasives()}};
    QVERIFY(m_transcript->toPlainText().isEmpty());
    QVERIFY(!m_clearButton->isEnabled());
    say(input);

    QVERIFY(m_input->text().isEmpty());
    QVERIFY(m_clearButton->isEnabled());
    const QString transcript = m_transcript->toPlainText();
    QVERIFY2(transcript.contains(input), qPrintable(transcript));
    QCOMPARE(m_fixture->editor->selectedRule(), rules.value(answeredBy));
    if (reply.isEmpty()) {
        const Rule *evasives = m_fixture->evasives();
        // Starts from the first evasive reply and switches to one found in the transcript; if none
        // is there, the check below still fails and prints the transcript.
        reply = evasives->output().first();
        for (const QString &evasive : evasives->output()) {
            reply = transcript.contains(evasive) ? evasive : reply;
        }
    }
    QVERIFY2(transcript.contains(reply), qPrintable(transcript));
}

void TestTestChatPanel::pendingEditsAreSettledBeforeAnswering()
{
    m_fixture->actions->selectRule(m_fixture->category(0)->child(0));
    m_fixture->typeInOutput(QStringLiteral("\nOtra"));
    // Queued before say(), because the box is modal and opens while Return is being handled.
    m_answerer->pressInNextBox(QMessageBox::No);
    say(QStringLiteral("hola"));
    QCOMPARE(m_answerer->seen().size(), 1);
    QCOMPARE(m_answerer->seen().first().title, QStringLiteral("Rule changed"));
    QVERIFY(!m_fixture->editor->hasPendingEdits());
}

void TestTestChatPanel::clearingEmptiesTheTranscript()
{
    say(QStringLiteral("hola"));
    m_clearButton->click();
    QVERIFY(m_transcript->toPlainText().isEmpty());
    QVERIFY(!m_clearButton->isEnabled());
}

QTEST_MAIN(TestTestChatPanel)
#include "tst_testchatpanel.moc"
