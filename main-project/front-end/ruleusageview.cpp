/*
 * Fills a table from a walk over the rule tree joined by rule id with the usage figures, then adds
 * up to two summary rows for answers that belong to no rule in the tree. Every cell carries the id
 * of its rule, so selection and activation can be traced back to a rule even after the user has
 * sorted the table. Id 0 marks the summary rows, which emit no signal. The checkbox only hides
 * rows; the data stays in the table until the next call that sets the usage.
 */
#include "front-end/ruleusageview.h"

#include "back-end/rule/rule.h"
#include "back-end/rule/ruletraversal.h"
#include "front-end/ruletreemodel.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

namespace Qiv {
namespace FE {

namespace {

// Where a row keeps the id of its rule; the rows that stand for no rule of the tree keep 0.
const int RuleIdRole = Qt::UserRole;

// A zero id also sets the text in italics, which tells the summary rows from those of real rules.
QTableWidgetItem *textItem(const QString &text, quint32 ruleId)
{
    auto *item = new QTableWidgetItem(text);
    item->setData(RuleIdRole, ruleId);
    if (ruleId == 0) {
        QFont font = item->font();
        font.setItalic(true);
        item->setFont(font);
    }
    return item;
}

/// A value the table sorts by itself (a number, a date-time) rather than by its text.
QTableWidgetItem *valueItem(const QVariant &value, quint32 ruleId)
{
    auto *item = textItem(QString(), ruleId);
    // Storing the value itself keeps its type for sorting: as numbers 9 comes before 10, whereas
    // as texts "10" would come before "9".
    item->setData(Qt::DisplayRole, value);
    return item;
}

} // namespace

RuleUsageView::RuleUsageView(QWidget *parent)
    : QWidget(parent)
    , m_summary(new QLabel(this))
    , m_neverAnsweredOnly(new QCheckBox(tr("Only the rules that never answered"), this))
    , m_table(new QTableWidget(0, ColumnCount, this))
{
    setObjectName(QStringLiteral("ruleUsageView"));
    m_summary->setObjectName(QStringLiteral("ruleUsageSummary"));
    m_summary->setWordWrap(true);
    m_neverAnsweredOnly->setObjectName(QStringLiteral("neverAnsweredOnly"));
    m_table->setObjectName(QStringLiteral("ruleUsageTable"));
    m_table->setHorizontalHeaderLabels(
        {tr("Rule"), tr("Category"), tr("Answers"), tr("Last answered")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(RuleColumn, QHeaderView::Stretch);
    m_table->setSortingEnabled(true);
    // The rules that never answered come first.
    m_table->sortByColumn(AnswersColumn, Qt::AscendingOrder);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_neverAnsweredOnly);
    layout->addWidget(m_table);

    connect(m_neverAnsweredOnly, &QCheckBox::toggled, this, &RuleUsageView::applyFilter);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, [this] {
        const QList<QTableWidgetItem *> selected = m_table->selectedItems();
        // The selection may be empty, so the list is checked before its first item is used.
        if (!selected.isEmpty() && ruleIdOfRow(selected.first()->row()) != 0) {
            emit ruleSelected(ruleIdOfRow(selected.first()->row()));
        }
    });
    connect(m_table, &QTableWidget::itemActivated, this, [this](QTableWidgetItem *item) {
        if (ruleIdOfRow(item->row()) != 0) {
            emit ruleActivated(ruleIdOfRow(item->row()));
        }
    });
}

void RuleUsageView::setUsage(const BE::Rule *root, const BE::UsageFigures &figures)
{
    const QHash<quint32, BE::UsageFigures::RuleUse> &uses = figures.rules();
    // The user's sort column and order are read before the refill and applied again after it.
    const Qt::SortOrder order = m_table->horizontalHeader()->sortIndicatorOrder();
    const int sortColumn = m_table->horizontalHeader()->sortIndicatorSection();
    // With sorting on, setting a cell in the sort column could move the row at once, and the
    // remaining cells of addRow would land in another row.
    m_table->setSortingEnabled(false);
    m_table->clearContents();
    m_table->setRowCount(0);
    QSet<quint32> inTree;
    int neverAnswered = 0;
    BE::findInPreOrder(root, [&](const BE::Rule *rule) {
        // The root is no rule, though typed as one.
        if (rule != root && RuleTreeModel::isRuleItem(rule)) {
            // A rule without an entry in the figures gets a default use, so it still has its row.
            const BE::UsageFigures::RuleUse use = uses.value(rule->id());
            addRow(RuleTreeModel::labelOf(rule), RuleTreeModel::labelOf(rule->parent()), use,
                rule->id());
            inTree.insert(rule->id());
            neverAnswered += use.answers == 0 ? 1 : 0;
        }
        return false;
    });
    BE::UsageFigures::RuleUse deleted;
    // Whatever is left over is summed into one row. With uses {0: 2, 5: 3, 9: 4} and only rule 5
    // in the tree, the deleted rules get 4 answers; key 0 is skipped here because it has its own
    // row below.
    for (auto use = uses.cbegin(); use != uses.cend(); ++use) {
        if (use.key() != 0 && !inTree.contains(use.key())) {
            deleted.add(use->answers, use->lastDay, use->lastTime);
        }
    }
    if (deleted.answers > 0) {
        addRow(tr("Rules deleted since"), QString(), deleted, 0);
    }
    if (uses.value(0).answers > 0) {
        addRow(tr("Rule not recorded (earlier log)"), QString(), uses.value(0), 0);
    }
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(sortColumn, order);
    m_summary->setText(tr("%n rule(s) never answered in the period.", nullptr, neverAnswered));
    // Hiding goes by row number, so the filter is applied once the rows are in their sorted
    // places.
    applyFilter();
}

void RuleUsageView::addRow(const QString &rule, const QString &category,
    const BE::UsageFigures::RuleUse &use, quint32 ruleId)
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    m_table->setItem(row, RuleColumn, textItem(rule, ruleId));
    m_table->setItem(row, CategoryColumn, textItem(category, ruleId));
    m_table->setItem(row, AnswersColumn, valueItem(use.answers, ruleId));
    // Without an answer there is no time to show, so the cell gets an empty text.
    m_table->setItem(row, LastAnsweredColumn,
        use.answers > 0 ? valueItem(use.lastAnswered(), ruleId) : textItem(QString(), ruleId));
}

void RuleUsageView::applyFilter()
{
    for (int row = 0; row < m_table->rowCount(); ++row) {
        // Reads the count back from the cell, which addRow sets for every row. The summary rows
        // are added only with answers above 0, so the filter hides them too.
        const bool answered = m_table->item(row, AnswersColumn)->data(Qt::DisplayRole).toInt() > 0;
        m_table->setRowHidden(row, m_neverAnsweredOnly->isChecked() && answered);
    }
}

quint32 RuleUsageView::ruleIdOfRow(int row) const
{
    // A row whose rule cell is not set gives 0, which callers treat as no rule.
    const QTableWidgetItem *item = m_table->item(row, RuleColumn);
    return item ? item->data(RuleIdRole).toUInt() : 0;
}

} // namespace FE
} // namespace Qiv
