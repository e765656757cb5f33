#include "front-end/ruleproblemswidget.h"

#include <QApplication>
#include <QStyle>

namespace Qiv {
namespace FE {

namespace {

// Where an item keeps the position of its finding in m_findings.
const int FindingRole = Qt::UserRole + 1;

} // namespace

RuleProblemsWidget::RuleProblemsWidget(QWidget *parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("problemsList"));
    setWordWrap(true);
    connect(this, &QListWidget::itemClicked, this, &RuleProblemsWidget::reportFinding);
    connect(this, &QListWidget::itemActivated, this, &RuleProblemsWidget::reportFinding);
    setFindings({});
}

void RuleProblemsWidget::setFindings(const QList<BE::CoreApp::Finding> &findings)
{
    m_findings = findings;
    showProblems();
}

void RuleProblemsWidget::setTestFailures(const QList<BE::TestConversationRunner::Failure> &failures)
{
    m_failures = failures;
    showProblems();
}

void RuleProblemsWidget::showProblems()
{
    clear();
    const QIcon error = QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical);
    for (const BE::TestConversationRunner::Failure &failure : m_failures) {
        auto *item = new QListWidgetItem(error, failure.message(), this);
        item->setToolTip(failure.message());
    }
    if (problemCount() == 0) {
        auto *none = new QListWidgetItem(tr("No problems found in the rules."), this);
        none->setFlags(Qt::NoItemFlags);
        return;
    }
    const QIcon warning = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    for (int i = 0; i < m_findings.size(); ++i) {
        auto *item = new QListWidgetItem(warning, m_findings.at(i).message, this);
        item->setToolTip(m_findings.at(i).message);
        item->setData(FindingRole, i);
    }
}

void RuleProblemsWidget::reportFinding(QListWidgetItem *item)
{
    bool ok = false;
    const int position = item ? item->data(FindingRole).toInt(&ok) : -1;
    if (ok && position >= 0 && position < m_findings.size()) {
        emit findingActivated(m_findings.at(position));
    }
}

} // namespace FE
} // namespace Qiv
