/*
 * Checks the two rule editors on their own, without a window around them: how lists of inputs and
 * replies are turned into text and back, which changes emit signals, how highlights are set and
 * cleared, and how events are forwarded. init() creates both widgets for each test row and finds
 * the input widget's inner editors, which the tests then read and type into directly. Writing a
 * list trims its entries and drops blank ones, while reading it back keeps spaces, so the two
 * directions are not exact inverses.
 */
#include "front-end/ruleinputwidget.h"
#include "front-end/ruleoutputwidget.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Compared as whole strings with styleSheet(), so even a different space in the widget's style
// text makes the highlight tests fail.
const QString InputHighlight = QStringLiteral("background-color: rgba(0,128,0,128);");
const QString OutputHighlight = QStringLiteral("background-color: rgba(255,128,128,128);");

/// Records the events offered to it and claims every one of them.
class EventRecorder : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        watchedObjects.append(watched);
        eventTypes.append(event->type());
        return true;
    }

    QList<QObject *> watchedObjects;
    QList<QEvent::Type> eventTypes;
};

} // namespace

class TestRuleEditors : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void setInputListFillsBothEditors_data();
    void setInputListFillsBothEditors();
    void inputListReadsBothEditors_data();
    void inputListReadsBothEditors();
    void setOutputListWritesOneTrimmedLineEach_data();
    void setOutputListWritesOneTrimmedLineEach();
    void outputListKeepsNonEmptyLines_data();
    void outputListKeepsNonEmptyLines();
    void onlyUserEditsEmitInputSignals();
    void onlyUserEditsEmitOutputSignal();
    void highlightColoursTheMatchedPart_data();
    void highlightColoursTheMatchedPart();
    void outputHighlightColoursTheWholeEditor();
    void eventsAreOfferedToTheTargetAndStillDelivered();

private:
    RuleInputWidget *m_input = nullptr;
    // Both inner editors are children of m_input and are destroyed with it, so cleanup() deletes
    // just the two outer widgets.
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_variants = nullptr;
    RuleOutputWidget *m_output = nullptr;
};

void TestRuleEditors::init()
{
    m_input = new RuleInputWidget;
    // Looked up by type alone, so the input widget is expected to hold a single line edit for the
    // main input and a single plain text edit for the variants.
    m_line = m_input->findChild<QLineEdit *>();
    m_variants = m_input->findChild<QPlainTextEdit *>();
    QVERIFY(m_line);
    QVERIFY(m_variants);
    m_output = new RuleOutputWidget;
}

void TestRuleEditors::cleanup()
{
    delete m_input;
    delete m_output;
}

void TestRuleEditors::setInputListFillsBothEditors_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("variants");

    // The first entry goes to the line and the others become one line each, ending in a line feed.
    // {"  hello  ", "", "   ", "hi"} thus gives "hello" and "hi\n".
    QTest::newRow("blank entries skipped, words trimmed")
        << QStringList {"  hello  ", "", "   ", "hi"} << "hello"
        << "hi\n";
    // A blank first entry leaves the line empty; "hi" is not moved up to become the main input.
    QTest::newRow("blank main input stays empty") << QStringList {"  ", "hi", "hey *"} << ""
                                                  << "hi\nhey *\n";
    QTest::newRow("main input only") << QStringList {"hello"} << "hello"
                                     << "";
    QTest::newRow("empty list") << QStringList() << ""
                                << "";
}

void TestRuleEditors::setInputListFillsBothEditors()
{
    QFETCH(QStringList, list);
    QFETCH(QString, line);
    QFETCH(QString, variants);

    // Old text in both editors shows that the list replaces it instead of being added to it. The
    // spies are created after this seeding, so their counts cover setInputList() alone.
    m_line->setText(QStringLiteral("old"));
    m_variants->setPlainText(QStringLiteral("old variant"));
    QSignalSpy textEdited(m_input, &RuleInputWidget::inputTextEdited);
    QSignalSpy variantsEdited(m_input, &RuleInputWidget::inputVariantsEdited);

    m_input->setInputList(list);

    QCOMPARE(m_line->text(), line);
    QCOMPARE(m_variants->toPlainText(), variants);
    QCOMPARE(textEdited.count(), 0);
    QCOMPARE(variantsEdited.count(), 0);
}

