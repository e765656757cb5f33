#include "front-end/conversationhistorywidget.h"

#include "chat-adapters/servicechatbot.h"

#include "back-end/conversationcsv.h"

#include "front-end/announcement.h"
#include "front-end/conversationentrydialog.h"

#include <QComboBox>
#include <QDataStream>
#include <QDateEdit>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>

using Qiv::BE::Conversation;

namespace {

// Asks for the emoji form of the character before it; nothing to show on its own.
const uint EmojiPresentationSelector = 0xFE0F;
const char *const DateFormat = "dd/MM/yy";
const char *const TimeFormat = "hh:mm:ss";
const char *const GmailIconPath = ":/icons/gmail_24x24.png";
const char *const FacebookIconPath = ":/icons/facebook_24x24.png";
const char *const MatchIconPath = ":/icons/match_16x16.png";
const char *const NoMatchIconPath = ":/icons/no_match_16x16.png";
const int FirstColumnWidth = 60;
const int ConversationsPaneSize = 50;
const int MessagesPaneSize = 150;
// Between a cell's border, its icon and its text.
const int TextMargin = 4;
// The date fields show "any" at their lowest date, which is no bound.
const QDate NoDateBound(2000, 1, 1);
// What a web visitor's address starts with; every other correspondent came over XMPP.
const QLatin1String WebVisitorPrefix("web:");

/// The icon path of the chat service a sender belongs to, or null for none.
const char *userIconPath(const QString &from)
{
    // The connectors' domains may be changed at run time, so they are read on each call.
    if (from.contains(QLatin1Char('@') + Qiv::CA::GTalkChatbot::service().domain)) {
        return GmailIconPath;
    }
    if (from.contains(QLatin1Char('@') + Qiv::CA::FbChatbot::service().domain)) {
        return FacebookIconPath;
    }
    return nullptr;
}

QTableWidgetItem *newItem(const QString &text)
{
    return new QTableWidgetItem(text);
}

/// A cell shown as text and sorted by a value of its own: dates and times in the order
/// of the calendar, not of their digits. The log keeps whole seconds, so cells of one
/// second are told apart by the order in which they happened (`sequence`).
class SortedByValueItem : public QTableWidgetItem
{
public:
    SortedByValueItem(const QString &text, qint64 sortValue, qint64 sequence)
        : QTableWidgetItem(text)
    {
        setData(SortValueRole, sortValue);
        setData(SequenceRole, sequence);
    }

    bool operator<(const QTableWidgetItem &other) const override
    {
        const QVariant otherValue = other.data(SortValueRole);
        if (!otherValue.isValid()) {
            return QTableWidgetItem::operator<(other);
        }
        const qint64 value = data(SortValueRole).toLongLong();
        if (value != otherValue.toLongLong()) {
            return value < otherValue.toLongLong();
        }
        return data(SequenceRole).toLongLong() < other.data(SequenceRole).toLongLong();
    }

