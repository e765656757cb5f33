/*
 * Drives the chat history widget through its public calls and its child tables, and checks what
 * cells, icons, tooltips, filters and the exported file show. Entries reach the widget one by one,
 * as a whole conversation, or from a log file read while the event loop runs. The conversation
 * selected in the first table decides which exchanges fill the second. A fresh widget is made for
 * each test row, and the helpers turn cells into plain text, sorted where the order of the rows is
 * not what is being tested.
 */
#include "front-end/conversationentrydialog.h"
#include "front-end/conversationhistorywidget.h"

#include "back-end/conversation.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QProcess>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <algorithm>

using Qiv::BE::Conversation;

namespace {

const QString Me = QStringLiteral("bot@gmail.com");

// Makes an exchange whose answer is derived from its message: "hola" is answered by "re: hola".
// That lets a test check that a message and its answer stayed together. The recipient is the same
// throughout, and tests about the knowledge set turn on `byKnowledgeSet` afterwards.
Conversation::Entry entry(
    const QString &when, const QString &from, const QString &msg, bool match = true)
{
    return Conversation::Entry(QDateTime::fromString(when, QStringLiteral("yyyy-MM-dd hh:mm:ss")),
        from, Me, msg, QStringLiteral("re: ") + msg, match);
}

// Icons cannot be compared with each other, so they are drawn at one size and compared as images.
// The common format keeps a mere difference in how the pixels are stored from counting as a
// different picture.
QImage imageOf(const QIcon &icon, int size)
{
    return icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage resourceImage(const QString &path, int size)
{
    return imageOf(QIcon(path), size);
}

QString cellText(const QTableWidget *table, int row, int column)
{
    // A cell that was never filled has no item; the marker makes it show up in a failed comparison
    // instead of crashing the test.
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->text() : QStringLiteral("<missing>");
}

/// What a column sorts by, as text in that order: a "dd/MM/yy" cell as its date turned
/// round, any other cell as its text.
QString sortValue(const QTableWidget *table, int row, int column)
{
    // With a two-digit year Qt reads 1900 and onwards, so "31/01/24" becomes "19240131" and
    // "01/12/23" becomes "19231201". The century is wrong for both alike, which leaves their order
    // right. A user name does not parse as a date and is compared as it stands.
    const QString text = cellText(table, row, column);
    const QDate date = QDate::fromString(text, QStringLiteral("dd/MM/yy"));
    return date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")) : text;
}

/// A log file of `entries`, one line each, with a line that is no entry among them.
QString writeLog(const QTemporaryDir &dir, const QList<Conversation::Entry> &entries)
{
    const QString name = dir.filePath(QStringLiteral("chat_conversations.log"));
    QFile log(name);
    // The caller sees a failure as an empty name. Otherwise the file is closed when this function
    // returns, so it is complete on disk before loadLog() is given its name.
    if (!log.open(QIODevice::WriteOnly))
        return QString();
    // Reading the log has to pass over this line without making a conversation of it.
    log.write("05-03-24 09:00:00 ERROR: No evasives found!\n");
    for (const Conversation::Entry &e : entries)
        log.write(e.toString().toUtf8() + '\n');
    return name;
}

// The texts are sorted, so a test can list what a column holds without depending on the sort order
// of the table.
QStringList columnTexts(const QTableWidget *table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << cellText(table, row, column);
    texts.sort();
    return texts;
}

/// The rows of a CSV file as Python's csv module reads them; empty when it cannot.
QList<QStringList> readCsv(const QString &path)
{
    QProcess python;
    // An independent reader judges the file: strict mode rejects malformed quoting, the empty
    // newline setting leaves line breaks inside quoted fields to the csv module, and "utf-8-sig"
    // accepts a byte order mark and drops it. The rows come back as JSON, which json.dumps writes
    // in plain ASCII, so accents survive whatever encoding the standard output has.
    python.start(QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
            QStringLiteral("import csv, json, sys\n"
                           "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                           "    print(json.dumps(list(csv.reader(f, strict=True))))\n"),
            path});
    // Python failing to start ends here too. Callers expect at least a heading row, so the empty
    // result fails their count.
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return {};
    QList<QStringList> rows;
    for (const QJsonValue &row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList fields;
        for (const QJsonValue &field : row.toArray())
            fields << field.toString();
        rows << fields;
    }
    return rows;
}

// Joins the first two columns of the rows that no filter hides: "05/03/24 ana" for a conversation,
// "10:01:00 precio" for an exchange. The sorting is by text, so expected lists must be written in
// that order.
QStringList shownRows(const QTableWidget *table)
{
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (!table->isRowHidden(row))
            rows << cellText(table, row, 0) + QLatin1Char(' ') + cellText(table, row, 1);
    }
    rows.sort();
    return rows;
}

} // namespace

class TestConversationHistoryWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tablesAreSetUp();
    void firstEntryIsSelectedAndShown();
    void everyNewExchangeIsAnnounced();
    void sameUserSameDayJoinsTheConversation();
    void otherUserOrDayStartsAConversation_data();
    void otherUserOrDayStartsAConversation();
    void selectingAConversationShowsOnlyItsExchanges();
    void userCellShowsAddressAndServiceIcon_data();
    void userCellShowsAddressAndServiceIcon();
    void statusShowsWhatAnswered_data();
    void statusShowsWhatAnswered();
    void detailsTellWhatAnswered_data();
    void detailsTellWhatAnswered();
    void emojiHaveATextFormWithoutAFont_data();
    void emojiHaveATextFormWithoutAFont();
    void exchangesOfOneSecondKeepTheirOrder_data();
    void exchangesOfOneSecondKeepTheirOrder();
    void clearStartsAFreshHistory();
    void rowsStayWholeUnderEverySortOrder_data();
    void rowsStayWholeUnderEverySortOrder();
    void messageRowsStayWholeUnderEverySortOrder();
    void clickingAHeaderSortsByIt();
    void datesAndTimesSortByTheCalendar_data();
    void datesAndTimesSortByTheCalendar();
    void wholeExchangeShowsInTooltipAndDetails();
    void layoutRoundTrips();
    void logIsShownFromTheFileWithTheEntriesAddedMeanwhile();
    void clearStopsReadingTheLog();
    void filtersNarrowTheHistoryAndItsExport_data();
    void filtersNarrowTheHistoryAndItsExport();
    void filtersHideMessagesAndKeepNewRowsFiltered();
    void exportFailureIsAnError();

