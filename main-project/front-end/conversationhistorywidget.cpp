#include "conversationhistorywidget.h"

#include "fbchatbot.h"
#include "gtalkchatbot.h"

#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QTableWidget>

using Qiv::BE::Conversation;

namespace {

const char *const DateFormat = "dd/MM/yy";
const char *const TimeFormat = "hh:mm:ss";
const char *const GmailIconPath = ":/icons/gmail_24x24.png";
const char *const FacebookIconPath = ":/icons/facebook_24x24.png";
const char *const MatchIconPath = ":/icons/match_16x16.png";
const char *const NoMatchIconPath = ":/icons/no_match_16x16.png";
const int FirstColumnWidth = 60;
const int ConversationsPaneSize = 50;
const int MessagesPaneSize = 150;

QString userName(const QString &from)
{
    const int at = from.indexOf(QLatin1Char('@'));
    return at < 0 ? from : from.left(at);
}

/// The icon path of the chat service a sender belongs to, or null for none.
const char *userIconPath(const QString &from)
{
    // The connectors' domains may be changed at run time, so they are read on each call.
    if (from.contains(QLatin1Char('@') + Qiv::CA::GTalkChatbot::domain())) {
        return GmailIconPath;
    }
    if (from.contains(QLatin1Char('@') + Qiv::CA::FbChatbot::domain())) {
        return FacebookIconPath;
    }
    return nullptr;
}

QTableWidgetItem *newItem(const QString &text)
{
    return new QTableWidgetItem(text);
}

/// The row at which an item belongs in a table sorted by its header's sort indicator: after
/// every item that does not sort after it, as a stable sort of the table would place it.
int sortedRow(const QTableWidget *table, const QTableWidgetItem &item)
{
    const QHeaderView *header = table->horizontalHeader();
    const int column = header->sortIndicatorSection();
    const bool ascending = header->sortIndicatorOrder() == Qt::AscendingOrder;
    int low = 0;
    int high = table->rowCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const QTableWidgetItem *other = table->item(middle, column);
        const bool itemFirst = !other || (ascending ? item < *other : *other < item);
        if (itemFirst) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}

void sortBySortIndicator(QTableWidget *table)
{
    const QHeaderView *header = table->horizontalHeader();
    const int column = header->sortIndicatorSection();
    if (column >= 0 && column < table->columnCount()) {
        table->sortItems(column, header->sortIndicatorOrder());
    }
}

/// Adds a complete row, either at its sorted place or, while a table is being filled in
/// bulk, at the end (the table is sorted once afterwards).
void addRow(QTableWidget *table, const QList<QTableWidgetItem *> &items, bool sorted)
{
    const int column = table->horizontalHeader()->sortIndicatorSection();
    const bool placeSorted = sorted && column >= 0 && column < items.size();
    const int row = placeSorted ? sortedRow(table, *items.at(column)) : table->rowCount();
    table->insertRow(row);
    for (int i = 0; i < items.size(); ++i) {
        table->setItem(row, i, items.at(i));
    }
}

} // namespace

ConversationHistoryWidget::ConversationHistoryWidget(QWidget *parent)
    : QSplitter(Qt::Horizontal, parent)
    , m_conversationsTable(new QTableWidget(0, 2, this))
    , m_messagesTable(new QTableWidget(0, 4, this))
    , m_fillingInBulk(false)
{
    setUpTable(m_conversationsTable, {tr("Date"), tr("Username")});
    setUpTable(m_messagesTable, {tr("Time"), tr("Message"), tr("Response"), tr("Status")});
    setSizes({ConversationsPaneSize, MessagesPaneSize});

    connect(m_conversationsTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &ConversationHistoryWidget::currentRowChanged);
}

ConversationHistoryWidget::ConversationHistoryWidget(
    const Conversation &conversation, QWidget *parent)
    : ConversationHistoryWidget(parent)
{
    setConversation(conversation);
}

void ConversationHistoryWidget::clear()
{
    m_conversationsTable->clearContents();
    m_conversationsTable->setRowCount(0);
    clearMessages();
    m_entriesByConversation.clear();
    m_shownKey.clear();
}