    static const int SortValueRole = Qt::UserRole + 1;
    static const int SequenceRole = Qt::UserRole + 2;
};

bool hasEmojiFont()
{
    // Asked once: the fonts do not change while the program runs.
    static const bool found = [] {
        const QStringList families = QFontDatabase().families();
        return std::any_of(families.cbegin(), families.cend(), [](const QString &family) {
            return family.contains(QLatin1String("Emoji"), Qt::CaseInsensitive);
        });
    }();
    return found;
}

/// Shown whole in its tooltip, however narrow the column, its emoji as text where no
/// font draws them.
QTableWidgetItem *newTextItem(const QString &text)
{
    const QString shown = hasEmojiFont() ? text : ConversationHistoryWidget::withEmojiAsText(text);
    QTableWidgetItem *item = newItem(shown);
    item->setToolTip(shown);
    return item;
}

/// The layout blob's first field, so that a blob of another shape is refused.
const qint32 LayoutVersion = 1;

/// The column and order a table is sorted by. A column of -1 means the table is not kept
/// sorted: new rows go at the end.
struct SortKey
{
    int column;
    Qt::SortOrder order;
};

/// The row at which an item belongs in a table sorted by `key`: after every item that does
/// not sort after it, as a stable sort of the table would place it.
int sortedRow(const QTableWidget *table, const QTableWidgetItem &item, const SortKey &key)
{
    const bool ascending = key.order == Qt::AscendingOrder;
    int low = 0;
    int high = table->rowCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const QTableWidgetItem *other = table->item(middle, key.column);
        const bool itemFirst = !other || (ascending ? item < *other : *other < item);
        if (itemFirst) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}

/// The table's own sorting moves a row as soon as its sort-column cell is set, before its
/// other cells are in, and scans the whole column to do so. While rows are added, the sort
/// indicator is therefore taken off the columns, quietly so that nothing re-sorts, and the
/// rows are placed by addRow instead. Returns the key to restore.
SortKey pauseSorting(QTableWidget *table)
{
    QHeaderView *header = table->horizontalHeader();
    const SortKey key {header->sortIndicatorSection(), header->sortIndicatorOrder()};
    const QSignalBlocker blocker(header);
    header->setSortIndicator(-1, key.order);
    return key;
}

void resumeSorting(QTableWidget *table, const SortKey &key)
{
    QHeaderView *header = table->horizontalHeader();
    const QSignalBlocker blocker(header);
    header->setSortIndicator(key.column, key.order);
}

/// Resumes sorting for rows that were appended unsorted, sorting the table once.
void resumeSortingAndSort(QTableWidget *table, const SortKey &key)
{
    resumeSorting(table, key);
    if (key.column >= 0 && key.column < table->columnCount()) {
        table->sortItems(key.column, key.order);
    }
}

/// Adds a complete row at its sorted place, or at the end while sorting is paused, and
/// returns where it went.
int addRow(QTableWidget *table, const QList<QTableWidgetItem *> &items)
{
    const SortKey key = pauseSorting(table);
    const bool placeSorted = key.column >= 0 && key.column < items.size();
    const int row = placeSorted ? sortedRow(table, *items.at(key.column), key) : table->rowCount();
    table->insertRow(row);
    for (int i = 0; i < items.size(); ++i) {
        table->setItem(row, i, items.at(i));
    }
    resumeSorting(table, key);
    return row;
}

/// Hides the rows for which `isHidden` holds and shows the others. Each row hidden or
/// shown re-lays the table out: rows whose state stays are left alone, and the view
/// repaints once at the end.
template<typename Predicate> void hideRows(QTableWidget *table, Predicate isHidden)
{
    table->setUpdatesEnabled(false);
    for (int row = 0; row < table->rowCount(); ++row) {
        const bool hidden = isHidden(row);
        if (hidden != table->isRowHidden(row)) {
            table->setRowHidden(row, hidden);
        }
    }
    table->setUpdatesEnabled(true);
}

QDate dateBound(const QDateEdit *edit)
{
    return edit->date() == NoDateBound ? QDate() : edit->date();
}

} // namespace

ConversationHistoryWidget::ConversationHistoryWidget(QWidget *parent)
    : QSplitter(Qt::Horizontal, parent)
    , m_conversationsTable(new QTableWidget(0, 2, this))
    , m_messagesTable(new QTableWidget(0, 4, this))
{
    setUpTable(m_conversationsTable, {tr("Date"), tr("Username")}, DateFormat);
    setUpTable(
        m_messagesTable, {tr("Time"), tr("Message"), tr("Response"), tr("Status")}, TimeFormat);
    setSizes({ConversationsPaneSize, MessagesPaneSize});
    setUpFilterBar();

    connect(m_conversationsTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &ConversationHistoryWidget::currentRowChanged);
    connect(m_messagesTable, &QTableWidget::cellDoubleClicked, this,
        &ConversationHistoryWidget::showEntryDetails);
}

ConversationHistoryWidget::ConversationHistoryWidget(
    const Conversation &conversation, QWidget *parent)
    : ConversationHistoryWidget(parent)
{
    setConversation(conversation);
}