private:
    QList<Conversation::Entry> mixedHistory() const;
    void verifyConversationRows() const;

    // Owned by the test: init() makes it and cleanup() deletes it. The two tables belong to it and
    // are destroyed with it, so these pointers hold only from one init() to the next cleanup().
    ConversationHistoryWidget *m_widget = nullptr;
    QTableWidget *m_conversations = nullptr;
    QTableWidget *m_messages = nullptr;
};

void TestConversationHistoryWidget::init()
{
    m_widget = new ConversationHistoryWidget;
    // The tests take the conversations from place 0 and the messages from place 1 of the splitter,
    // so a third table or another order has to be noticed here first.
    const QList<QTableWidget *> tables = m_widget->findChildren<QTableWidget *>();
    QCOMPARE(tables.size(), 2);
    m_conversations = qobject_cast<QTableWidget *>(m_widget->widget(0));
    m_messages = qobject_cast<QTableWidget *>(m_widget->widget(1));
    QVERIFY(m_conversations);
    QVERIFY(m_messages);
}

void TestConversationHistoryWidget::cleanup()
{
    delete m_widget;
}

void TestConversationHistoryWidget::tablesAreSetUp()
{
    QCOMPARE(m_widget->orientation(), Qt::Horizontal);
    QCOMPARE(m_conversations->columnCount(), 2);
    QCOMPARE(m_conversations->horizontalHeaderItem(0)->text(), QStringLiteral("Date"));
    QCOMPARE(m_conversations->horizontalHeaderItem(1)->text(), QStringLiteral("Username"));
    QCOMPARE(m_messages->columnCount(), 4);
    const QStringList headers {"Time", "Message", "Response", "Status"};
    for (int column = 0; column < headers.size(); ++column) {
        QCOMPARE(m_messages->horizontalHeaderItem(column)->text(), headers.at(column));
    }
    for (QTableWidget *table : {m_conversations, m_messages}) {
        QCOMPARE(table->rowCount(), 0);
        QVERIFY(table->isSortingEnabled());
        QVERIFY(table->horizontalHeader()->isSortIndicatorShown());
        QVERIFY(table->horizontalHeader()->sectionsClickable());
        // Both tables start with the newest on top. clickingAHeaderSortsByIt() depends on the
        // first column being the sorted one, since a first click on another column then sorts it
        // ascending.
        QCOMPARE(table->horizontalHeader()->sortIndicatorSection(), 0);
        QCOMPARE(table->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(table->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(table->alternatingRowColors());
        QVERIFY(table->verticalHeader()->isHidden());
        QVERIFY(table->columnWidth(0) >= 60);
    }
    QVERIFY(m_conversations->horizontalHeader()->stretchLastSection());
    // The texts take the room; the answer's kind is as wide as its longest label.
    QHeaderView *header = m_messages->horizontalHeader();
    QVERIFY(!header->stretchLastSection());
    QCOMPARE(header->sectionResizeMode(1), QHeaderView::Stretch);
    QCOMPARE(header->sectionResizeMode(2), QHeaderView::Stretch);
    QCOMPARE(header->sectionResizeMode(3), QHeaderView::Interactive);
    QVERIFY(m_messages->columnWidth(3)
        > m_messages->fontMetrics().horizontalAdvance(QStringLiteral("Evasive reply")));
    // Stretched columns get their real width when the widget is laid out, so it is shown at a
    // known size before the two widths are compared.
    m_widget->resize(900, 400);
    m_widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_widget));
    QVERIFY(m_messages->columnWidth(1) > m_messages->columnWidth(3));
}

void TestConversationHistoryWidget::everyNewExchangeIsAnnounced()
{
    m_widget->addConversationEntry(entry("2024-03-05 10:20:30", "ana@gmail.com", "hola"));
    // The accessible description is what assistive software can read out, so it has to name the
    // correspondent and carry the answer.
    QVERIFY(m_widget->accessibleDescription().contains(QStringLiteral("ana@gmail.com")));
    QVERIFY(m_widget->accessibleDescription().contains(QStringLiteral("re: hola")));
    // Another correspondent's exchange is not shown, and is announced all the same.
    m_widget->addConversationEntry(entry("2024-03-05 10:21:00", "luis@gmail.com", "buenas"));
    QVERIFY(m_widget->accessibleDescription().contains(QStringLiteral("re: buenas")));
}

void TestConversationHistoryWidget::firstEntryIsSelectedAndShown()
{
    m_widget->addConversationEntry(entry("2024-03-05 10:20:30", "ana@gmail.com", "hola"));

    QCOMPARE(m_conversations->rowCount(), 1);
    QCOMPARE(cellText(m_conversations, 0, 0), QStringLiteral("05/03/24"));
    QCOMPARE(cellText(m_conversations, 0, 1), QStringLiteral("ana@gmail.com"));
    // Both cells of a row carry the key of its conversation, the date as shown followed directly
    // by the address. Either cell is enough to tell which conversation the row stands for, and
    // verifyConversationRows() uses the key to find rows whose cells were mixed up.
    QCOMPARE(m_conversations->item(0, 0)->data(Qt::UserRole).toString(),
        QStringLiteral("05/03/24ana@gmail.com"));
    QCOMPARE(m_conversations->item(0, 1)->data(Qt::UserRole).toString(),
        QStringLiteral("05/03/24ana@gmail.com"));
    // Nobody selected anything: the first conversation of an empty history becomes the current one
    // by itself, which is why its exchange is already in the second table.
    QCOMPARE(m_conversations->currentRow(), 0);
    QVERIFY(m_conversations->item(0, 0)->isSelected());

    QCOMPARE(m_messages->rowCount(), 1);
    QCOMPARE(cellText(m_messages, 0, 0), QStringLiteral("10:20:30"));
    QCOMPARE(cellText(m_messages, 0, 1), QStringLiteral("hola"));
    QCOMPARE(cellText(m_messages, 0, 2), QStringLiteral("re: hola"));
    QCOMPARE(cellText(m_messages, 0, 3), QStringLiteral("Rule"));
}

void TestConversationHistoryWidget::sameUserSameDayJoinsTheConversation()
{
    m_widget->addConversationEntry(entry("2024-03-05 10:20:30", "ana@gmail.com", "hola"));
    m_widget->addConversationEntry(entry("2024-03-05 10:21:00", "bob@gmail.com", "hey"));
    // Neither the exchange of another user in between nor the hours gone by split the
    // conversation; the same address on the same date is what joins them.
    m_widget->addConversationEntry(entry("2024-03-05 23:59:00", "ana@gmail.com", "chau"));

    QCOMPARE(m_conversations->rowCount(), 2);
    // Two and not three, because the conversation shown is still the first one and the exchange
    // with the other user stays out of it.
    QCOMPARE(m_messages->rowCount(), 2);
    QStringList shown {cellText(m_messages, 0, 1), cellText(m_messages, 1, 1)};
    shown.sort();
    QCOMPARE(shown, (QStringList {"chau", "hola"}));
}