void ConversationHistoryWidget::setConversation(const Conversation &conversation)
{
    clear();
    m_fillingInBulk = true;
    for (const Conversation::Entry &entry : conversation.entries()) {
        addConversationEntry(entry);
    }
    m_fillingInBulk = false;
    sortBySortIndicator(m_conversationsTable);
    sortBySortIndicator(m_messagesTable);
}

void ConversationHistoryWidget::addConversationEntry(const Conversation::Entry &entry)
{
    const QString key = conversationKey(entry);
    auto conversation = m_entriesByConversation.find(key);
    if (conversation == m_entriesByConversation.end()) {
        conversation = m_entriesByConversation.insert(key, EntryList());
        addConversationRow(entry, key);
        if (m_conversationsTable->rowCount() == 1) {
            m_conversationsTable->selectRow(0);
        }
    }
    conversation->append(entry);
    if (m_conversationsTable->rowCount() == 1 || key == m_shownKey) {
        addMessagesRow(entry);
    }
}

void ConversationHistoryWidget::currentRowChanged(const QModelIndex &current, const QModelIndex &)
{
    clearMessages();
    m_shownKey.clear();
    if (!current.isValid()) {
        return;
    }
    const QTableWidgetItem *cell = m_conversationsTable->item(current.row(), current.column());
    if (!cell) {
        return;
    }
    m_shownKey = cell->data(Qt::UserRole).toString();
    showMessages(m_entriesByConversation.value(m_shownKey));
}

QString ConversationHistoryWidget::conversationKey(const Conversation::Entry &entry)
{
    return entry.dateTime.toString(QLatin1String(DateFormat)) + entry.from;
}

void ConversationHistoryWidget::setUpTable(QTableWidget *table, const QStringList &headers)
{
    table->setHorizontalHeaderLabels(headers);
    // The table sorts itself only when a header is clicked; new rows are put in their
    // sorted place here. The toolkit's own sorting mode would instead scan the whole
    // column for each new row, and is left off.
    QHeaderView *header = table->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(0, Qt::DescendingOrder);
    connect(header, &QHeaderView::sortIndicatorChanged, table, &QTableWidget::sortItems);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setAlternatingRowColors(true);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->setColumnWidth(0, FirstColumnWidth);
}

void ConversationHistoryWidget::addConversationRow(
    const Conversation::Entry &entry, const QString &key)
{
    QTableWidgetItem *dateItem = newItem(entry.dateTime.toString(QLatin1String(DateFormat)));
    QTableWidgetItem *userItem = newItem(userName(entry.from));
    if (const char *iconPath = userIconPath(entry.from)) {
        userItem->setIcon(icon(iconPath));
    }
    dateItem->setData(Qt::UserRole, key);
    userItem->setData(Qt::UserRole, key);
    addRow(m_conversationsTable, {dateItem, userItem}, !m_fillingInBulk);
}

void ConversationHistoryWidget::addMessagesRow(const Conversation::Entry &entry)
{
    addRow(m_messagesTable, messageItems(entry), !m_fillingInBulk);
}

QList<QTableWidgetItem *> ConversationHistoryWidget::messageItems(const Conversation::Entry &entry)
{
    QTableWidgetItem *statusItem = entry.match ? newItem(tr("Ok")) : newItem(tr("Fail!"));
    statusItem->setIcon(icon(entry.match ? MatchIconPath : NoMatchIconPath));
    return {newItem(entry.dateTime.toString(QLatin1String(TimeFormat))), newItem(entry.msg),
        newItem(entry.response), statusItem};
}

void ConversationHistoryWidget::showMessages(const EntryList &entries)
{
    for (const Conversation::Entry &entry : entries) {
        addRow(m_messagesTable, messageItems(entry), false);
    }
    sortBySortIndicator(m_messagesTable);
}

const QIcon &ConversationHistoryWidget::icon(const char *path)
{
    auto it = m_icons.find(path);
    if (it == m_icons.end()) {
        it = m_icons.insert(path, QIcon(QString::fromLatin1(path)));
    }
    return it.value();
}

void ConversationHistoryWidget::clearMessages()
{
    m_messagesTable->clearContents();
    m_messagesTable->setRowCount(0);
}