void TestRuleEditors::inputListReadsBothEditors_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("variants");
    QTest::addColumn<QStringList>("list");

    // The main input is the first element of the result even when it is empty, so two empty
    // editors give {""} and not an empty list. Among the variants, empty lines are dropped but a
    // line of spaces stays: "  \nhi\n" after an empty line edit gives {"", "  ", "hi"}.
    QTest::newRow("main input untrimmed, empty lines dropped")
        << "hello "
        << "hi\n\nhey" << QStringList {"hello ", "hi", "hey"};
    QTest::newRow("both empty") << ""
                                << "" << QStringList {""};
    QTest::newRow("line of spaces kept") << ""
                                         << "  \nhi\n"
                                         << QStringList {"", "  ", "hi"};
}

void TestRuleEditors::inputListReadsBothEditors()
{
    QFETCH(QString, line);
    QFETCH(QString, variants);
    QFETCH(QStringList, list);

    m_line->setText(line);
    m_variants->setPlainText(variants);

    QCOMPARE(m_input->inputList(), list);
}

void TestRuleEditors::setOutputListWritesOneTrimmedLineEach_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty list") << QStringList() << "";
    QTest::newRow("single word") << QStringList {"Hello"} << "Hello\n";
    QTest::newRow("blank entries skipped")
        << QStringList {" Hi there ", "", "  ", "Bye"} << "Hi there\nBye\n";
}

void TestRuleEditors::setOutputListWritesOneTrimmedLineEach()
{
    QFETCH(QStringList, list);
    QFETCH(QString, text);

    // The qualified call uses the base class version and bypasses the one of RuleOutputWidget, so
    // the old text is put there without relying on the widget under test.
    m_output->QPlainTextEdit::setPlainText(QStringLiteral("old"));
    QSignalSpy edited(m_output, &RuleOutputWidget::outputTextEdited);

    m_output->setOutputList(list);

    QCOMPARE(m_output->toPlainText(), text);
    QCOMPARE(edited.count(), 0);
}

void TestRuleEditors::outputListKeepsNonEmptyLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("list");

    // Unlike the input list there is no main entry to preserve, so text made of line feeds alone
    // gives an empty list. Spaces count as content, both in a line of their own and around a word.
    QTest::newRow("only line feeds") << "\n\n\n" << QStringList();
    QTest::newRow("line of spaces kept") << "Hi\n   \nBye\n" << QStringList {"Hi", "   ", "Bye"};
    QTest::newRow("untrimmed") << " Hi " << QStringList {" Hi "};
}

void TestRuleEditors::outputListKeepsNonEmptyLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, list);

    m_output->setPlainText(text);

    QCOMPARE(m_output->outputList(), list);
}

void TestRuleEditors::onlyUserEditsEmitInputSignals()
{
    QSignalSpy textEdited(m_input, &RuleInputWidget::inputTextEdited);
    QSignalSpy variantsEdited(m_input, &RuleInputWidget::inputVariantsEdited);

    m_input->setInputList({QStringLiteral("hello"), QStringLiteral("hi")});
    m_input->clear();
    QCOMPARE(textEdited.count(), 0);
    QCOMPARE(variantsEdited.count(), 0);
    QVERIFY(m_line->text().isEmpty());
    QVERIFY(m_variants->toPlainText().isEmpty());

    // One signal per key: three letters give three signals, and the last one carries the complete
    // text "hey" and not just the final letter.
    QTest::keyClicks(m_line, QStringLiteral("hey"));
    QCOMPARE(textEdited.count(), 3);
    QCOMPARE(textEdited.last().at(0).toString(), QStringLiteral("hey"));
    QCOMPARE(variantsEdited.count(), 0);

    // The relay is restored after each programmatic change.
    m_input->setInputList({QStringLiteral("a"), QStringLiteral("b")});
    // The variants now read "b\n", so from the end of the text the new letters form a line of
    // their own. Typed at the start they would give "yob", and the list compared below would
    // differ.
    m_variants->moveCursor(QTextCursor::End);
    QTest::keyClicks(m_variants, QStringLiteral("yo"));
    QCOMPARE(variantsEdited.count(), 2);
    QCOMPARE(textEdited.count(), 3);
    QCOMPARE(m_input->inputList(), (QStringList {"a", "b", "yo"}));
}

