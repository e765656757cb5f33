// Timings of the conversation history and of the test transcript, on the offscreen
// platform. Run by hand: QT_QPA_PLATFORM=offscreen build/bench/widgets/bench_widgets

#include "back-end/conversation.h"
#include "front-end/conversationhistorywidget.h"
#include "front-end/testconversationwidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QStringListModel>
#include <QTableView>
#include <QTableWidget>

#include <cstdio>
#include <random>

using Qiv::BE::Conversation;

namespace {

const int EntryCount = 100000;
const int CorrespondentCount = 2000;
const int DayCount = 30;
const int AddedEntryCount = 1000;
const int TranscriptShortLength = 10;
const int TranscriptLongLength = 1000;
const int TranscriptSampleCount = 20;
const double TranscriptTargetRatio = 2;

QString correspondent(int number)
{
    static const QString domains[] = {QStringLiteral("@gmail.com"),
        QStringLiteral("@chat.facebook.com"), QStringLiteral("@example.org")};
    return QStringLiteral("user%1").arg(number) + domains[number % 3];
}

/// Entries in time order over DayCount days, from correspondents picked at random.
QList<Conversation::Entry> makeEntries(
    int count, const QDateTime &start, int days, std::mt19937 &random)
{
    std::uniform_int_distribution<int> who(0, CorrespondentCount - 1);
    std::bernoulli_distribution matched(0.8);
    const qint64 span = qint64(days) * 24 * 3600;
    QList<Conversation::Entry> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QDateTime when = start.addSecs(span * i / count);
        entries.append(Conversation::Entry(when, correspondent(who(random)),
            QStringLiteral("bot@gmail.com"), QStringLiteral("hello, how are you? %1").arg(i),
            QStringLiteral("Fine, thanks for asking"), matched(random)));
    }
    return entries;
}

double elapsedMs(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

QTableWidget *conversationsTable(ConversationHistoryWidget &widget)
{
    return qobject_cast<QTableWidget *>(widget.widget(0));
}

/// The time in microseconds that a bare QTableWidget of `rows` two-cell rows takes to
/// insert a row at the top and fill it, the place where a new day's conversations go in
/// the descending date order. No widget built on the class can insert a sorted row faster.
/// With `ownSorting`, the table's own sorting mode is on: the date cell is set last, into
/// a row that is already at its sorted place, and the table checks that place itself.
double bareTableInsertAtTop(int rows, int insertions, bool ownSorting)
{
    QTableWidget table(rows, 2);
    table.verticalHeader()->hide();
    table.resize(400, 700);
    table.show();
    for (int row = 0; row < rows; ++row) {
        table.setItem(row, 0, new QTableWidgetItem(QStringLiteral("01/03/24")));
        table.setItem(row, 1, new QTableWidgetItem(QStringLiteral("user")));
    }
    table.setSortingEnabled(ownSorting);
    table.selectRow(0);
    QApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < insertions; ++i) {
        table.insertRow(0);
        table.setItem(0, 1, new QTableWidgetItem(QStringLiteral("user")));
        table.setItem(0, 0, new QTableWidgetItem(QStringLiteral("31/03/24")));
    }
    return timer.nsecsElapsed() / 1e3 / insertions;
}

/// The same for a QTableView over a list model, which inserts at the top in constant time:
/// what remains is the view's own bookkeeping (its vertical header keeps an array entry per
/// row), the least that any table view of the toolkit costs.
double listModelInsertAtTop(int rows, int insertions)
{
    QStringListModel model(
        QStringList(QVector<QString>(rows, QStringLiteral("01/03/24")).toList()));
    QTableView view;
    view.setModel(&model);
    view.verticalHeader()->hide();
    view.resize(400, 700);
    view.show();
    view.selectRow(0);
    QApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < insertions; ++i) {
        model.insertRow(i);
        model.setData(model.index(i), QStringLiteral("31/03/24"));
    }
    return timer.nsecsElapsed() / 1e3 / insertions;
}

void printReference(const char *what, double microseconds)
{
    std::printf("        %-40s %7.1f us each\n", what, microseconds);
}

