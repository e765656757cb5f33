#ifndef CONVERSATIONHISTORYWIDGET_H
#define CONVERSATIONHISTORYWIDGET_H

#include "back-end/conversation.h"
#include "back-end/conversationlogscanner.h"
#include "front-end/iconcache.h"

#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QSplitter>
#include <QStringList>

#include <memory>

class QComboBox;
class QDateEdit;
class QLineEdit;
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
    ~ConversationHistoryWidget() override;

    /// Empties both tables and forgets every stored entry.
    void clear();
    /// Replaces the whole history by the entries of the conversation, in order.
    void setConversation(const Qiv::BE::Conversation &conversation);
    /// Adds one exchange: a new conversation row when its key is new, and a messages row
    /// when its conversation is the one shown.
    void addConversationEntry(const Qiv::BE::Conversation::Entry &entry);
    /// Replaces the history by the conversations of the log file `fileName`, read on
    /// a thread of their own so that the window need not wait; a conversation's
    /// exchanges are read from the file when it is shown. Entries added meanwhile come
    /// after the log's, as they are newer.
    void loadLog(const QString &fileName);
    /// Whether loadLog() has read the whole log (true when no log is being read).
    bool isLogLoaded() const;

    /// The splitter's position and both tables' column widths and sort order, as one blob
    /// for the settings.
    QByteArray saveLayout() const;
    /// Takes back a blob of saveLayout(); false, changing what it could not read, for
    /// anything else.
    bool restoreLayout(const QByteArray &layout);

    /// The fields that narrow the history down (text, correspondent, channel, what answered,
    /// dates) and the CSV export, for the window to place; without a parent until it does.
    QWidget *filterBar() const;
    /// Writes every exchange the filters let through, of every conversation they show, to
    /// `path` as CSV; false, with `error` set, when that fails.
    bool exportShown(const QString &path, QString *error) const;

    /// `text` with each emoji written as its code ("[U+1F600]"), for a system without an
    /// emoji font, where they would show as empty boxes.
    static QString withEmojiAsText(const QString &text);

signals:
    /// Every conversation of the log given to loadLog() is shown.
    void logLoaded();
    /// The user asked, from an exchange's details, that `correspondent` be answered no more.
    void blockRequested(const QString &correspondent);

private slots:
    void currentRowChanged(const QModelIndex &current, const QModelIndex &previous);
    /// Opens a window with the whole exchange of a messages row.
    void showEntryDetails(int row);
    /// Hides the rows the filters leave out; no row is made or removed.
    void applyFilter();
    void exportWithDialog();

private:
    using EntryList = QList<Qiv::BE::Conversation::Entry>;
    /// One conversation: where its logged exchanges lie in the log, then the exchanges
    /// added since.
    struct StoredConversation
    {
        QVector<Qiv::BE::LogLine> logLines;
        EntryList entries;
        QString from;
        QDate date;
    };
    /// Which exchanges the filter bar lets through.
    struct Filter
    {
        enum class Channel { Any, Xmpp, Web };
        enum class Answer { Any, Rule, KnowledgeSet, Evasive };
        QString text;
        QString correspondent;
        Channel channel = Channel::Any;
        Answer answer = Answer::Any;
        /// Null for no bound.
        QDate from;
        QDate to;

        bool acceptsConversation(const QString &from, const QDate &date) const;
        bool acceptsEntry(const Qiv::BE::Conversation::Entry &entry) const;
    };

    void setUpFilterBar();
    Filter currentFilter() const;
    bool isConversationRowShown(int row) const;
    static QString conversationKey(const Qiv::BE::Conversation::Entry &entry);
    /// What answered: a rule, the knowledge set, or an evasive reply.
    static QString answerLabel(const Qiv::BE::Conversation::Entry &entry);
    static void fitColumns(QTableWidget *table);
    static bool isEmoji(uint codePoint);
    /// `firstColumnFormat` is that of the date or time the first column shows.
    void setUpTable(QTableWidget *table, const QStringList &headers, const char *firstColumnFormat);
    void addConversationRow(const Qiv::BE::Conversation::Entry &entry, const QString &key);
    void addMessagesRow(const Qiv::BE::Conversation::Entry &entry);
    QList<QTableWidgetItem *> messageItems(const Qiv::BE::Conversation::Entry &entry);
    void showMessages(const StoredConversation &conversation);
    void showConversation(const QString &key);
    void clearMessages();
    void stopLoadingLog();
    void addLoggedConversations(const Qiv::BE::LoggedConversations &conversations);

    QTableWidget *m_conversationsTable;
    QTableWidget *m_messagesTable;
    QHash<QString, StoredConversation> m_conversations;
    /// The key of the conversation whose exchanges messagesTable shows; empty for none.
    QString m_shownKey;
    /// Tens of thousands of cells show the same few icons.
    Qiv::FE::IconCache m_icons;
    QString m_logFileName;
    std::unique_ptr<Qiv::BE::ConversationLogScanner> m_logScanner;
    /// Counts the readings of the log, so that a part of an abandoned one is dropped.
    int m_logReading = 0;
    /// Counts the rows made, in the order their exchanges happened.
    qint64 m_sequence = 0;
    /// Owned by the layout that takes it, else deleted with this widget.
    QPointer<QWidget> m_filterBar;
    QLineEdit *m_textFilter = nullptr;
    QLineEdit *m_correspondentFilter = nullptr;
    QComboBox *m_channelFilter = nullptr;
    QComboBox *m_answerFilter = nullptr;
    QDateEdit *m_fromFilter = nullptr;
    QDateEdit *m_toFilter = nullptr;
    Filter m_filter;
};

#endif // CONVERSATIONHISTORYWIDGET_H
