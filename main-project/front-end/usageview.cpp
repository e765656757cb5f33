/*
 * Shows how the messages of a period were answered, in three forms drawn from the same figures: a
 * sentence with the totals, a chart with the shares of each day and a table with the counts of
 * each day. setFigures() is the way in and renews all three, so it can be called again for every
 * new period. The view keeps no copy of the figures.
 */
#include "front-end/usageview.h"

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QPercentBarSeries>
#include <QtCharts/QValueAxis>

namespace Qiv {
namespace FE {

namespace {

// The header labels and the counts in showTable() follow this order. ColumnCount has to stay last,
// as its value is the number of columns.
enum Column { DayColumn, RulesColumn, KnowledgeColumn, EvasiveColumn, TotalColumn, ColumnCount };

// A percentage with one decimal, written as the default locale does: 1 of 3 gives 33.3 in English.
// Multiplying by 100.0 first makes the division a floating-point one; among integers 1 / 3 would
// be 0. A total of 0, as in a period without messages, gives "0" instead of a division by zero.
QString share(int part, int total)
{
    return total == 0 ? QStringLiteral("0") : QLocale().toString(100.0 * part / total, 'f', 1);
}

} // namespace

UsageView::UsageView(QWidget *parent)
    : QWidget(parent)
    , m_summary(new QLabel(this))
    , m_chart(new QtCharts::QChartView(this))
    , m_table(new QTableWidget(0, ColumnCount, this))
{
    setObjectName(QStringLiteral("usageView"));
    m_summary->setObjectName(QStringLiteral("usageSummary"));
    m_summary->setWordWrap(true);
    m_table->setObjectName(QStringLiteral("usageTable"));
    m_table->setHorizontalHeaderLabels({tr("Day"), tr("By the rules"), tr("By the knowledge set"),
        tr("Evasive replies"), tr("Messages")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->setSortingEnabled(true);
    m_chart->setObjectName(QStringLiteral("usageChart"));
    m_chart->setRenderHint(QPainter::Antialiasing);
    m_chart->setMinimumHeight(0);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_chart);
    splitter->addWidget(m_table);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(splitter);
}

void UsageView::setFigures(const BE::UsageFigures &figures)
{
    const BE::UsageFigures::Day total = figures.total();
    m_summary->setText(
        tr("%1 messages: %2% answered by the rules, %3% by the knowledge set, %4% "
           "by an evasive reply.")
            .arg(total.total())
            .arg(share(total.counts[BE::UsageFigures::ByRules], total.total()),
                share(total.counts[BE::UsageFigures::ByKnowledgeSet], total.total()),
                share(total.counts[BE::UsageFigures::ByEvasiveReplies], total.total())));
    showTable(figures);
    showChart(figures);
}

void UsageView::showTable(const BE::UsageFigures &figures)
{
    // With sorting on, a row could move as soon as its first cell is set, and the cells that
    // follow would land in another day's row.
    m_table->setSortingEnabled(false);
    m_table->setRowCount(figures.days().size());
    int row = 0;
    for (auto day = figures.days().cbegin(); day != figures.days().cend(); ++day, ++row) {
        // The day itself, not its text, so that the table sorts it by the calendar; the
        // view shows it in the locale's short form.
        auto *date = new QTableWidgetItem;
        date->setData(Qt::DisplayRole, day.key());
        m_table->setItem(row, DayColumn, date);
        // One count for each column from RulesColumn to TotalColumn, in that order, so that column
        // - RulesColumn is the index: the evasive replies are at 3 - 1 = 2.
        const int counts[] = {day->counts[BE::UsageFigures::ByRules],
            day->counts[BE::UsageFigures::ByKnowledgeSet],
            day->counts[BE::UsageFigures::ByEvasiveReplies], day->total()};
        for (int column = RulesColumn; column <= TotalColumn; ++column) {
            auto *item = new QTableWidgetItem;
            // Stored as a number, so that 9 sorts before 10; as text it would come after.
            item->setData(Qt::DisplayRole, counts[column - RulesColumn]);
            m_table->setItem(row, column, item);
        }
    }
    // Turning sorting on again also sorts the new rows at once, by the column and direction last
    // chosen.
    m_table->setSortingEnabled(true);
}

void UsageView::showChart(const BE::UsageFigures &figures)
{
    // Each set takes one value per day in the same order, so the values at one position make up
    // the bar of one day.
    auto *rules = new QtCharts::QBarSet(tr("By the rules"));
    auto *knowledge = new QtCharts::QBarSet(tr("By the knowledge set"));
    auto *evasive = new QtCharts::QBarSet(tr("Evasive replies"));
    QStringList days;
    for (auto day = figures.days().cbegin(); day != figures.days().cend(); ++day) {
        *rules << day->counts[BE::UsageFigures::ByRules];
        *knowledge << day->counts[BE::UsageFigures::ByKnowledgeSet];
        *evasive << day->counts[BE::UsageFigures::ByEvasiveReplies];
        days << QLocale().toString(day.key(), QStringLiteral("d MMM"));
    }
    // Each bar is scaled to its own day: counts of 6, 3 and 1 show as 60, 30 and 10 percent, as
    // would 60, 30 and 10. How busy a day was can be read in the table only.
    auto *series = new QtCharts::QPercentBarSeries;
    series->append({rules, knowledge, evasive});
    auto *chart = new QtCharts::QChart;
    chart->addSeries(series);
    auto *axisX = new QtCharts::QBarCategoryAxis;
    axisX->append(days);
    chart->addAxis(axisX, Qt::AlignBottom);
    // An axis can be attached only once both it and the series are in the chart, hence the order
    // of these calls.
    series->attachAxis(axisX);
    auto *axisY = new QtCharts::QValueAxis;
    axisY->setLabelFormat(QStringLiteral("%d%"));
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
    chart->legend()->setAlignment(Qt::AlignBottom);
    // The view owns its chart and deletes the one it showed.
    m_chart->setChart(chart);
}

} // namespace FE
} // namespace Qiv