void TestConversationHistoryWidget::otherUserOrDayStartsAConversation_data()
{
    QTest::addColumn<QString>("secondWhen");
    QTest::addColumn<QString>("secondFrom");

    // Each row is set against an exchange by "ana" at 23:59 on 5 March. The second case comes just
    // two minutes later but on a new date; the third has the same day number and time in April, so
    // a key made of the day alone would join them.
    QTest::newRow("another user") << "2024-03-05 10:00:00"
                                  << "bob@gmail.com";
    QTest::newRow("next day across midnight") << "2024-03-06 00:01:00"
                                              << "ana@gmail.com";
    QTest::newRow("same day of another month") << "2024-04-05 23:59:00"
                                               << "ana@gmail.com";
}

void TestConversationHistoryWidget::otherUserOrDayStartsAConversation()
{
    QFETCH(QString, secondWhen);
    QFETCH(QString, secondFrom);

    m_widget->addConversationEntry(entry("2024-03-05 23:59:00", "ana@gmail.com", "first"));
    m_widget->addConversationEntry(entry(secondWhen, secondFrom, "second"));

    QCOMPARE(m_conversations->rowCount(), 2);
    // The new conversation gets its row without taking the selection, so the table of messages
    // still holds only the first exchange.
    QCOMPARE(m_messages->rowCount(), 1);
    QCOMPARE(cellText(m_messages, 0, 1), QStringLiteral("first"));
}

void TestConversationHistoryWidget::selectingAConversationShowsOnlyItsExchanges()
{
    Conversation conversation;
    conversation.append(entry("2024-03-05 10:00:00", "ana@gmail.com", "a1"));
    conversation.append(entry("2024-03-05 10:01:00", "bob@gmail.com", "b1"));
    conversation.append(entry("2024-03-05 10:02:00", "ana@gmail.com", "a2"));
    conversation.append(entry("2024-03-05 10:03:00", "bob@gmail.com", "b2"));
    // Here the history is given to the constructor, and the widget is the test's own instead of
    // the one from init().
    ConversationHistoryWidget widget(conversation);
    auto *conversations = qobject_cast<QTableWidget *>(widget.widget(0));
    auto *messages = qobject_cast<QTableWidget *>(widget.widget(1));

    for (int row = 0; row < conversations->rowCount(); ++row) {
        // Selecting the row by code is enough to fill the table of messages, as a click by the
        // user would be.
        conversations->selectRow(row);
        const QString user = cellText(conversations, row, 1);
        QCOMPARE(messages->rowCount(), 2);
        for (int message = 0; message < 2; ++message) {
            // Messages begin with the first letter of their user, "a1" or "b1", so a message from
            // the wrong conversation is told by its first character.
            QVERIFY(cellText(messages, message, 1).startsWith(user.left(1)));
        }
        // A new exchange of the shown conversation appears at once, others only when chosen.
        widget.addConversationEntry(entry("2024-03-05 11:00:00", user, "new"));
        QCOMPARE(messages->rowCount(), 3);
    }
    // The added exchanges fall on the same date as the rest, so they join the two conversations
    // and start no third one.
    QCOMPARE(conversations->rowCount(), 2);
}

void TestConversationHistoryWidget::userCellShowsAddressAndServiceIcon_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("iconPath");

    // The resource after the slash must not hide the service: the domain is still the one that has
    // an icon. The last row asks for an exact match, so the same domain in capitals gets none.
    QTest::newRow("gmail") << "ana@gmail.com/home"
                           << ":/icons/gmail_24x24.png";
    QTest::newRow("facebook") << "-1234@chat.facebook.com"
                              << ":/icons/facebook_24x24.png";
    QTest::newRow("other domain") << "ana@example.org"
                                  << "";
    QTest::newRow("no at sign") << "ana"
                                << "";
    QTest::newRow("domain case matters") << "ana@GMAIL.com"
                                         << "";
}

void TestConversationHistoryWidget::userCellShowsAddressAndServiceIcon()
{
    QFETCH(QString, from);
    QFETCH(QString, iconPath);

    m_widget->addConversationEntry(entry("2024-03-05 10:00:00", from, "hi"));

    // The whole address: "ana" of two servers are two people.
    const QTableWidgetItem *user = m_conversations->item(0, 1);
    QCOMPARE(user->text(), from);
    QCOMPARE(user->data(Qt::UserRole).toString(), QStringLiteral("05/03/24") + from);
    // An empty path in the data stands for no icon at all, not for a blank picture.
    if (iconPath.isEmpty()) {
        QVERIFY(user->icon().isNull());
    } else {
        QCOMPARE(imageOf(user->icon(), 24), resourceImage(iconPath, 24));
    }
}

void TestConversationHistoryWidget::statusShowsWhatAnswered_data()
{
    QTest::addColumn<bool>("match");
    QTest::addColumn<bool>("byKnowledgeSet");
    QTest::addColumn<bool>("spanish");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("iconPath");

    QTest::newRow("a rule") << true << false << false << "Rule"
                            << ":/icons/match_16x16.png";
    // An answer from the knowledge set counts as a match and shares the icon of a rule; only the
    // text tells the two apart.
    QTest::newRow("the knowledge set") << true << true << false << "Knowledge set"
                                       << ":/icons/match_16x16.png";
    // Said as told when no rule matches: not a failure.
    QTest::newRow("an evasive reply") << false << false << false << "Evasive reply"
                                      << ":/icons/no_match_16x16.png";
    QTest::newRow("a rule, in Spanish") << true << false << true << "Regla"
                                        << ":/icons/match_16x16.png";
    QTest::newRow("the knowledge set, in Spanish")
        << true << true << true << QString::fromUtf8("Conjunto de conocimiento")
        << ":/icons/match_16x16.png";
    QTest::newRow("an evasive reply, in Spanish") << false << false << true << "Respuesta evasiva"
                                                  << ":/icons/no_match_16x16.png";
}