/// Adds entries one by one to a history holding `history`, with its first row selected,
/// and returns the mean time per entry in microseconds.
double addOneByOne(
    const QList<Conversation::Entry> &history, const QList<Conversation::Entry> &added)
{
    ConversationHistoryWidget widget;
    widget.resize(1000, 700);
    widget.show();
    Conversation conversation;
    conversation.setEntries(history);
    widget.setConversation(conversation);
    conversationsTable(widget)->selectRow(0);
    QApplication::processEvents();

    QTableWidget *table = conversationsTable(widget);
    qint64 total = 0;
    qint64 newConversations = 0;
    int newCount = 0;
    QElapsedTimer timer;
    for (const Conversation::Entry &entry : added) {
        const int rowsBefore = table->rowCount();
        timer.start();
        widget.addConversationEntry(entry);
        const qint64 ns = timer.nsecsElapsed();
        total += ns;
        if (table->rowCount() != rowsBefore) {
            newConversations += ns;
            ++newCount;
        }
    }
    const int otherCount = added.size() - newCount;
    const int rowsBefore = table->rowCount() - newCount;
    std::printf("    after %6d entries: %4d new conversations %7.1f us each, %4d others %7.1f "
                "us each\n",
        int(history.size()), newCount, newConversations / 1e3 / qMax(newCount, 1), otherCount,
        (total - newConversations) / 1e3 / qMax(otherCount, 1));
    const int insertions = qMax(newCount, 1);
    std::printf("      the same insertions at the top of %d rows, for comparison:\n", rowsBefore);
    printReference("a bare QTableWidget", bareTableInsertAtTop(rowsBefore, insertions, false));
    printReference("a QTableWidget in its own sorting mode",
        bareTableInsertAtTop(rowsBefore, insertions, true));
    printReference(
        "a QTableView over a QStringListModel", listModelInsertAtTop(rowsBefore, insertions));
    return total / 1e3 / added.size();
}

void benchHistory()
{
    std::mt19937 random(20240305);
    const QDateTime start(QDate(2024, 3, 1), QTime(0, 0));
    const QList<Conversation::Entry> entries = makeEntries(EntryCount, start, DayCount, random);
    Conversation source;
    source.setEntries(entries);
    const QString logText = source.toString();

    QElapsedTimer timer;
    timer.start();
    const Conversation parsed(logText);
    const double parseMs = elapsedMs(timer);

    ConversationHistoryWidget widget;
    widget.resize(1000, 700);
    widget.show();
    timer.restart();
    widget.setConversation(parsed);
    const double fillMs = elapsedMs(timer);
    const int rows = conversationsTable(widget)->rowCount();

    std::printf("history: %d entries, %d correspondents, %d days -> %d conversations\n",
        int(parsed.entries().size()), CorrespondentCount, DayCount, rows);
    std::printf("  parse log text            %9.1f ms\n", parseMs);
    std::printf(
        "  setConversation           %9.1f ms  (%.2f x parsing)\n", fillMs, fillMs / parseMs);

    // A keystroke in the correspondent field hides rows; none is made again.
    auto *correspondent = widget.filterBar()->findChild<QLineEdit *>("correspondentFilter");
    timer.restart();
    correspondent->setText(QStringLiteral("7"));
    const double narrowMs = elapsedMs(timer);
    timer.restart();
    correspondent->clear();
    const double widenMs = elapsedMs(timer);
    std::printf("  filter by correspondent   %9.1f ms, cleared %.1f ms  (target: at most 100 ms)\n",
        narrowMs, widenMs);

    // New exchanges of the following day: new conversations, the selected one and others.
    const QList<Conversation::Entry> added
        = makeEntries(AddedEntryCount, start.addDays(DayCount), 1, random);
    const double perEntryFull = addOneByOne(entries, added);
    const double perEntrySmall = addOneByOne(entries.mid(0, 1000), added);
    std::printf("  addConversationEntry x%d, after %d entries  %7.1f us per entry\n",
        AddedEntryCount, EntryCount, perEntryFull);
    std::printf("  addConversationEntry x%d, after %d entries   %7.1f us per entry\n",
        AddedEntryCount, 1000, perEntrySmall);
}

/// The time of one test-chat exchange, shown and painted, averaged over `count` exchanges
/// added to the transcript as it stands.
double exchangeMs(TestConversationWidget &widget, int count)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        widget.addConversation(QStringLiteral("hello there, <b>message</b> number %1").arg(i),
            QStringLiteral("Hi! I am the chatbot, how are you?"));
        QApplication::processEvents();
    }
    return elapsedMs(timer) / count;
}

void benchTranscript()
{
    TestConversationWidget widget;
    widget.resize(600, 400);
    widget.show();
    QApplication::processEvents();
    std::printf(
        "transcript: one exchange (append, layout, paint), mean of %d\n", TranscriptSampleCount);
    exchangeMs(widget, TranscriptShortLength);
    const double shortMs = exchangeMs(widget, TranscriptSampleCount);
    exchangeMs(widget, TranscriptLongLength - TranscriptShortLength - TranscriptSampleCount);
    const double longMs = exchangeMs(widget, TranscriptSampleCount);
    std::printf("  after %4d exchanges  %8.3f ms\n", TranscriptShortLength, shortMs);
    std::printf("  after %4d exchanges  %8.3f ms\n", TranscriptLongLength, longMs);
    std::printf("  ratio                %8.2f   (target: at most %.0f)\n", longMs / shortMs,
        TranscriptTargetRatio);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchHistory();
    benchTranscript();
    return 0;
}
