#ifndef QIV_FE_RULEPROBLEMSWIDGET_H
#define QIV_FE_RULEPROBLEMSWIDGET_H

#include "back-end/coreapp.h"

#include <QList>
#include <QListWidget>
#include <QSet>
#include <QString>

class QAction;

namespace Qiv {
namespace FE {

/// The problems found in the rules, errors first, one line each naming its rule and
/// telling the problem; clicking (or activating) a line reports its finding. A note
/// (something that may be intended) can be dismissed, and stays dismissed for that rule
/// base between runs until the user shows the dismissed notes again.
class RuleProblemsWidget : public QListWidget
{
    Q_OBJECT

public:
    /// How many dismissed notes are remembered at most; the oldest are forgotten first.
    static const int MaxDismissedNotes = 500;

    explicit RuleProblemsWidget(QWidget *parent = nullptr);

    /// Shows `findings` but the dismissed notes, or a line saying there are none.
    void setFindings(const QList<BE::CoreApp::Finding> &findings);
    /// The findings shown, in the order shown.
    const QList<BE::CoreApp::Finding> &findings() const { return m_findings; }
    /// Shows `failures` of the test conversations as errors, before the findings.
    void setTestFailures(const QList<BE::TestConversationRunner::Failure> &failures);

    /// Hides the note on the current line and remembers it as dismissed; nothing for an
    /// error.
    void dismissCurrentNote();
    /// Shows every dismissed note again.
    void showDismissedNotes();

signals:
    void findingActivated(const BE::CoreApp::Finding &finding);
    /// The findings shown changed: their number, or a note was dismissed or shown again.
    void findingsShown(int errors, int notes);

protected:
    bool event(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showFindings();
    void reportFinding(QListWidgetItem *item);
    const BE::CoreApp::Finding *findingOf(const QListWidgetItem *item) const;
    QString dismissalKey(const BE::CoreApp::Finding &finding) const;
    void loadDismissed();
    void saveDismissed() const;

    /// Every finding of the last check, errors first.
    QList<BE::CoreApp::Finding> m_allFindings;
    QList<BE::CoreApp::Finding> m_findings;
    QList<BE::TestConversationRunner::Failure> m_failures;
    /// The keys (dismissalKey) of the dismissed notes, oldest first.
    QStringList m_dismissed;
    QAction *m_dismissAction;
    QAction *m_showDismissedAction;
};

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_RULEPROBLEMSWIDGET_H