ConversationHistoryWidget::~ConversationHistoryWidget()
{
    if (m_filterBar && !m_filterBar->parent()) {
        delete m_filterBar;
    }
}

void ConversationHistoryWidget::setUpFilterBar()
{
    // Not a child: a splitter takes every child widget in as a pane.
    m_filterBar = new QWidget;
    m_textFilter = new QLineEdit(m_filterBar);
    m_textFilter->setObjectName(QStringLiteral("textFilter"));
    m_textFilter->setPlaceholderText(tr("Text of the message or the answer"));
    m_textFilter->setClearButtonEnabled(true);
    m_correspondentFilter = new QLineEdit(m_filterBar);
    m_correspondentFilter->setObjectName(QStringLiteral("correspondentFilter"));
    m_correspondentFilter->setPlaceholderText(tr("Address or web visitor"));
    m_correspondentFilter->setClearButtonEnabled(true);
    m_channelFilter = new QComboBox(m_filterBar);
    m_channelFilter->setObjectName(QStringLiteral("channelFilter"));
    m_channelFilter->addItem(tr("Every channel"), int(Filter::Channel::Any));
    m_channelFilter->addItem(tr("XMPP accounts"), int(Filter::Channel::Xmpp));
    m_channelFilter->addItem(tr("Web visitors"), int(Filter::Channel::Web));
    m_answerFilter = new QComboBox(m_filterBar);
    m_answerFilter->setObjectName(QStringLiteral("answerFilter"));
    m_answerFilter->addItem(tr("Any answer"), int(Filter::Answer::Any));
    m_answerFilter->addItem(tr("Rule"), int(Filter::Answer::Rule));
    m_answerFilter->addItem(tr("Knowledge set"), int(Filter::Answer::KnowledgeSet));
    m_answerFilter->addItem(tr("Evasive reply"), int(Filter::Answer::Evasive));
    auto *exportButton = new QPushButton(tr("Export as CSV..."), m_filterBar);
    exportButton->setObjectName(QStringLiteral("exportCsvButton"));

    auto *layout = new QFormLayout(m_filterBar);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *firstLine = new QHBoxLayout;
    firstLine->addWidget(m_textFilter, 2);
    firstLine->addWidget(m_correspondentFilter, 1);
    layout->addRow(tr("Search:"), firstLine);
    auto *secondLine = new QHBoxLayout;
    secondLine->addWidget(m_channelFilter, 1);
    secondLine->addWidget(m_answerFilter, 1);
    layout->addRow(tr("Show:"), secondLine);
    auto *thirdLine = new QHBoxLayout;
    for (QDateEdit **edit : {&m_fromFilter, &m_toFilter}) {
        *edit = new QDateEdit(m_filterBar);
        (*edit)->setCalendarPopup(true);
        (*edit)->setMinimumDate(NoDateBound);
        (*edit)->setSpecialValueText(tr("any day"));
        (*edit)->setDate(NoDateBound);
        (*edit)->setDisplayFormat(QLatin1String(DateFormat));
        connect(*edit, &QDateEdit::dateChanged, this, &ConversationHistoryWidget::applyFilter);
    }
    m_fromFilter->setObjectName(QStringLiteral("fromFilter"));
    m_toFilter->setObjectName(QStringLiteral("toFilter"));
    thirdLine->addWidget(m_fromFilter);
    thirdLine->addWidget(new QLabel(tr("to"), m_filterBar));
    thirdLine->addWidget(m_toFilter);
    thirdLine->addStretch();
    thirdLine->addWidget(exportButton);
    layout->addRow(tr("From:"), thirdLine);

    for (QLineEdit *edit : {m_textFilter, m_correspondentFilter}) {
        connect(edit, &QLineEdit::textChanged, this, &ConversationHistoryWidget::applyFilter);
    }
    for (QComboBox *box : {m_channelFilter, m_answerFilter}) {
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ConversationHistoryWidget::applyFilter);
    }
    connect(
        exportButton, &QPushButton::clicked, this, &ConversationHistoryWidget::exportWithDialog);
}

