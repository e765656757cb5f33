/*
 * Checks how a conversation widget lays out, colours, scrolls, translates and explains its
 * exchanges. Most tests add exchanges to a fresh widget, flatten its document with runsByLine()
 * and compare each line through verifyLine(), which expects a coloured label followed by
 * uncoloured text. The scrolling and tooltip tests show the widget first, since they depend on
 * real geometry.
 */
#include "front-end/testconversationwidget.h"

#include <QHelpEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QTextBlock>
#include <QTranslator>
#include <QtTest>

namespace {

const QColor UserLabelColour(0x00, 0x00, 0x88);
const QColor ChatbotLabelColour(0x00, 0x88, 0x00);

// A stretch of text in one format. The flag is kept beside the colour because an unset foreground
// brush also reports black, which would look like a deliberate choice.
struct Run
{
    QString text;
    bool coloured;
    QColor colour;
};

/// The transcript as runs of text with their foreground colour, one list per visual line
/// (a paragraph, or a part of one ended by a line separator).
QList<QList<Run>> runsByLine(const QTextDocument *document)
{
    // A block always opens a line, and so does each separator inside a fragment: a fragment "a",
    // separator, "b" adds "a" to the current line and starts a new one with "b". Tests can
    // therefore count lines without caring whether the widget uses paragraphs or separators.
    QList<QList<Run>> lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        lines.append(QList<Run>());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const bool coloured = format.hasProperty(QTextFormat::ForegroundBrush);
            const QStringList parts = fragment.text().split(QChar::LineSeparator);
            for (int i = 0; i < parts.size(); ++i) {
                if (i > 0) {
                    lines.append(QList<Run>());
                }
                // Splitting gives empty parts around a leading or trailing separator; they still
                // open a line but add no run.
                if (!parts.at(i).isEmpty()) {
                    lines.last().append({parts.at(i), coloured, format.foreground().color()});
                }
            }
        }
    }
    // Empty lines at the end are dropped, so a trailing empty paragraph does not change the count;
    // empty lines in between stay and would be noticed.
    while (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

void verifyLine(
    const QList<Run> &line, const QString &label, const QColor &colour, const QString &text)
{
    // Guards the first() calls below. A failing check in this helper returns only from the helper,
    // though the test is still marked as failed.
    QVERIFY(!line.isEmpty());
    QCOMPARE(line.first().text, label);
    QVERIFY(line.first().coloured);
    QCOMPARE(line.first().colour, colour);
    // One text may be spread over several fragments, so the runs after the label are joined before
    // comparing. With no such runs the result is a null string, which compares equal to an empty
    // expected text.
    QString rest;
    for (int i = 1; i < line.size(); ++i) {
        QVERIFY2(!line.at(i).coloured, qPrintable(line.at(i).text));
        rest += line.at(i).text;
    }
    QCOMPARE(rest, text);
}

} // namespace

class TestTestConversationWidget : public QObject
{
    Q_OBJECT

private slots:
    void exchangeShowsTwoLabelledLines_data();
    void exchangeShowsTwoLabelledLines();
    void exchangesAccumulateUntilCleared();
    void viewFollowsTheNewestExchange();
    void userLabelIsTranslated();
    void explanationStaysWithItsAnswerAndShowsAsText();
};

void TestTestConversationWidget::exchangeShowsTwoLabelledLines_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("response");

    QTest::newRow("plain texts") << "hello there"
                                 << "Hi! How are you?";
    // An empty side must still get its labelled line, so these two rows expect two lines like the
    // others.
    QTest::newRow("empty input") << ""
                                 << "Sorry, I don't understand that";
    QTest::newRow("empty response") << "hello"
                                    << "";
    QTest::newRow("accents") << "¿cómo estás?"
                             << "Muy bien, ¡gracias!";
}

void TestTestConversationWidget::exchangeShowsTwoLabelledLines()
{
    QFETCH(QString, input);
    QFETCH(QString, response);

    TestConversationWidget widget;
    widget.addConversation(input, response);

    const QList<QList<Run>> lines = runsByLine(widget.document());
    QCOMPARE(lines.size(), 2);
    verifyLine(lines.at(0), QStringLiteral("You: "), UserLabelColour, input);
    verifyLine(lines.at(1), QStringLiteral("Chatbot: "), ChatbotLabelColour, response);
}

