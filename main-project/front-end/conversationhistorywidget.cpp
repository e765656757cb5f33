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

const QIcon &cachedIcon(const char *path)
{
    // One shared QIcon per picture: tens of thousands of cells show the same few icons.
    static QHash<const char *, QIcon> icons;
    auto it = icons.find(path);
    if (it == icons.end()) {
        it = icons.insert(path, QIcon(QString::fromLatin1(path)));
    }
    return it.value();
}

QString userName(const QString &from)
{
    const int at = from.indexOf(QLatin1Char('@'));
    return at < 0 ? from : from.left(at);
}

const QIcon *userIcon(const QString &from)
{
    // The connectors' domains may be changed at run time, so they are read on each call.
    if (from.contains(QLatin1Char('@') + Qiv::CA::GTalkChatbot::domain())) {
        return &cachedIcon(GmailIconPath);
    }
    if (from.contains(QLatin1Char('@') + Qiv::CA::FbChatbot::domain())) {
        return &cachedIcon(FacebookIconPath);
    }
    return nullptr;
}

QTableWidgetItem *newItem(const QString &text)
{
    return new QTableWidgetItem(text);
}

/// Fills one row. The cell of the sort column goes in last: with sorting on, setting that
/// cell moves the row to its sorted place, and the row must be complete by then.
void setRowItems(QTableWidget *table, int row, const QList<QTableWidgetItem *> &items)
{
    const int sortColumn
        = table->isSortingEnabled() ? table->horizontalHeader()->sortIndicatorSection() : -1;
    for (int column = 0; column < items.size(); ++column) {
        if (column != sortColumn) {
            table->setItem(row, column, items.at(column));
        }
    }
    if (sortColumn >= 0 && sortColumn < items.size()) {
        table->setItem(row, sortColumn, items.at(sortColumn));
    }
}

/// Appends a row; the table then moves it to its sorted place as a whole.
void appendRow(QTableWidget *table, const QList<QTableWidgetItem *> &items)
{
    const int row = table->rowCount();
    table->insertRow(row);
    setRowItems(table, row, items);
}

} // namespace

ConversationHistoryWidget::ConversationHistoryWidget(QWidget *parent)
    : QSplitter(Qt::Horizontal, parent)
    , m_conversationsTable(new QTableWidget(0, 2, this))
    , m_messagesTable(new QTableWidget(0, 4, this))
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
    // Rows are appended unsorted and the tables sorted once at the end: inserting each
    // row at its sorted place would cost time in proportion to the rows already there.
    m_conversationsTable->setSortingEnabled(false);
    m_messagesTable->setSortingEnabled(false);
    for (const Conversation::Entry &entry : conversation.entries()) {
        addConversationEntry(entry);
    }
    m_conversationsTable->setSortingEnabled(true);
    m_messagesTable->setSortingEnabled(true);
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
    table->setSortingEnabled(true);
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
    if (const QIcon *icon = userIcon(entry.from)) {
        userItem->setIcon(*icon);
    }
    dateItem->setData(Qt::UserRole, key);
    userItem->setData(Qt::UserRole, key);
    appendRow(m_conversationsTable, {dateItem, userItem});
}

void ConversationHistoryWidget::addMessagesRow(const Conversation::Entry &entry)
{
    appendRow(m_messagesTable, messageItems(entry));
}

QList<QTableWidgetItem *> ConversationHistoryWidget::messageItems(
    const Conversation::Entry &entry) const
{
    QTableWidgetItem *statusItem = entry.match ? newItem(tr("Ok")) : newItem(tr("Fail!"));
    statusItem->setIcon(cachedIcon(entry.match ? MatchIconPath : NoMatchIconPath));
    return {newItem(entry.dateTime.toString(QLatin1String(TimeFormat))), newItem(entry.msg),
        newItem(entry.response), statusItem};
}

void ConversationHistoryWidget::showMessages(const EntryList &entries)
{
    const bool sorting = m_messagesTable->isSortingEnabled();
    m_messagesTable->setSortingEnabled(false);
    m_messagesTable->setRowCount(entries.size());
    for (int row = 0; row < entries.size(); ++row) {
        setRowItems(m_messagesTable, row, messageItems(entries.at(row)));
    }
    m_messagesTable->setSortingEnabled(sorting);
}

void ConversationHistoryWidget::clearMessages()
{
    m_messagesTable->clearContents();
    m_messagesTable->setRowCount(0);
}
