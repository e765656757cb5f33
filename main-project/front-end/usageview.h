#ifndef QIV_FE_USAGEVIEW_H
#define QIV_FE_USAGEVIEW_H

#include "back-end/usagefigures.h"

#include <QWidget>

class QTableWidget;
class QLabel;

namespace QtCharts {
class QChartView;
}

namespace Qiv {
namespace FE {

/// How the messages of a period were answered, day by day: the share of the rules, the
/// knowledge set and the evasive replies as a chart and as numbers.
class UsageView : public QWidget
{
    Q_OBJECT

public:
    explicit UsageView(QWidget *parent = nullptr);

    void setFigures(const BE::UsageFigures &figures);

private:
    void showTable(const BE::UsageFigures &figures);
    void showChart(const BE::UsageFigures &figures);

    QLabel *m_summary;
    QtCharts::QChartView *m_chart;
    QTableWidget *m_table;
};

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_USAGEVIEW_H