QWidget *ConversationHistoryWidget::filterBar() const
{
    return m_filterBar;
}

ConversationHistoryWidget::Filter ConversationHistoryWidget::currentFilter() const
{
    Filter filter;
    filter.text = m_textFilter->text().trimmed();
    filter.correspondent = m_correspondentFilter->text().trimmed();
    filter.channel = Filter::Channel(m_channelFilter->currentData().toInt());
    filter.answer = Filter::Answer(m_answerFilter->currentData().toInt());
    filter.from = dateBound(m_fromFilter);
    filter.to = dateBound(m_toFilter);
    return filter;
}

bool ConversationHistoryWidget::Filter::acceptsConversation(
    const QString &address, const QDate &date) const
{
    if (!correspondent.isEmpty() && !address.contains(correspondent, Qt::CaseInsensitive)) {
        return false;
    }
    if (channel != Channel::Any
        && address.startsWith(WebVisitorPrefix) != (channel == Channel::Web)) {
        return false;
    }
    return (from.isNull() || date >= from) && (to.isNull() || date <= to);
}

bool ConversationHistoryWidget::Filter::acceptsEntry(const Conversation::Entry &entry) const
{
    if (!acceptsConversation(entry.from, entry.dateTime.date())) {
        return false;
    }
    if (!text.isEmpty() && !entry.msg.contains(text, Qt::CaseInsensitive)
        && !entry.response.contains(text, Qt::CaseInsensitive)) {
        return false;
    }
    switch (answer) {
    case Answer::Any:
        return true;
    case Answer::Rule:
        return entry.match && !entry.byKnowledgeSet;
    case Answer::KnowledgeSet:
        return entry.byKnowledgeSet;
    case Answer::Evasive:
        return !entry.match;
    }
    return true;
}

bool ConversationHistoryWidget::isConversationRowShown(int row) const
{
    const QTableWidgetItem *cell = m_conversationsTable->item(row, 0);
    if (!cell) {
        return false;
    }
    const auto conversation = m_conversations.constFind(cell->data(Qt::UserRole).toString());
    return conversation != m_conversations.constEnd()
        && m_filter.acceptsConversation(conversation->from, conversation->date);
}

void ConversationHistoryWidget::applyFilter()
{
    m_filter = currentFilter();
    hideRows(m_conversationsTable, [this](int row) { return !isConversationRowShown(row); });
    hideRows(m_messagesTable, [this](int row) {
        const QTableWidgetItem *timeItem = m_messagesTable->item(row, 0);
        return !timeItem
            || !m_filter.acceptsEntry(timeItem->data(Qt::UserRole).value<Conversation::Entry>());
    });
}

bool ConversationHistoryWidget::exportShown(const QString &path, QString *error) const
{
    EntryList shown;
    for (int row = 0; row < m_conversationsTable->rowCount(); ++row) {
        if (m_conversationsTable->isRowHidden(row)) {
            continue;
        }
        const StoredConversation conversation = m_conversations.value(
            m_conversationsTable->item(row, 0)->data(Qt::UserRole).toString());
        const EntryList logged
            = Qiv::BE::ConversationLogScanner::readEntries(m_logFileName, conversation.logLines);
        for (const EntryList *entries : {&logged, &conversation.entries}) {
            for (const Conversation::Entry &entry : *entries) {
                if (m_filter.acceptsEntry(entry)) {
                    shown.append(entry);
                }
            }
        }
    }
    // The tables' order is the reader's choice of the moment; a spreadsheet gets the
    // order in which the exchanges happened.
    std::stable_sort(
        shown.begin(), shown.end(), [](const Conversation::Entry &a, const Conversation::Entry &b) {
            return a.dateTime < b.dateTime;
        });
    return Qiv::BE::ConversationCsv::write(path, shown, error);
}