void TestRuleEditors::onlyUserEditsEmitOutputSignal()
{
    QSignalSpy edited(m_output, &RuleOutputWidget::outputTextEdited);

    m_output->setOutputList({QStringLiteral("Hello")});
    m_output->setPlainText(QStringLiteral("Hi"));
    m_output->clear();
    QCOMPARE(edited.count(), 0);
    QVERIFY(m_output->toPlainText().isEmpty());

    QTest::keyClicks(m_output, QStringLiteral("Yes"));
    QCOMPARE(edited.count(), 3);
    QCOMPARE(m_output->outputList(), QStringList {"Yes"});

    // Setting text from code stays silent even after the user has typed, and the next key is
    // reported again: the count stays at 3, then becomes 4.
    m_output->setPlainText(QStringLiteral("No"));
    QCOMPARE(edited.count(), 3);
    QTest::keyClicks(m_output, QStringLiteral("!"));
    QCOMPARE(edited.count(), 4);
}

void TestRuleEditors::highlightColoursTheMatchedPart_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("lineStyle");
    QTest::addColumn<QString>("variantsStyle");

    QTest::newRow("main input") << 0 << InputHighlight << "";
    QTest::newRow("first variant") << 1 << "" << InputHighlight;
    QTest::newRow("third variant") << 3 << "" << InputHighlight;
}

void TestRuleEditors::highlightColoursTheMatchedPart()
{
    QFETCH(int, number);
    QFETCH(QString, lineStyle);
    QFETCH(QString, variantsStyle);

    // Highlights the other editor first: input 2 when the row is about input 0, otherwise input 0.
    // The checks after the second call then prove that a highlight moves and does not leave the
    // earlier one behind.
    m_input->highlightInput(number == 0 ? 2 : 0);
    m_input->highlightInput(number);
    QCOMPARE(m_line->styleSheet(), lineStyle);
    QCOMPARE(m_variants->styleSheet(), variantsStyle);

    m_input->clearHighlight();
    QCOMPARE(m_line->styleSheet(), QString());
    QCOMPARE(m_variants->styleSheet(), QString());

    // clear() has to remove the highlight along with the text, so the highlight is set again after
    // clearHighlight() has been tested.
    m_input->highlightInput(number);
    m_input->clear();
    QCOMPARE(m_line->styleSheet(), QString());
    QCOMPARE(m_variants->styleSheet(), QString());
}

void TestRuleEditors::outputHighlightColoursTheWholeEditor()
{
    // The editor is empty, so neither number refers to an existing reply. The whole editor is
    // coloured regardless of the number passed.
    for (int number : {0, 5}) {
        m_output->highlightOuput(number);
        QCOMPARE(m_output->styleSheet(), OutputHighlight);
        m_output->clearHighlight();
        QCOMPARE(m_output->styleSheet(), QString());
    }
}

void TestRuleEditors::eventsAreOfferedToTheTargetAndStillDelivered()
{
    EventRecorder recorder;
    m_input->setEventForwardTarget(&recorder);

    QTest::keyClicks(m_line, QStringLiteral("ab"));
    QTest::keyClicks(m_variants, QStringLiteral("c"));

    QCOMPARE(m_line->text(), QStringLiteral("ab"));
    QCOMPARE(m_variants->toPlainText(), QStringLiteral("c"));
    // A lower bound, because three keys are pressed but the same press may be offered more than
    // once. The texts compared above show that the keys still arrived although the recorder
    // claimed them.
    QVERIFY(recorder.eventTypes.count(QEvent::KeyPress) >= 3);
    // The target is told that the event comes from the RuleInputWidget, not from the inner editor
    // that received the key. qAsConst() keeps the loop from detaching the list.
    for (QObject *watched : qAsConst(recorder.watchedObjects)) {
        QCOMPARE(watched, m_input);
    }
}

QTEST_MAIN(TestRuleEditors)
#include "tst_ruleeditors.moc"
