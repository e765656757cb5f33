// Blocking the sender of an exchange, and the dialog that lists and unblocks.

#include "back-end/blockedcorrespondents.h"
#include "back-end/coreapp.h"
#include "front-end/blockedcorrespondentsdialog.h"
#include "front-end/conversationentrydialog.h"

#include "support/temporaryworkingdirectory.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using Qiv::BE::BlockedCorrespondents;
using Qiv::BE::Conversation;
using Qiv::BE::CoreApp;

// Each slot builds a dialog of its own and finds its widgets by type or object name, without
// reaching into private members.
class TestBlockedCorrespondentsDialog : public QObject
{
    Q_OBJECT

private slots:
    void exchangeAsksToBlockItsSender();
    void removedCorrespondentIsUnblockedAndWritten();
};

void TestBlockedCorrespondentsDialog::exchangeAsksToBlockItsSender()
{
    // The constructor call does not cover the blocked mark, so it is set before the dialog is
    // built from the entry.
    Conversation::Entry exchange(QDateTime::currentDateTime(), QStringLiteral("web:7f3a"),
        QStringLiteral("Default"), QStringLiteral("hola"), QString(), false);
    exchange.blocked = true;
    ConversationEntryDialog dialog(exchange);
    QStringList texts;
    // The text is searched in all labels, whichever holds it; a failure prints every one of them.
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        texts << label->text();
    QVERIFY2(texts.contains(QStringLiteral("Blocked, so not answered")),
        qPrintable(texts.join(QLatin1String(" | "))));

    QSignalSpy requested(&dialog, &ConversationEntryDialog::blockRequested);
    auto *block = dialog.findChild<QPushButton *>(QStringLiteral("blockButton"));
    QVERIFY(block);
    block->click();
    // One click must give exactly one signal, with the sender as its first argument, and leave the
    // button disabled.
    QCOMPARE(requested.size(), 1);
    QCOMPARE(requested.first().first().toString(), QStringLiteral("web:7f3a"));
    QVERIFY(!block->isEnabled());
}

void TestBlockedCorrespondentsDialog::removedCorrespondentIsUnblockedAndWritten()
{
    // Declared before app, so it is also destroyed after it.
    Qiv::Test::TemporaryWorkingDirectory workDir;
    QVERIFY(workDir.isValid());
    CoreApp app;
    app.useBuiltInRules();
    QString error;
    for (const QString &name : {QStringLiteral("ana@example.org"), QStringLiteral("web:1")})
        QVERIFY2(app.setBlocked(name, true, &error), qPrintable(error));

    Qiv::FE::BlockedCorrespondentsDialog dialog(&app);
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("blockedList"));
    auto *remove = dialog.findChild<QPushButton *>(QStringLiteral("removeButton"));
    QVERIFY(list && remove);
    QCOMPARE(list->count(), 2);
    // Nothing is selected yet, so there is nothing to remove.
    QVERIFY(!remove->isEnabled());
    list->item(0)->setSelected(true);
    remove->click();

    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), QStringLiteral("web:1"));
    QCOMPARE(app.blocked().all(), QStringList({"web:1"}));
    // A fresh object shares no state with app, so what it holds afterwards came from reading the
    // stored list.
    BlockedCorrespondents kept;
    QVERIFY(kept.read(BlockedCorrespondents::beside(QString()), &error));
    QCOMPARE(kept.all(), QStringList({"web:1"}));
}

QTEST_MAIN(TestBlockedCorrespondentsDialog)
#include "tst_blockedcorrespondentsdialog.moc"
