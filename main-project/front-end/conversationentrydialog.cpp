/*
 * Lays out one history entry as a read-only form and lets the user ask for its sender to be
 * blocked. The values are copied from the entry into widgets in the constructor, so the entry is
 * not needed afterwards. Blocking is not done here: the button emits blockRequested() and leaves
 * the rest to whoever is connected.
 */
#include "front-end/conversationentrydialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString DateTimeFormat = QStringLiteral("dd/MM/yy hh:mm:ss");

QLabel *selectableLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // As plain text, markup in a sender's name shows as typed and is not rendered.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

QPlainTextEdit *readOnlyText(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *edit = new QPlainTextEdit(text, parent);
    edit->setObjectName(objectName);
    edit->setReadOnly(true);
    // Lets Tab move on to the next widget instead of being kept by the text.
    edit->setTabChangesFocus(true);
    return edit;
}

} // namespace

QString ConversationEntryDialog::answerText(const Qiv::BE::Conversation::Entry &entry)
{
    // The order decides: a blocked entry reads as blocked whatever its other fields say, and match
    // counts when neither of the two flags is set.
    if (entry.blocked) {
        return tr("Blocked, so not answered");
    }
    if (entry.byKnowledgeSet) {
        return tr("The knowledge set answered");
    }
    return entry.match ? tr("A rule answered")
                       : tr("No rule matched, so an evasive reply answered");
}

ConversationEntryDialog::ConversationEntryDialog(
    const Qiv::BE::Conversation::Entry &entry, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Exchange with %1").arg(entry.from));
    auto *form = new QFormLayout;
    // As the history's tables show it: the log keeps two digits of the year, and the
    // window is in Spanish whatever the system's language.
    QLabel *dateTime = selectableLabel(entry.dateTime.toString(DateTimeFormat), this);
    dateTime->setObjectName(QStringLiteral("dateTimeLabel"));
    form->addRow(tr("Date and time:"), dateTime);
    form->addRow(tr("From:"), selectableLabel(entry.from, this));
    form->addRow(tr("Message:"), readOnlyText(entry.msg, QStringLiteral("messageText"), this));
    form->addRow(
        tr("Response:"), readOnlyText(entry.response, QStringLiteral("responseText"), this));
    form->addRow(tr("Status:"), selectableLabel(answerText(entry), this));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    QPushButton *block = buttons->addButton(tr("Block"), QDialogButtonBox::ActionRole);
    block->setObjectName(QStringLiteral("blockButton"));
    block->setToolTip(tr("Do not answer %1 any more, on any channel").arg(entry.from));
    // The entry is a reference that may be gone by the time of the click, so the lambda takes its
    // own copy of the name. Disabling the button first limits the dialog to one request.
    const QString from = entry.from;
    connect(block, &QPushButton::clicked, this, [this, block, from] {
        block->setEnabled(false);
        emit blockRequested(from);
    });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}
