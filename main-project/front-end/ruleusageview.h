#ifndef QIV_FE_RULEUSAGEVIEW_H
#define QIV_FE_RULEUSAGEVIEW_H

#include "back-end/usagefigures.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QTableWidget;

namespace Qiv {
namespace BE {
class Rule;
}

namespace FE {

/// How many messages each rule of the tree answered in a period, and when it last did,
/// as a sortable table that starts with the rules that never answered; the answers of
/// rules deleted since, and those of log lines that name no rule, are a row each.
class RuleUsageView : public QWidget
{
    Q_OBJECT

public:
    enum Column { RuleColumn, CategoryColumn, AnswersColumn, LastAnsweredColumn, ColumnCount };

    explicit RuleUsageView(QWidget *parent = nullptr);

    /// Shows the rules below `root` (may be null) with their answers in `figures`.
    void setUsage(const BE::Rule *root, const BE::UsageFigures &figures);

signals:
    /// The row of the rule with `ruleId` was selected.
    void ruleSelected(quint32 ruleId);
    /// The row of the rule with `ruleId` was activated (double-clicked, say).
    void ruleActivated(quint32 ruleId);

private:
    void addRow(const QString &rule, const QString &category, const BE::UsageFigures::RuleUse &use,
        quint32 ruleId);
    void applyFilter();
    quint32 ruleIdOfRow(int row) const;

    QLabel *m_summary;
    QCheckBox *m_neverAnsweredOnly;
    QTableWidget *m_table;
};

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_RULEUSAGEVIEW_H