void TestConversationHistoryWidget::statusShowsWhatAnswered()
{
    QFETCH(bool, match);
    QFETCH(bool, byKnowledgeSet);
    QFETCH(bool, spanish);
    QFETCH(QString, status);
    QFETCH(QString, iconPath);

    QTranslator translator;
    if (spanish) {
        // Loading is checked before installing, so a missing catalogue is reported as such and not
        // as a wrong label further down.
        QVERIFY(translator.load(QStringLiteral(":/strings/strings_es")));
        QCoreApplication::installTranslator(&translator);
    }
    Conversation::Entry exchange = entry("2024-03-05 10:00:00", "ana", "hi", match);
    exchange.byKnowledgeSet = byKnowledgeSet;
    m_widget->addConversationEntry(exchange);
    // The translator is needed only while the exchange is added, since the text of the cell is set
    // then. Removing it before the comparisons means that a failed one, which leaves the function
    // at once, does not leave Spanish on for later tests.
    QCoreApplication::removeTranslator(&translator);

    QCOMPARE(cellText(m_messages, 0, 3), status);
    QCOMPARE(imageOf(m_messages->item(0, 3)->icon(), 16), resourceImage(iconPath, 16));
}

void TestConversationHistoryWidget::detailsTellWhatAnswered_data()
{
    QTest::addColumn<bool>("match");
    QTest::addColumn<bool>("byKnowledgeSet");
    QTest::addColumn<QString>("status");

    QTest::newRow("a rule") << true << false << "A rule answered";
    QTest::newRow("the knowledge set") << true << true << "The knowledge set answered";
    QTest::newRow("an evasive reply")
        << false << false << "No rule matched, so an evasive reply answered";
}

void TestConversationHistoryWidget::detailsTellWhatAnswered()
{
    QFETCH(bool, match);
    QFETCH(bool, byKnowledgeSet);
    QFETCH(QString, status);

    Conversation::Entry exchange = entry("2024-03-05 10:00:00", "ana", "hi", match);
    exchange.byKnowledgeSet = byKnowledgeSet;
    ConversationEntryDialog dialog(exchange);
    // The status label is not looked up by name, so all the labels are gathered; when the text is
    // absent, the failure message lists what the dialog did say.
    QStringList texts;
    for (const QLabel *label : dialog.findChildren<QLabel *>()) {
        texts << label->text();
    }
    QVERIFY2(texts.contains(status), qPrintable(texts.join(QLatin1String(" | "))));
}

void TestConversationHistoryWidget::emojiHaveATextFormWithoutAFont_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    // Accented letters and inverted marks lie outside ASCII too, but they are not emoji and must
    // come through unchanged.
    QTest::newRow("no emoji") << QString::fromUtf8("¿Qué tal? ¡Hola!")
                              << QString::fromUtf8("¿Qué tal? ¡Hola!");
    // A QString holds U+1F600 as two 16-bit units. Handling one unit at a time would give two
    // surrogate halves instead of the one code point expected here.
    QTest::newRow("a face, beyond 16 bits")
        << QString::fromUtf8("gracias 😀") << "gracias [U+1F600]";
    // The text holds U+2764 followed by the selector U+FE0F, which asks for the coloured form. The
    // selector has no picture of its own, so it goes without leaving a second bracket.
    QTest::newRow("a heart with its emoji selector")
        << QString::fromUtf8("te quiero ❤️") << "te quiero [U+2764]";
    // A flag is a pair of regional indicator letters, here A and R, and each of them gets its own
    // bracket.
    QTest::newRow("a flag of two letters") << QString::fromUtf8("🇦🇷") << "[U+1F1E6][U+1F1F7]";
    QTest::newRow("a thumb in a sentence")
        << QString::fromUtf8("ok 👍 listo") << "ok [U+1F44D] listo";
}

void TestConversationHistoryWidget::emojiHaveATextFormWithoutAFont()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);

    QCOMPARE(ConversationHistoryWidget::withEmojiAsText(text), shown);
}

void TestConversationHistoryWidget::exchangesOfOneSecondKeepTheirOrder_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<bool>("atOnce");

    QTest::newRow("newest first, added one by one") << int(Qt::DescendingOrder) << false;
    QTest::newRow("oldest first, added one by one") << int(Qt::AscendingOrder) << false;
    QTest::newRow("newest first, set at once") << int(Qt::DescendingOrder) << true;
    QTest::newRow("oldest first, set at once") << int(Qt::AscendingOrder) << true;
}

void TestConversationHistoryWidget::exchangesOfOneSecondKeepTheirOrder()
{
    QFETCH(int, order);
    QFETCH(bool, atOnce);

    // The log keeps whole seconds: four exchanges of one second, then one of the next.
    const QStringList stamps {"2024-03-05 10:00:00", "2024-03-05 10:00:00", "2024-03-05 10:00:00",
        "2024-03-05 10:00:00", "2024-03-05 10:00:01"};
    // The order is chosen while the table is empty, so every exchange is placed under it as it
    // arrives.
    m_messages->sortItems(0, Qt::SortOrder(order));
    Conversation conversation;
    for (int i = 0; i < stamps.size(); ++i) {
        // The message is the number of the exchange, so the texts of the column spell out the
        // order in which they happened.
        conversation.append(entry(stamps.at(i), "ana", QString::number(i)));
    }
    // Filling the table in one go and adding to it row by row are checked apart, and both must end
    // in the same order.
    if (atOnce) {
        m_widget->setConversation(conversation);
    } else {
        for (const Conversation::Entry &exchange : conversation.entries()) {
            m_widget->addConversationEntry(exchange);
        }
    }
    QStringList shown;
    for (int row = 0; row < m_messages->rowCount(); ++row) {
        shown << cellText(m_messages, row, 1);
    }
    // Descending has to be the exact reverse, 4, 3, 2, 1, 0. A stable sort by time alone would
    // give 4, 0, 1, 2, 3, since the four equal times would keep the order they were added in. The
    // time shown is therefore not enough to sort by.
    QStringList happened {"0", "1", "2", "3", "4"};
    if (order == Qt::DescendingOrder) {
        std::reverse(happened.begin(), happened.end());
    }
    QCOMPARE(shown, happened);
}

void TestConversationHistoryWidget::clearStartsAFreshHistory()
{
    m_widget->addConversationEntry(entry("2024-03-05 10:00:00", "ana", "a1"));
    m_widget->addConversationEntry(entry("2024-03-05 10:00:00", "bob", "b1"));
    m_widget->clear();
    QCOMPARE(m_conversations->rowCount(), 0);
    QCOMPARE(m_messages->rowCount(), 0);

    // The same user and date as a conversation that was cleared: it must come back as a new one
    // holding "b2" alone, and be selected as the first of any empty history is.
    m_widget->addConversationEntry(entry("2024-03-05 10:05:00", "bob", "b2"));
    QCOMPARE(m_conversations->rowCount(), 1);
    QCOMPARE(m_conversations->currentRow(), 0);
    QCOMPARE(m_messages->rowCount(), 1);
    QCOMPARE(cellText(m_messages, 0, 1), QStringLiteral("b2"));
}

