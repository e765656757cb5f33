#ifndef QIV_FE_RULEPROBLEMSWIDGET_H
#define QIV_FE_RULEPROBLEMSWIDGET_H

#include "back-end/coreapp.h"

#include <QList>
#include <QListWidget>

namespace Qiv {
namespace FE {

/// The problems found in the rules, one line each with the sentence that tells it;
/// clicking (or activating) a line reports its finding.
class RuleProblemsWidget : public QListWidget
{
    Q_OBJECT

public:
    explicit RuleProblemsWidget(QWidget *parent = nullptr);

    /// Shows `findings`, or a line saying there are none.
    void setFindings(const QList<BE::CoreApp::Finding> &findings);
    const QList<BE::CoreApp::Finding> &findings() const { return m_findings; }
    /// Shows `failures` of the test conversations as errors, before the findings.
    void setTestFailures(const QList<BE::TestConversationRunner::Failure> &failures);
    /// How many lines tell a problem: findings and failures.
    int problemCount() const { return m_findings.size() + m_failures.size(); }

signals:
    void findingActivated(const BE::CoreApp::Finding &finding);

private:
    void reportFinding(QListWidgetItem *item);
    void showProblems();

    QList<BE::CoreApp::Finding> m_findings;
    QList<BE::TestConversationRunner::Failure> m_failures;
};

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_RULEPROBLEMSWIDGET_H
