#ifndef CONVERSATIONHISTORYWIDGET_H
#define CONVERSATIONHISTORYWIDGET_H

#include "back-end/conversation.h"
#include "front-end/iconcache.h"

#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QSplitter>
#include <QStringList>

class QTableWidget;
class QTableWidgetItem;

/// The chat history: conversations (one per correspondent and day) on the left, the
/// exchanges of the selected conversation on the right.
class ConversationHistoryWidget : public QSplitter
{
    Q_OBJECT

public:
    explicit ConversationHistoryWidget(QWidget *parent = nullptr);
    explicit ConversationHistoryWidget(
        const Qiv::BE::Conversation &conversation, QWidget *parent = nullptr);

    /// Empties both tables and forgets every stored entry.
    void clear();
    /// Replaces the whole history by the entries of the conversation, in order.
    void setConversation(const Qiv::BE::Conversation &conversation);
    /// Adds one exchange: a new conversation row when its key is new, and a messages row
    /// when its conversation is the one shown.
    void addConversationEntry(const Qiv::BE::Conversation::Entry &entry);

    /// The splitter's position and both tables' column widths and sort order, as one blob
    /// for the settings.
    QByteArray saveLayout() const;
    /// Takes back a blob of saveLayout(); false, changing what it could not read, for
    /// anything else.
    bool restoreLayout(const QByteArray &layout);

private slots:
    void currentRowChanged(const QModelIndex &current, const QModelIndex &previous);
    /// Opens a window with the whole exchange of a messages row.
    void showEntryDetails(int row);

private:
    using EntryList = QList<Qiv::BE::Conversation::Entry>;

    static QString conversationKey(const Qiv::BE::Conversation::Entry &entry);
    void setUpTable(QTableWidget *table, const QStringList &headers);
    void addConversationRow(const Qiv::BE::Conversation::Entry &entry, const QString &key);
    /// `position` is the entry's place in the list of its conversation.
    void addMessagesRow(const Qiv::BE::Conversation::Entry &entry, int position);
    QList<QTableWidgetItem *> messageItems(const Qiv::BE::Conversation::Entry &entry, int position);
    void showMessages(const EntryList &entries);
    void clearMessages();

    QTableWidget *m_conversationsTable;
    QTableWidget *m_messagesTable;
    QHash<QString, EntryList> m_entriesByConversation;
    /// The key of the conversation whose exchanges messagesTable shows; empty for none.
    QString m_shownKey;
    /// Tens of thousands of cells show the same few icons.
    Qiv::FE::IconCache m_icons;
};

#endif // CONVERSATIONHISTORYWIDGET_H