QList<Conversation::Entry> TestConversationHistoryWidget::mixedHistory() const
{
    // Users and dates chosen so that sorting by either column reorders the rows.
    const QStringList users {"zoe@gmail.com", "ana@chat.facebook.com", "mia", "bob@gmail.com"};
    const QStringList days {"2024-01-31", "2023-12-01", "2024-02-15", "2024-01-02"};
    QList<Conversation::Entry> entries;
    // The days repeat every four entries and the users shift by one each time they do. The first
    // day goes to user 0 at entry 0, to user 1 at entry 4 and to user 2 at entry 8. No pair of day
    // and user repeats, so the 12 entries make 12 conversations of one exchange each.
    for (int i = 0; i < 12; ++i) {
        entries.append(
            entry(days.at(i % 4) + " 10:00:00", users.at((i + i / 4) % 4), QString::number(i)));
    }
    return entries;
}

// Checks that the two cells of each row still belong together. With sorting on, a QTableWidget can
// move a row as soon as one of its cells is set, and a second cell written by the old row number
// would then land in another conversation's row.
void TestConversationHistoryWidget::verifyConversationRows() const
{
    for (int row = 0; row < m_conversations->rowCount(); ++row) {
        const QString key = m_conversations->item(row, 0)->data(Qt::UserRole).toString();
        QCOMPARE(m_conversations->item(row, 1)->data(Qt::UserRole).toString(), key);
        // A date as "dd/MM/yy" takes 8 characters, so the key splits there: "31/01/24" in the
        // first column and the rest, the address, in the second.
        QCOMPARE(cellText(m_conversations, row, 0), key.left(8));
        QCOMPARE(cellText(m_conversations, row, 1), key.mid(8));
    }
}

void TestConversationHistoryWidget::rowsStayWholeUnderEverySortOrder_data()
{
    QTest::addColumn<bool>("oneByOne");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");

    // Two ways of filling, two columns and two orders make 8 rows, each with a name built from its
    // values.
    for (bool oneByOne : {false, true}) {
        for (int column : {0, 1}) {
            for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
                QTest::addRow("%s, column %d, %s", oneByOne ? "added one by one" : "set at once",
                    column, order == Qt::AscendingOrder ? "ascending" : "descending")
                    << oneByOne << column << int(order);
            }
        }
    }
}

void TestConversationHistoryWidget::rowsStayWholeUnderEverySortOrder()
{
    QFETCH(bool, oneByOne);
    QFETCH(int, column);
    QFETCH(int, order);

    // Sorting is set before the entries come in, because rows moving while they are being filled
    // is the case that can mix cells.
    m_conversations->sortByColumn(column, Qt::SortOrder(order));
    const QList<Conversation::Entry> entries = mixedHistory();
    if (oneByOne) {
        for (const Conversation::Entry &e : entries) {
            m_widget->addConversationEntry(e);
        }
    } else {
        Conversation conversation;
        conversation.setEntries(entries);
        m_widget->setConversation(conversation);
    }

    QCOMPARE(m_conversations->rowCount(), 12);
    verifyConversationRows();
    // Comparing each row with the one before is enough to prove the order. Equal values are
    // allowed, as each user and each date occurs three times.
    for (int row = 1; row < m_conversations->rowCount(); ++row) {
        const QString previous = sortValue(m_conversations, row - 1, column);
        const QString current = sortValue(m_conversations, row, column);
        QVERIFY(order == Qt::AscendingOrder ? previous <= current : previous >= current);
    }
    // The first conversation stays the shown one, wherever sorting put it.
    const int current = m_conversations->currentRow();
    // This is the key of entry 0 of mixedHistory(), whose message is "0". The row is found through
    // the current row, since its number depends on the sort order.
    QCOMPARE(m_conversations->item(current, 0)->data(Qt::UserRole).toString(),
        QStringLiteral("31/01/24zoe@gmail.com"));
    QCOMPARE(m_messages->rowCount(), 1);
    QCOMPARE(cellText(m_messages, 0, 1), QStringLiteral("0"));

    // With `1 - column` the other column comes first, so the filled table is re-sorted by a column
    // it was not sorted by before. Each step has to move whole rows.
    for (int other : {1 - column, column}) {
        for (Qt::SortOrder otherOrder : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            m_conversations->sortByColumn(other, otherOrder);
            verifyConversationRows();
        }
    }
}

void TestConversationHistoryWidget::messageRowsStayWholeUnderEverySortOrder()
{
    const QStringList times {"10:00:05", "09:30:00", "23:15:40", "00:00:01", "12:00:00"};
    // Four columns in two orders give 8 rounds, each starting from a cleared history so that the
    // rows are inserted under the order being tested.
    for (int column = 0; column < 4; ++column) {
        for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            m_widget->clear();
            m_messages->sortByColumn(column, order);
            for (int i = 0; i < times.size(); ++i) {
                // Messages are numbered against the order of insertion, from "m4" down to "m0",
                // and the times follow neither, so different columns ask for different orders. An
                // odd `i` is a match and an even one is not.
                m_widget->addConversationEntry(entry(
                    "2024-03-05 " + times.at(i), "ana", QStringLiteral("m%1").arg(4 - i), i % 2));
            }
            QCOMPARE(m_messages->rowCount(), times.size());
            for (int row = 0; row < m_messages->rowCount(); ++row) {
                // The time occurs once in the list, so it tells which exchange the row should
                // hold. A row showing "09:30:00" is `i` = 1 and must read "m3", "re: m3" and
                // "Rule".
                const int i = times.indexOf(cellText(m_messages, row, 0));
                QVERIFY(i >= 0);
                QCOMPARE(cellText(m_messages, row, 1), QStringLiteral("m%1").arg(4 - i));
                QCOMPARE(cellText(m_messages, row, 2), QStringLiteral("re: m%1").arg(4 - i));
                QCOMPARE(cellText(m_messages, row, 3),
                    i % 2 ? QStringLiteral("Rule") : QStringLiteral("Evasive reply"));
            }
        }
    }
}