void TestTestConversationWidget::exchangesAccumulateUntilCleared()
{
    TestConversationWidget widget;
    widget.addConversation(QStringLiteral("one"), QStringLiteral("1"));
    widget.addConversation(QStringLiteral("two"), QStringLiteral("2"));

    QList<QList<Run>> lines = runsByLine(widget.document());
    QCOMPARE(lines.size(), 4);
    verifyLine(lines.at(0), QStringLiteral("You: "), UserLabelColour, QStringLiteral("one"));
    verifyLine(lines.at(1), QStringLiteral("Chatbot: "), ChatbotLabelColour, QStringLiteral("1"));
    verifyLine(lines.at(2), QStringLiteral("You: "), UserLabelColour, QStringLiteral("two"));
    verifyLine(lines.at(3), QStringLiteral("Chatbot: "), ChatbotLabelColour, QStringLiteral("2"));

    widget.clear();
    widget.addConversation(QStringLiteral("three"), QStringLiteral("3"));
    lines = runsByLine(widget.document());
    QCOMPARE(lines.size(), 2);
    verifyLine(lines.at(0), QStringLiteral("You: "), UserLabelColour, QStringLiteral("three"));
}

void TestTestConversationWidget::viewFollowsTheNewestExchange()
{
    TestConversationWidget widget;
    // Small enough that twenty exchanges cannot fit, which is what gives the scroll bar a range.
    widget.resize(200, 100);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));

    QScrollBar *bar = widget.verticalScrollBar();
    for (int i = 0; i < 20; ++i) {
        widget.addConversation(QStringLiteral("message %1").arg(i), QStringLiteral("answer"));
        // While everything still fits, both values are 0 and this holds trivially; the check after
        // the loop proves that scrolling was really needed.
        QCOMPARE(bar->value(), bar->maximum());
    }
    QVERIFY(bar->maximum() > 0);
}

void TestTestConversationWidget::userLabelIsTranslated()
{
    // Installed before the exchange is added and removed before the lines are read, so the Spanish
    // label must already be stored in the document. Removing it also keeps the translation out of
    // later tests.
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/strings/strings_es")));
    QVERIFY(QCoreApplication::installTranslator(&translator));

    TestConversationWidget widget;
    widget.addConversation(QStringLiteral("hola"), QStringLiteral("buenas"));
    QCoreApplication::removeTranslator(&translator);

    const QList<QList<Run>> lines = runsByLine(widget.document());
    QCOMPARE(lines.size(), 2);
    verifyLine(lines.at(0), QStringLiteral("Usted: "), UserLabelColour, QStringLiteral("hola"));
    verifyLine(
        lines.at(1), QStringLiteral("Chatbot: "), ChatbotLabelColour, QStringLiteral("buenas"));
}

void TestTestConversationWidget::explanationStaysWithItsAnswerAndShowsAsText()
{
    TestConversationWidget widget;
    widget.resize(400, 300);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // The line break inside the answer matters: the block count of 4 below means two blocks per
    // exchange, so the break must not start a paragraph of its own.
    widget.addConversation(QStringLiteral("one"), QStringLiteral("1\nand more"));
    // Applies to the newest answer, so it has to be called before the next exchange is added.
    widget.explainLastAnswer(QStringLiteral("Rule: \"<b>one</b>\"\nReply: \"1\""));
    widget.addConversation(QStringLiteral("two"), QStringLiteral("2"));
    widget.explainLastAnswer(QStringLiteral("second"));

    const QTextDocument *document = widget.document();
    QCOMPARE(document->blockCount(), 4);
    QCOMPARE(widget.explanationAt(document->findBlockByNumber(0).position()), QString());
    const QTextBlock firstAnswer = document->findBlockByNumber(1);
    // A block's length counts its closing separator, so position + length - 2 is the last
    // character. For "Chatbot: 1", a line separator and "and more" that is 19 characters and
    // length 20, hence offset 18, the final "e". The explanation must reach the answer's second
    // line.
    QCOMPARE(widget.explanationAt(firstAnswer.position() + firstAnswer.length() - 2),
        QStringLiteral("Rule: \"<b>one</b>\"\nReply: \"1\""));
    QCOMPARE(widget.explanationAt(document->lastBlock().position()), QStringLiteral("second"));

    // Hovering the answer shows the explanation, its markup as written.
    QTextCursor cursor(firstAnswer);
    // The cursor rectangle stands at the left edge of the first character; two pixels to the right
    // lands on the character itself.
    const QPoint point = widget.cursorRect(cursor).center() + QPoint(2, 0);
    // Sent to the viewport, because cursorRect() gives viewport coordinates.
    QHelpEvent help(QEvent::ToolTip, point, widget.viewport()->mapToGlobal(point));
    QApplication::sendEvent(widget.viewport(), &help);
    QTRY_VERIFY(QToolTip::isVisible());
    // QToolTip renders text that looks like rich text, so the tags have to arrive escaped to be
    // shown as written.
    QVERIFY2(QToolTip::text().contains(QStringLiteral("&lt;b&gt;one&lt;/b&gt;")),
        qPrintable(QToolTip::text()));
    // The tooltip is shared by the whole application and would otherwise outlast this widget.
    QToolTip::hideText();
}

QTEST_MAIN(TestTestConversationWidget)
#include "tst_testconversationwidget.moc"
