#ifndef CONVERSATIONENTRYDIALOG_H
#define CONVERSATIONENTRYDIALOG_H

#include "back-end/conversation.h"

#include <QDialog>

/// One exchange of the chat history shown whole: when, who, the message, the response
/// and what answered (a rule, the knowledge set or an evasive reply). The texts can be selected and copied, not changed.
class ConversationEntryDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ConversationEntryDialog(
        const Qiv::BE::Conversation::Entry &entry, QWidget *parent = nullptr);

signals:
    /// Block was clicked: the sender of the exchange is not to be answered any more.
    void blockRequested(const QString &correspondent);

private:
    static QString answerText(const Qiv::BE::Conversation::Entry &entry);
};

#endif // CONVERSATIONENTRYDIALOG_H