void TestConversationHistoryWidget::clickingAHeaderSortsByIt()
{
    Conversation conversation;
    conversation.setEntries(mixedHistory());
    m_widget->setConversation(conversation);
    m_widget->resize(800, 400);
    m_widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_widget));

    // Taken before any click, as the conversation that must still be selected after each of them.
    const QString shownKey
        = m_conversations->item(m_conversations->currentRow(), 0)->data(Qt::UserRole).toString();
    QHeaderView *header = m_conversations->horizontalHeader();
    // The middle of the second heading, in the coordinates of the header's viewport, which is also
    // the widget that receives the click.
    const QPoint userHeader(
        header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2);
    // The table starts sorted by the date, so the first click on the user column sorts it
    // ascending and the second turns it round. The loop depends on this order of its two values.
    for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, userHeader);
        QCOMPARE(header->sortIndicatorSection(), 1);
        QCOMPARE(header->sortIndicatorOrder(), order);
        QStringList users;
        for (int row = 0; row < m_conversations->rowCount(); ++row) {
            users.append(cellText(m_conversations, row, 1));
        }
        QStringList sorted = users;
        // The expected order is made from the very texts shown, so this proves that they are
        // sorted; that no row was torn apart is left to verifyConversationRows().
        std::stable_sort(sorted.begin(), sorted.end());
        if (order == Qt::DescendingOrder) {
            std::reverse(sorted.begin(), sorted.end());
        }
        QCOMPARE(users, sorted);
        verifyConversationRows();
        // Sorting keeps the shown conversation selected.
        const int current = m_conversations->currentRow();
        QCOMPARE(m_conversations->item(current, 0)->data(Qt::UserRole).toString(), shownKey);
        QVERIFY(m_conversations->item(current, 0)->isSelected());
        QCOMPARE(m_messages->rowCount(), 1);
    }
}

void TestConversationHistoryWidget::datesAndTimesSortByTheCalendar_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("dates");
    QTest::addColumn<QStringList>("times");

    QTest::newRow("newest first") << int(Qt::DescendingOrder)
                                  << QStringList {"15/11/26", "05/01/26", "31/12/25", "20/12/25"}
                                  << QStringList {"23:59:59", "10:00:00", "09:05:00"};
    QTest::newRow("oldest first") << int(Qt::AscendingOrder)
                                  << QStringList {"20/12/25", "31/12/25", "05/01/26", "15/11/26"}
                                  << QStringList {"09:05:00", "10:00:00", "23:59:59"};
}

void TestConversationHistoryWidget::datesAndTimesSortByTheCalendar()
{
    QFETCH(int, order);
    QFETCH(QStringList, dates);
    QFETCH(QStringList, times);

    // As text, 31/12 comes before 20/12 and 15/11/26 before 05/01/26.
    for (const char *day : {"2025-12-20", "2026-11-15", "2025-12-31", "2026-01-05"}) {
        m_widget->addConversationEntry(entry(QLatin1String(day) + " 12:00:00", "ana", "hi"));
    }
    // These three join the conversation of 20 December, which the loop above has already created
    // with an exchange at noon.
    for (const char *time : {"10:00:00", "23:59:59", "09:05:00"}) {
        m_widget->addConversationEntry(entry(QStringLiteral("2025-12-20 ") + time, "ana", "hi"));
    }
    m_conversations->sortByColumn(0, Qt::SortOrder(order));
    // The conversation of 20 December is the oldest of the four, so it stands in row 0 when
    // ascending and in row 3 when descending. Selecting it brings its exchanges into the second
    // table.
    m_conversations->selectRow(order == Qt::AscendingOrder ? 0 : 3);
    m_messages->sortByColumn(0, Qt::SortOrder(order));

    QStringList shownDates;
    for (int row = 0; row < m_conversations->rowCount(); ++row) {
        shownDates << cellText(m_conversations, row, 0);
    }
    QCOMPARE(shownDates, dates);
    QStringList shownTimes;
    for (int row = 0; row < m_messages->rowCount(); ++row) {
        // The noon exchange came from the loop over the days and is not in the expected times, so
        // it is left out.
        if (cellText(m_messages, row, 0) != "12:00:00") {
            shownTimes << cellText(m_messages, row, 0);
        }
    }
    QCOMPARE(shownTimes, times);
}

void TestConversationHistoryWidget::wholeExchangeShowsInTooltipAndDetails()
{
    // 16 characters repeated 20 times make 320, far more than a cell can show in a window 400
    // wide. The tooltip and the details therefore have to carry what the cell cuts off.
    const QString message = QStringLiteral("a long question ").repeated(20);
    m_widget->addConversationEntry(entry("2025-12-20 12:00:00", "ana@gmail.com", message));
    m_widget->resize(400, 300);
    m_widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_widget));

    QCOMPARE(m_messages->item(0, 1)->toolTip(), message);
    QCOMPARE(m_messages->item(0, 2)->toolTip(), QStringLiteral("re: ") + message);

    // The rectangle is in the coordinates of the table's viewport, so the clicks below go to the
    // viewport and not to the table.
    const QRect cell = m_messages->visualItemRect(m_messages->item(0, 2));
    // A double click is a click, then the second press.
    QTest::mouseClick(m_messages->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(m_messages->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    // The dialog is found as a child of the history and is already visible although the click has
    // returned, so opening it must not block.
    auto *details = m_widget->findChild<ConversationEntryDialog *>();
    QVERIFY(details);
    QVERIFY(details->isVisible());
    QCOMPARE(details->findChild<QPlainTextEdit *>("messageText")->toPlainText(), message);
    QCOMPARE(details->findChild<QPlainTextEdit *>("responseText")->toPlainText(),
        QStringLiteral("re: ") + message);
    QVERIFY(details->findChild<QPlainTextEdit *>("messageText")->isReadOnly());
    QCOMPARE(
        details->findChild<QLabel *>("dateTimeLabel")->text(), QStringLiteral("20/12/25 12:00:00"));
    // Blocking from the details reaches whoever listens to the history.
    QSignalSpy blocked(m_widget, &ConversationHistoryWidget::blockRequested);
    details->findChild<QPushButton *>("blockButton")->click();
    QCOMPARE(blocked.size(), 1);
    QCOMPARE(blocked.first().first().toString(), QStringLiteral("ana@gmail.com"));
    // The date and the time show whole in their columns.
    for (QTableWidget *table : {m_conversations, m_messages}) {
        // The width is read first because resizeColumnToContents() changes it to what the contents
        // need; the column must have been at least that wide before.
        const int width = table->columnWidth(0);
        table->resizeColumnToContents(0);
        QVERIFY2(width >= table->columnWidth(0), qPrintable(table->item(0, 0)->text()));
    }
}

void TestConversationHistoryWidget::layoutRoundTrips()
{
    m_widget->resize(600, 300);
    m_widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_widget));
    m_widget->setSizes({250, 350});
    m_messages->setColumnWidth(0, 123);
    m_conversations->sortByColumn(1, Qt::AscendingOrder);
    // Saved after the sizes, a column width and the sort column have all been moved away from
    // their defaults, so that a new widget could not pass the checks below by chance.
    const QByteArray layout = m_widget->saveLayout();

    ConversationHistoryWidget other;
    // The same size as the first widget, and shown as well, so that the splitter has the same room
    // to divide when the layout is restored.
    other.resize(600, 300);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QVERIFY(other.restoreLayout(layout));
    // Compared with the sizes the first splitter really has, not with 250 and 350: those fill the
    // whole 600, and the splitter adjusts them to leave room for its handle.
    QCOMPARE(other.sizes(), m_widget->sizes());
    auto *otherMessages = qobject_cast<QTableWidget *>(other.widget(1));
    auto *otherConversations = qobject_cast<QTableWidget *>(other.widget(0));
    QCOMPARE(otherMessages->columnWidth(0), 123);
    // The texts still take the room, whatever mode the layout was saved with.
    QCOMPARE(otherMessages->horizontalHeader()->sectionResizeMode(1), QHeaderView::Stretch);
    QCOMPARE(otherConversations->horizontalHeader()->sortIndicatorSection(), 1);

    // Bytes that are no layout, and none at all as on a first start, have to be refused with
    // false.
    QVERIFY(!other.restoreLayout(QByteArray("not a layout")));
    QVERIFY(!other.restoreLayout(QByteArray()));
}

