/*
 * Keeps all findings of a check, filters out the dismissed notes and rebuilds the list from the
 * rest, after the test failures. Each finding's line stores its position in the filtered list,
 * which leads clicks, the context menu and Del back to the finding. Dismissed notes are kept as
 * text keys that begin with the current folder, in one settings list shared by all rule bases.
 * Every change of findings, failures or dismissals ends in showFindings().
 */
#include "front-end/ruleproblemswidget.h"

#include "front-end/ruletreemodel.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QSettings>
#include <QStyle>

#include <algorithm>

namespace Qiv {
namespace FE {

namespace {

// Where an item keeps the position of its finding in m_findings.
const int FindingRole = Qt::UserRole + 1;
const QString DismissedKey = QStringLiteral("problems/dismissedNotes");

bool isNote(const BE::CoreApp::Finding &finding)
{
    return finding.severity() == Nlp::RuleFinding::Note;
}

// The line feed closes the folder name, so that the notes of "/bots/a" are not taken for those of
// "/bots/ab".
QString folderPrefix()
{
    return QDir::currentPath() + QLatin1Char('\n');
}

bool isOfThisFolder(const QString &dismissalKey)
{
    return dismissalKey.startsWith(folderPrefix());
}

} // namespace

RuleProblemsWidget::RuleProblemsWidget(QWidget *parent)
    : QListWidget(parent)
    , m_dismissAction(new QAction(tr("Dismiss this note"), this))
    , m_showDismissedAction(new QAction(tr("Show the dismissed notes again"), this))
{
    setObjectName(QStringLiteral("problemsList"));
    setWordWrap(true);
    m_dismissAction->setObjectName(QStringLiteral("dismissNoteAction"));
    m_showDismissedAction->setObjectName(QStringLiteral("showDismissedNotesAction"));
    connect(this, &QListWidget::itemClicked, this, &RuleProblemsWidget::reportFinding);
    connect(this, &QListWidget::itemActivated, this, &RuleProblemsWidget::reportFinding);
    connect(m_dismissAction, &QAction::triggered, this, &RuleProblemsWidget::dismissCurrentNote);
    connect(
        m_showDismissedAction, &QAction::triggered, this, &RuleProblemsWidget::showDismissedNotes);
    // The dismissals must be known before the first filling, which shows the line for no problems.
    loadDismissed();
    setFindings({});
}

// The dismissed notes stay in m_allFindings, so they can come back without a new check. Findings
// of equal severity keep the order they were given in.
void RuleProblemsWidget::setFindings(const QList<BE::CoreApp::Finding> &findings)
{
    m_allFindings = findings;
    // The errors, which keep rules from answering, come before the notes.
    std::stable_sort(m_allFindings.begin(), m_allFindings.end(),
        [](const BE::CoreApp::Finding &a, const BE::CoreApp::Finding &b) {
            return a.severity() < b.severity();
        });
    showFindings();
}

void RuleProblemsWidget::setTestFailures(const QList<BE::TestConversationRunner::Failure> &failures)
{
    m_failures = failures;
    showFindings();
}

// Refills m_findings and the lines together, since the positions stored in the lines hold only for
// the list they were made from.
void RuleProblemsWidget::showFindings()
{
    m_findings.clear();
    for (const BE::CoreApp::Finding &finding : qAsConst(m_allFindings)) {
        if (!isNote(finding) || !m_dismissed.contains(dismissalKey(finding)))
            m_findings.append(finding);
    }
    clear();
    const int notes = int(std::count_if(m_findings.cbegin(), m_findings.cend(), isNote));
    // With 2 failures and 5 findings, 3 of them notes, this reports 2 + 5 - 3 = 4 errors and 3
    // notes. It comes before the early return, so an empty list is reported too, as 0 and 0.
    emit findingsShown(m_failures.size() + m_findings.size() - notes, notes);
    if (m_findings.isEmpty() && m_failures.isEmpty()) {
        auto *none = new QListWidgetItem(tr("No problems found in the rules."), this);
        // Without flags the line can be neither selected nor activated.
        none->setFlags(Qt::NoItemFlags);
        return;
    }
    const QIcon error = QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical);
    // A failing test conversation is an error of its own; it names no finding.
    for (const BE::TestConversationRunner::Failure &failure : qAsConst(m_failures)) {
        // No position is stored here, so findingOf() gives null and a click reports nothing.
        auto *item = new QListWidgetItem(error, failure.message(), this);
        item->setToolTip(failure.message());
    }
    const QIcon note = QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
    for (int i = 0; i < m_findings.size(); ++i) {
        const BE::CoreApp::Finding &finding = m_findings.at(i);
        // A finding of no rule (an empty bot property, say) tells its own subject.
        QString text = finding.message;
        if (finding.rule) {
            const QString label = RuleTreeModel::labelOf(finding.rule).trimmed();
            const QString rule
                = label.isEmpty() ? tr("A rule without input") : tr("Rule \"%1\"").arg(label);
            // Both texts go in with one arg() call: chained calls would also replace a "%2" that
            // occurs in the rule's label.
            text = (isNote(finding) ? tr("%1 (note): %2") : tr("%1: %2")).arg(rule, finding.message);
        }
        auto *item = new QListWidgetItem(isNote(finding) ? note : error, text, this);
        item->setToolTip(text);
        item->setData(FindingRole, i);
    }
}

void RuleProblemsWidget::dismissCurrentNote()
{
    const BE::CoreApp::Finding *finding = findingOf(currentItem());
    if (!finding || !isNote(*finding))
        return;
    // Removing the key first avoids duplicates and makes the note the newest, the last to be
    // forgotten.
    m_dismissed.removeAll(dismissalKey(*finding));
    m_dismissed.append(dismissalKey(*finding));
    while (m_dismissed.size() > MaxDismissedNotes)
        m_dismissed.removeFirst();
    saveDismissed();
    // Refilling the list loses the current row. After dismissing row 2 of 3 lines, the last of the
    // 2 left becomes current, so Del can be pressed again.
    const int row = currentRow();
    showFindings();
    setCurrentRow(qMin(row, count() - 1));
}

void RuleProblemsWidget::showDismissedNotes()
{
    // Only this rule base's: the others keep theirs.
    m_dismissed.erase(
        std::remove_if(m_dismissed.begin(), m_dismissed.end(), isOfThisFolder), m_dismissed.end());
    // Writes the whole list, with the keys of other folders that were kept.
    saveDismissed();
    showFindings();
}

void RuleProblemsWidget::contextMenuEvent(QContextMenuEvent *event)
{
    const BE::CoreApp::Finding *finding = findingOf(itemAt(event->pos()));
    m_dismissAction->setEnabled(finding && isNote(*finding));
    m_showDismissedAction->setEnabled(
        std::any_of(m_dismissed.cbegin(), m_dismissed.cend(), isOfThisFolder));
    // Dismissing works on the current item, so the line under the pointer must become current
    // before the menu runs.
    if (QListWidgetItem *item = itemAt(event->pos()))
        setCurrentItem(item);
    QMenu menu(this);
    menu.addAction(m_dismissAction);
    menu.addAction(m_showDismissedAction);
    menu.exec(event->globalPos());
}

// Del also removes the selected rule of the tree; in the list it dismisses a note.
bool RuleProblemsWidget::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        // Accepting the override makes Qt deliver Del as an ordinary key press, which
        // keyPressEvent() handles, instead of triggering a shortcut.
        event->accept();
        return true;
    }
    return QListWidget::event(event);
}

void RuleProblemsWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete) {
        dismissCurrentNote();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void RuleProblemsWidget::reportFinding(QListWidgetItem *item)
{
    if (const BE::CoreApp::Finding *finding = findingOf(item))
        emit findingActivated(*finding);
}

// Gives null for no item and for lines without a stored position, where toInt() sets `ok` to
// false. The pointer leads into m_findings and holds only until the next showFindings().
const BE::CoreApp::Finding *RuleProblemsWidget::findingOf(const QListWidgetItem *item) const
{
    bool ok = false;
    const int position = item ? item->data(FindingRole).toInt(&ok) : -1;
    return ok && position >= 0 && position < m_findings.size() ? &m_findings.at(position) : nullptr;
}

// A note is known by the folder of its rule base, its rule's label and its sentence,
// which quotes the input or reply at fault: it comes back when any of them changes.
QString RuleProblemsWidget::dismissalKey(const BE::CoreApp::Finding &finding) const
{
    const QString label = finding.rule ? RuleTreeModel::labelOf(finding.rule) : QString();
    return folderPrefix() + label + QLatin1Char('\n') + finding.message;
}

void RuleProblemsWidget::loadDismissed()
{
    // Cuts a stored list that is longer than the limit.
    m_dismissed = QSettings().value(DismissedKey).toStringList().mid(0, MaxDismissedNotes);
}

void RuleProblemsWidget::saveDismissed() const
{
    QSettings().setValue(DismissedKey, m_dismissed);
}

} // namespace FE
} // namespace Qiv