void ConversationHistoryWidget::exportWithDialog()
{
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Export as CSV"), tr("conversations.csv"), tr("CSV files (*.csv);;All files (*)"));
    if (path.isEmpty()) {
        return;
    }
    QString error;
    if (!exportShown(path, &error)) {
        QMessageBox::warning(this, tr("Export as CSV"),
            tr("The conversations could not be written to %1: %2").arg(path, error));
    }
}

void ConversationHistoryWidget::clear()
{
    stopLoadingLog();
    m_conversationsTable->clearContents();
    m_conversationsTable->setRowCount(0);
    clearMessages();
    m_conversations.clear();
    m_shownKey.clear();
}

void ConversationHistoryWidget::loadLog(const QString &fileName)
{
    clear();
    m_logFileName = fileName;
    m_logScanner = std::make_unique<Qiv::BE::ConversationLogScanner>();
    // Parts already on their way when the history is cleared or loaded again still
    // arrive; they are told apart by the reading they belong to.
    const int reading = ++m_logReading;
    connect(m_logScanner.get(), &Qiv::BE::ConversationLogScanner::conversationsFound, this,
        [this, reading](const Qiv::BE::LoggedConversations &conversations) {
            if (reading == m_logReading) {
                addLoggedConversations(conversations);
            }
        });
    connect(m_logScanner.get(), &Qiv::BE::ConversationLogScanner::finished, this,
        &ConversationHistoryWidget::logLoaded);
    m_logScanner->start(fileName);
}

bool ConversationHistoryWidget::isLogLoaded() const
{
    return !m_logScanner || m_logScanner->isFinished();
}

void ConversationHistoryWidget::stopLoadingLog()
{
    m_logScanner.reset();
    ++m_logReading;
}

void ConversationHistoryWidget::addLoggedConversations(
    const Qiv::BE::LoggedConversations &conversations)
{
    bool shownChanged = false;
    const SortKey sortKey = pauseSorting(m_conversationsTable);
    for (const Qiv::BE::LoggedConversation &logged : conversations) {
        const QString key = conversationKey(logged.first);
        auto conversation = m_conversations.find(key);
        if (conversation == m_conversations.end()) {
            conversation = m_conversations.insert(key, StoredConversation());
            addConversationRow(logged.first, key);
        }
        conversation->logLines += logged.lines;
        shownChanged = shownChanged || key == m_shownKey;
    }
    resumeSortingAndSort(m_conversationsTable, sortKey);
    if (!m_conversationsTable->currentIndex().isValid() && m_conversationsTable->rowCount() > 0) {
        m_conversationsTable->selectRow(0);
    } else if (shownChanged) {
        showConversation(m_shownKey);
    }
}

void ConversationHistoryWidget::setConversation(const Conversation &conversation)
{
    clear();
    // Rows are appended unsorted and each table is sorted once at the end.
    const SortKey conversationsKey = pauseSorting(m_conversationsTable);
    const SortKey messagesKey = pauseSorting(m_messagesTable);
    for (const Conversation::Entry &entry : conversation.entries()) {
        addConversationEntry(entry);
    }
    resumeSortingAndSort(m_conversationsTable, conversationsKey);
    resumeSortingAndSort(m_messagesTable, messagesKey);
}

void ConversationHistoryWidget::addConversationEntry(const Conversation::Entry &entry)
{
    const QString key = conversationKey(entry);
    auto conversation = m_conversations.find(key);
    if (conversation == m_conversations.end()) {
        conversation = m_conversations.insert(key, StoredConversation());
        addConversationRow(entry, key);
        if (m_conversationsTable->rowCount() == 1) {
            m_conversationsTable->selectRow(0);
        }
    }
    conversation->entries.append(entry);
    if (m_conversationsTable->rowCount() == 1 || key == m_shownKey) {
        addMessagesRow(entry);
    }
    Qiv::FE::announce(this,
        tr("%1 wrote: %2. The chatbot answered: %3").arg(entry.from, entry.msg, entry.response));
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
    showMessages(m_conversations.value(m_shownKey));
}

void ConversationHistoryWidget::showConversation(const QString &key)
{
    clearMessages();
    showMessages(m_conversations.value(key));
}