void TestConversationHistoryWidget::logIsShownFromTheFileWithTheEntriesAddedMeanwhile()
{
    QTemporaryDir dir;
    const QString log = writeLog(dir,
        {entry("2024-03-05 10:00:00", "ana@gmail.com", "a1"),
            entry("2024-03-05 10:01:00", "bob@gmail.com", "b1"),
            entry("2024-03-05 10:02:00", "ana@gmail.com", "a2"),
            entry("2024-03-06 08:00:00", "ana@gmail.com", "a3")});
    QVERIFY(!log.isEmpty());
    // Made before loadLog(), so that the signal is caught however soon it comes; one signal is
    // expected for one log.
    QSignalSpy loaded(m_widget, &ConversationHistoryWidget::logLoaded);
    m_widget->loadLog(log);
    // An exchange made while the log is still being read joins its conversation.
    m_widget->addConversationEntry(entry("2024-03-05 12:00:00", "ana@gmail.com", "live"));
    // The event loop runs while this waits, which lets the reading of the log go on to its end.
    QTRY_VERIFY(m_widget->isLogLoaded());
    QCOMPARE(loaded.size(), 1);
    // The first user on 5 March, the second on the same day, and the first again on 6 March. The
    // live exchange adds no fourth conversation.
    QCOMPARE(m_conversations->rowCount(), 3);

    // Collected by date and user, because the number of a row depends on the sorting.
    QMap<QString, QStringList> shown;
    for (int row = 0; row < m_conversations->rowCount(); ++row) {
        m_conversations->selectRow(row);
        // Each column is sorted on its own before the two are joined, so the messages come first
        // and then their answers, both in alphabetical order.
        shown.insert(cellText(m_conversations, row, 0) + ' ' + cellText(m_conversations, row, 1),
            columnTexts(m_messages, 1) + columnTexts(m_messages, 2));
    }
    QCOMPARE(shown.value("05/03/24 ana@gmail.com"),
        QStringList({"a1", "a2", "live", "re: a1", "re: a2", "re: live"}));
    QCOMPARE(shown.value("05/03/24 bob@gmail.com"), QStringList({"b1", "re: b1"}));
    QCOMPARE(shown.value("06/03/24 ana@gmail.com"), QStringList({"a3", "re: a3"}));
}

void TestConversationHistoryWidget::clearStopsReadingTheLog()
{
    QTemporaryDir dir;
    QList<Conversation::Entry> entries;
    // Each user is different, so a log that was read after all would leave up to 2000
    // conversations in the table.
    for (int i = 0; i < 2000; ++i)
        entries << entry("2024-03-05 10:00:00", QStringLiteral("user%1").arg(i), "hola");
    const QString log = writeLog(dir, entries);
    m_widget->loadLog(log);
    m_widget->clear();
    // Clearing ends the reading at once, and from then on the history counts as loaded although
    // the file was not shown.
    QVERIFY(m_widget->isLogLoaded());
    // Gives anything already read and still on its way the time to arrive, so that late rows would
    // be seen in the empty table.
    QTest::qWait(100);
    QCOMPARE(m_conversations->rowCount(), 0);
}

void TestConversationHistoryWidget::filtersNarrowTheHistoryAndItsExport_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("correspondent");
    // `channel` and `answer` are positions in their combo boxes, with 0 for no restriction.
    // Channel 1 keeps the XMPP accounts and 2 the web visitors; answer 1 keeps rules, 2 the
    // knowledge set and 3 evasive replies.
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    // `conversations` is what the first table still shows, and `exported` the messages in the
    // file. They differ because text and answer filter single exchanges and leave the list of
    // conversations whole, while correspondent, channel and dates narrow that list.
    QTest::addColumn<QStringList>("conversations");
    QTest::addColumn<QStringList>("exported");

    const QStringList all {
        "05/03/24 ana@gmail.com", "06/03/24 web:7f3a", "07/03/24 luis@jabber.org"};
    // An invalid date stands for a bound that is not set.
    const QDate none;
    QTest::newRow("nothing set") << ""
                                 << "" << 0 << 0 << none << none << all
                                 << QStringList {"hola", "¿precio?", "horario", "Adiós"};
    QTest::newRow("text in message, any case and accent kept")
        << "ADIÓS"
        << "" << 0 << 0 << none << none << all << QStringList {"Adiós"};
    // The text is looked for in the answer too: only "re: horario" contains "re: hor".
    QTest::newRow("text in answer")
        << "re: hor"
        << "" << 0 << 0 << none << none << all << QStringList {"horario"};
    QTest::newRow("correspondent")
        << ""
        << "ANA@" << 0 << 0 << none << none << QStringList {"05/03/24 ana@gmail.com"}
        << QStringList {"hola", "¿precio?"};
    QTest::newRow("web visitors") << ""
                                  << "" << 2 << 0 << none << none
                                  << QStringList {"06/03/24 web:7f3a"} << QStringList {"horario"};
    QTest::newRow("xmpp accounts")
        << ""
        << "" << 1 << 0 << none << none
        << QStringList {"05/03/24 ana@gmail.com", "07/03/24 luis@jabber.org"}
        << QStringList {"hola", "¿precio?", "Adiós"};
    QTest::newRow("rule") << ""
                          << "" << 0 << 1 << none << none << all << QStringList {"hola", "Adiós"};
    QTest::newRow("knowledge set")
        << ""
        << "" << 0 << 2 << none << none << all << QStringList {"horario"};
    QTest::newRow("evasive reply")
        << ""
        << "" << 0 << 3 << none << none << all << QStringList {"¿precio?"};
    // Both bounds are inclusive, so the same day at both ends keeps the exchanges of that day.
    QTest::newRow("one day, both bounds")
        << ""
        << "" << 0 << 0 << QDate(2024, 3, 6) << QDate(2024, 3, 6)
        << QStringList {"06/03/24 web:7f3a"} << QStringList {"horario"};
    QTest::newRow("from a day on") << ""
                                   << "" << 0 << 0 << QDate(2024, 3, 6) << none
                                   << QStringList {"06/03/24 web:7f3a", "07/03/24 luis@jabber.org"}
                                   << QStringList {"horario", "Adiós"};
    // The web conversation stays listed although none of its exchanges contains "hola", and the
    // file is left with its heading row alone.
    QTest::newRow("combined, nothing left")
        << "hola"
        << "" << 2 << 0 << none << none << QStringList {"06/03/24 web:7f3a"} << QStringList {};
}

