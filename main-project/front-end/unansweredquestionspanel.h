#ifndef QIV_FE_UNANSWEREDQUESTIONSPANEL_H
#define QIV_FE_UNANSWEREDQUESTIONSPANEL_H

#include "back-end/loginsights.h"
#include "back-end/unansweredquestions.h"

#include <QList>
#include <QSet>
#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace Qiv {
namespace BE {
class CoreApp;
class Rule;
} // namespace BE

namespace FE {

class RuleDocument;
class RuleUsageView;
class UsageView;

/// What people asked that got an evasive reply, over a period and from every channel,
/// grouped as the engine matches it; from a group the owner adds a rule or a variant, or
/// ignores it for good (kept beside the rules). Beside them, how the messages of the same
/// period were answered (UsageView), and how many each rule answered (RuleUsageView, and
/// a column of the rule tree).
class UnansweredQuestionsPanel : public QWidget
{
    Q_OBJECT

public:
    /// Groups shown at most, the first in the chosen order.
    static const int MaxShown = 500;

    UnansweredQuestionsPanel(BE::CoreApp *coreApp, RuleDocument *document,
        const QString &logFileName, QWidget *parent = nullptr);

    /// Reads the log again for the period chosen.
    void refresh();
    /// The groups shown, in order.
    const QList<BE::UnansweredQuestions::Group> &shown() const { return m_shown; }
    BE::LogInsights *insights() const { return m_insights; }

signals:
    /// A rule was added or given a variant from a group; the window opens it.
    void ruleChanged(const Qiv::BE::Rule *rule);
    /// A rule's row of the answers of each rule was selected; the window selects it in
    /// the tree.
    void ruleSelected(const Qiv::BE::Rule *rule);
    /// A rule's row was activated; the window opens the rule.
    void ruleOpened(const Qiv::BE::Rule *rule);

private:
    void showGroups();
    void showRuleUsage();
    const BE::Rule *ruleWithId(quint32 id) const;
    const BE::UnansweredQuestions::Group *selectedGroup() const;
    void addAsRule();
    void addAsVariant();
    void ignoreSelected();
    void updateButtons();

    BE::CoreApp *m_coreApp;
    RuleDocument *m_document;
    QString m_logFileName;
    QString m_ignoredFile;
    QSet<QString> m_ignored;
    // Set while the file of ignored questions cannot be read: then it is not written.
    bool m_ignoredUnreadable = false;
    BE::LogInsights *m_insights;
    QList<BE::UnansweredQuestions::Group> m_shown;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QComboBox *m_order;
    QTreeWidget *m_list;
    UsageView *m_usage;
    RuleUsageView *m_ruleUsage;
    QLabel *m_status;
    QPushButton *m_addRuleButton;
    QPushButton *m_addVariantButton;
    QPushButton *m_ignoreButton;
};

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_UNANSWEREDQUESTIONSPANEL_H