QByteArray ConversationHistoryWidget::saveLayout() const
{
    QByteArray layout;
    QDataStream out(&layout, QIODevice::WriteOnly);
    out << LayoutVersion << saveState() << m_conversationsTable->horizontalHeader()->saveState()
        << m_messagesTable->horizontalHeader()->saveState();
    return layout;
}

bool ConversationHistoryWidget::restoreLayout(const QByteArray &layout)
{
    QDataStream in(layout);
    qint32 version = 0;
    QByteArray splitterState;
    QByteArray conversationsState;
    QByteArray messagesState;
    in >> version >> splitterState >> conversationsState >> messagesState;
    if (in.status() != QDataStream::Ok || version != LayoutVersion) {
        return false;
    }
    // The headers bring their sort column back too; the rows follow it.
    const bool restored = restoreState(splitterState)
        && m_conversationsTable->horizontalHeader()->restoreState(conversationsState)
        && m_messagesTable->horizontalHeader()->restoreState(messagesState);
    fitColumns(m_conversationsTable);
    fitColumns(m_messagesTable);
    resumeSortingAndSort(m_conversationsTable, pauseSorting(m_conversationsTable));
    resumeSortingAndSort(m_messagesTable, pauseSorting(m_messagesTable));
    return restored;
}

void ConversationHistoryWidget::showEntryDetails(int row)
{
    const QTableWidgetItem *timeItem = m_messagesTable->item(row, 0);
    if (!timeItem) {
        return;
    }
    const QVariant entry = timeItem->data(Qt::UserRole);
    if (!entry.canConvert<Conversation::Entry>()) {
        return;
    }
    auto *dialog = new ConversationEntryDialog(entry.value<Conversation::Entry>(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &ConversationEntryDialog::blockRequested, this,
        &ConversationHistoryWidget::blockRequested);
    dialog->show();
}

QString ConversationHistoryWidget::conversationKey(const Conversation::Entry &entry)
{
    return entry.dateTime.toString(QLatin1String(DateFormat)) + entry.from;
}

void ConversationHistoryWidget::setUpTable(
    QTableWidget *table, const QStringList &headers, const char *firstColumnFormat)
{
    table->setHorizontalHeaderLabels(headers);
    table->setSortingEnabled(true);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setAlternatingRowColors(true);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    // A date or a time shows whole, with the margins the item view puts round a cell's
    // text and a digit to spare for the grid line; the digits all take the same width.
    const QDateTime anyStamp(QDate(2000, 12, 31), QTime(20, 0, 0));
    const int textMargin
        = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    const int stampWidth
        = table->fontMetrics().horizontalAdvance(
              anyStamp.toString(QLatin1String(firstColumnFormat)) + QLatin1Char('0'))
        + 2 * textMargin;
    table->setColumnWidth(0, qMax(FirstColumnWidth, stampWidth));
    fitColumns(table);
}

/// The texts take the room: the date or time, and the answer's kind, as wide as they
/// need, the rest shared among the texts. Also after a layout from the settings, whose
/// header state brings back the column modes it was saved with.
void ConversationHistoryWidget::fitColumns(QTableWidget *table)
{
    QHeaderView *header = table->horizontalHeader();
    const int last = table->columnCount() - 1;
    header->setStretchLastSection(last == 1);
    header->setSectionResizeMode(QHeaderView::Interactive);
    if (last < 2) {
        return;
    }
    for (int column = 1; column < last; ++column) {
        header->setSectionResizeMode(column, QHeaderView::Stretch);
    }
    // Measured from its few texts: sizing to the contents would measure every row of a
    // long log.
    int labelWidth = 0;
    for (const QString &label : {tr("Rule"), tr("Knowledge set"), tr("Evasive reply")}) {
        labelWidth = qMax(labelWidth, table->fontMetrics().horizontalAdvance(label));
    }
    const int iconWidth = table->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, table);
    table->setColumnWidth(last, labelWidth + iconWidth + 4 * TextMargin);
}