/// The history is half from the log, half added since, so that the export reads both.
void TestConversationHistoryWidget::filtersNarrowTheHistoryAndItsExport()
{
    QFETCH(QString, text);
    QFETCH(QString, correspondent);
    QFETCH(int, channel);
    QFETCH(int, answer);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, conversations);
    QFETCH(QStringList, exported);

    Conversation::Entry byKnowledge = entry("2024-03-06 09:00:00", "web:7f3a", "horario");
    byKnowledge.byKnowledgeSet = true;
    QTemporaryDir dir;
    const QString log = writeLog(dir,
        {entry("2024-03-05 10:00:00", "ana@gmail.com", "hola"),
            entry("2024-03-05 10:01:00", "ana@gmail.com", "¿precio?", false)});
    QSignalSpy loaded(m_widget, &ConversationHistoryWidget::logLoaded);
    m_widget->loadLog(log);
    // A signal spy's wait() sees only a signal sent after it begins, so a log that is already
    // loaded has to be accepted as well.
    QVERIFY(loaded.wait(30000) || m_widget->isLogLoaded());
    QTRY_VERIFY_WITH_TIMEOUT(m_widget->isLogLoaded(), 30000);
    // Added only once the log has been read, which makes these two the part of the history that is
    // not in the file.
    m_widget->addConversationEntry(byKnowledge);
    m_widget->addConversationEntry(entry("2024-03-07 12:00:00", "luis@jabber.org", "Adiós"));

    QWidget *bar = m_widget->filterBar();
    bar->findChild<QLineEdit *>("textFilter")->setText(text);
    bar->findChild<QLineEdit *>("correspondentFilter")->setText(correspondent);
    bar->findChild<QComboBox *>("channelFilter")->setCurrentIndex(channel);
    bar->findChild<QComboBox *>("answerFilter")->setCurrentIndex(answer);
    // A bound that is not set leaves its date field untouched, so the row also tests how the
    // filter behaves before a date is chosen.
    if (from.isValid())
        bar->findChild<QDateEdit *>("fromFilter")->setDate(from);
    if (to.isValid())
        bar->findChild<QDateEdit *>("toFilter")->setDate(to);
    QCOMPARE(shownRows(m_conversations), conversations);

    const QString path = dir.filePath(QStringLiteral("shown.csv"));
    QString error;
    QVERIFY2(m_widget->exportShown(path, &error), qPrintable(error));
    const QList<QStringList> rows = readCsv(path);
    // One more than the exchanges, for the heading row, which the loop below skips by starting at
    // 1.
    QCOMPARE(rows.size(), exported.size() + 1);
    QStringList messages;
    for (int row = 1; row < rows.size(); ++row) {
        // Six fields in each row, with the message in the fourth. A comma or a quote in a text
        // that was not escaped would change this count.
        QCOMPARE(rows.at(row).size(), 6);
        messages << rows.at(row).at(3);
    }
    // Not sorted: the file has to list the exchanges of the log first and then those added since,
    // which here is also the order of their dates.
    QCOMPARE(messages, exported);
}

/// Rows are hidden, not removed, and an exchange that arrives later obeys the filter.
void TestConversationHistoryWidget::filtersHideMessagesAndKeepNewRowsFiltered()
{
    m_widget->addConversationEntry(entry("2024-03-05 10:00:00", "ana@gmail.com", "hola"));
    m_widget->addConversationEntry(entry("2024-03-05 10:01:00", "ana@gmail.com", "precio", false));
    QWidget *bar = m_widget->filterBar();
    // Position 3 keeps the evasive replies, so "hola", which a rule answered, is hidden.
    bar->findChild<QComboBox *>("answerFilter")->setCurrentIndex(3);
    // Both rows are still in the table; shownRows() leaves out the hidden one.
    QCOMPARE(m_messages->rowCount(), 2);
    QCOMPARE(shownRows(m_messages), QStringList {"10:01:00 precio"});

    // Of the two exchanges that arrive under the filter, this one was answered by a rule and must
    // come in hidden, while the evasive one after it must show at once.
    m_widget->addConversationEntry(entry("2024-03-05 10:02:00", "ana@gmail.com", "gracias"));
    m_widget->addConversationEntry(entry("2024-03-05 10:03:00", "ana@gmail.com", "¿y?", false));
    QCOMPARE(shownRows(m_messages), (QStringList {"10:01:00 precio", "10:03:00 ¿y?"}));
    bar->findChild<QLineEdit *>("correspondentFilter")->setText("luis");
    m_widget->addConversationEntry(entry("2024-03-06 08:00:00", "marta@gmail.com", "hey"));
    // The new conversation gets its row although the filter matches neither user, and both rows
    // are hidden.
    QCOMPARE(m_conversations->rowCount(), 2);
    QCOMPARE(shownRows(m_conversations), QStringList {});

    bar->findChild<QLineEdit *>("correspondentFilter")->clear();
    bar->findChild<QComboBox *>("answerFilter")->setCurrentIndex(0);
    // With the filters cleared both conversations come back, the one that arrived hidden included,
    // without the history being filled again.
    QCOMPARE(shownRows(m_conversations).size(), 2);
}

void TestConversationHistoryWidget::exportFailureIsAnError()
{
    m_widget->addConversationEntry(entry("2024-03-05 10:00:00", "ana@gmail.com", "hola"));
    QTemporaryDir dir;
    QString error;
    // The folders in the path do not exist, so the file cannot be created. The call has to return
    // false and put a reason into `error`, which starts out empty.
    QVERIFY(!m_widget->exportShown(dir.filePath(QStringLiteral("missing/folder/x.csv")), &error));
    QVERIFY(!error.isEmpty());
}

QTEST_MAIN(TestConversationHistoryWidget)
#include "tst_conversationhistorywidget.moc"
