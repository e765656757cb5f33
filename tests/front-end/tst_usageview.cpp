/*
 * Checks that the usage table sorts its day column by date and not by the text shown. Three
 * entries on different days go through UsageFigures into a UsageView, whose table is then sorted
 * both ways and read back through its delegate, under two default locales.
 */
#include "back-end/conversation.h"
#include "back-end/usagefigures.h"
#include "front-end/usageview.h"

#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QtTest>

#include <algorithm>

using Qiv::BE::Conversation;
using Qiv::BE::UsageFigures;
using Qiv::FE::UsageView;

class TestUsageView : public QObject
{
    Q_OBJECT

private slots:
    void daysSortInCalendarOrder_data();
    void daysSortInCalendarOrder();
};

void TestUsageView::daysSortInCalendarOrder_data()
{
    QTest::addColumn<QString>("locale");
    // Day first: the texts "10/1/27" and "2/1/27" sort the other way round.
    QTest::newRow("C") << QStringLiteral("C");
    QTest::newRow("Spanish") << QStringLiteral("es_ES");
}

void TestUsageView::daysSortInCalendarOrder()
{
    QFETCH(QString, locale);
    const QLocale before;
    // Set before the view is built, so that its widgets pick up this locale; the previous default
    // is put back at the end.
    QLocale::setDefault(QLocale(locale));
    UsageFigures figures;
    // Listed newest first, which the backward loop below relies on to get calendar order. In
    // Spanish form, sorting as text gives 10/1/27, 2/1/27, 30/12/26, exactly the reverse of the
    // calendar.
    const QList<QDate> days {QDate(2027, 1, 10), QDate(2027, 1, 2), QDate(2026, 12, 30)};
    for (const QDate &day : days) {
        figures.add(Conversation::Entry(QDateTime(day, QTime(12, 0)), QStringLiteral("a@b"),
            QStringLiteral("bot@b"), QStringLiteral("hola"), QStringLiteral("hola"), true));
    }
    UsageView view;
    view.setFigures(figures);
    auto *table = view.findChild<QTableWidget *>(QStringLiteral("usageTable"));
    QVERIFY(table);

    // As the view draws it, in the locale's short form.
    const auto *delegate = qobject_cast<const QStyledItemDelegate *>(table->itemDelegate());
    QVERIFY(delegate);
    QStringList inOrder;
    for (int i = days.size() - 1; i >= 0; --i) {
        inOrder << table->locale().toString(days.at(i), QLocale::ShortFormat);
    }
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        table->sortByColumn(0, order);
        QStringList shown;
        for (int row = 0; row < table->rowCount(); ++row) {
            // The delegate turns the stored value into the drawn text, so an item may hold a date
            // instead of a string.
            shown << delegate->displayText(
                table->item(row, 0)->data(Qt::DisplayRole), table->locale());
        }
        QStringList expected = inOrder;
        if (order == Qt::DescendingOrder) {
            std::reverse(expected.begin(), expected.end());
        }
        QCOMPARE(shown, expected);
    }
    QLocale::setDefault(before);
}

QTEST_MAIN(TestUsageView)
#include "tst_usageview.moc"