void ConversationHistoryWidget::addConversationRow(
    const Conversation::Entry &entry, const QString &key)
{
    QTableWidgetItem *dateItem
        = new SortedByValueItem(entry.dateTime.toString(QLatin1String(DateFormat)),
            entry.dateTime.date().toJulianDay(), m_sequence++);
    // The whole address: two people of one name on different servers are two people.
    QTableWidgetItem *userItem = newTextItem(entry.from);
    if (const char *iconPath = userIconPath(entry.from)) {
        userItem->setIcon(m_icons.icon(iconPath));
    }
    dateItem->setData(Qt::UserRole, key);
    userItem->setData(Qt::UserRole, key);
    StoredConversation &conversation = m_conversations[key];
    conversation.from = entry.from;
    conversation.date = entry.dateTime.date();
    const int row = addRow(m_conversationsTable, {dateItem, userItem});
    m_conversationsTable->setRowHidden(
        row, !m_filter.acceptsConversation(entry.from, conversation.date));
}

void ConversationHistoryWidget::addMessagesRow(const Conversation::Entry &entry)
{
    const int row = addRow(m_messagesTable, messageItems(entry));
    m_messagesTable->setRowHidden(row, !m_filter.acceptsEntry(entry));
}

QList<QTableWidgetItem *> ConversationHistoryWidget::messageItems(const Conversation::Entry &entry)
{
    QTableWidgetItem *timeItem
        = new SortedByValueItem(entry.dateTime.toString(QLatin1String(TimeFormat)),
            entry.dateTime.toMSecsSinceEpoch(), m_sequence++);
    // The whole exchange, for the details of a double-clicked row; its texts are shared.
    timeItem->setData(Qt::UserRole, QVariant::fromValue(entry));
    QTableWidgetItem *statusItem = newItem(answerLabel(entry));
    statusItem->setIcon(m_icons.icon(entry.match ? MatchIconPath : NoMatchIconPath));
    return {timeItem, newTextItem(entry.msg), newTextItem(entry.response), statusItem};
}

QString ConversationHistoryWidget::withEmojiAsText(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    const QVector<uint> codePoints = text.toUcs4();
    for (const uint codePoint : codePoints) {
        if (isEmoji(codePoint)) {
            shown += QStringLiteral("[U+%1]").arg(codePoint, 4, 16, QLatin1Char('0')).toUpper();
        } else if (codePoint != EmojiPresentationSelector) {
            shown += QString::fromUcs4(&codePoint, 1);
        }
    }
    return shown;
}

bool ConversationHistoryWidget::isEmoji(uint codePoint)
{
    // The pictographs, emoticons, transport and symbol blocks, and the dingbats and
    // miscellaneous symbols that are drawn as emoji.
    return (codePoint >= 0x1F300 && codePoint <= 0x1FAFF)
        || (codePoint >= 0x2600 && codePoint <= 0x27BF)
        || (codePoint >= 0x1F1E6 && codePoint <= 0x1F1FF);
}

QString ConversationHistoryWidget::answerLabel(const Conversation::Entry &entry)
{
    if (entry.byKnowledgeSet) {
        return tr("Knowledge set");
    }
    // No rule matched and the chatbot said one of its evasive replies, as it was told to:
    // nothing failed.
    return entry.match ? tr("Rule") : tr("Evasive reply");
}

void ConversationHistoryWidget::showMessages(const StoredConversation &conversation)
{
    const SortKey key = pauseSorting(m_messagesTable);
    const EntryList logged
        = Qiv::BE::ConversationLogScanner::readEntries(m_logFileName, conversation.logLines);
    for (const EntryList *entries : {&logged, &conversation.entries}) {
        for (const Conversation::Entry &entry : *entries) {
            addMessagesRow(entry);
        }
    }
    resumeSortingAndSort(m_messagesTable, key);
}

void ConversationHistoryWidget::clearMessages()
{
    m_messagesTable->clearContents();
    m_messagesTable->setRowCount(0);
}
