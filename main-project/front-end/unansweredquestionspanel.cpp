/*
 * Turns the conversation log of a period into a list of unanswered questions that the owner can
 * act on, with two more pages of usage figures from the same reading. refresh() starts the
 * reading, and the handler of stateChanged fills the pages once it is ready. showGroups() then
 * leaves out the questions that are ignored or that a rule now answers, and keeps the rest in
 * m_shown, row for row as in the list. The three buttons work on the selected row's group; rules
 * are changed through the document, ignored questions through their own file.
 */
#include "front-end/unansweredquestionspanel.h"

#include "back-end/coreapp.h"
#include "back-end/ignoredquestionsfile.h"
#include "back-end/rule/rule.h"
#include "back-end/rule/ruleids.h"
#include "back-end/workingfiles.h"
#include "front-end/ruledocument.h"
#include "front-end/ruletreemodel.h"
#include "front-end/ruleusageview.h"
#include "front-end/usageview.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Qiv {
namespace FE {

namespace {

// With today at 31 March, the period first offered starts on 1 March.
const int DefaultPeriodDays = 30;
// The closest rules offered first for a new variant.
const int ClosestRuleCount = 5;
// The order is that of the header labels and of the texts given to each row in showGroups(); a new
// column has to go into all three.
enum Column { QuestionColumn, TimesColumn, PeopleColumn, FirstColumn, LastColumn };

/// The rules of the tree that take variants, in tree order.
void collectRules(BE::Rule *parent, QList<BE::Rule *> *rules)
{
    // Containers are searched at every depth but not collected themselves. Rules of other types
    // are passed over together with whatever is below them, and the children of an ordinary rule
    // are not visited.
    for (int i = 0; i < parent->childCount(); ++i) {
        BE::Rule *child = parent->child(i);
        if (child->type() == BE::Rule::OrdinaryRule) {
            rules->append(child);
        } else if (child->type() == BE::Rule::ContainerRule) {
            collectRules(child, rules);
        }
    }
}

} // namespace

UnansweredQuestionsPanel::UnansweredQuestionsPanel(
    BE::CoreApp *coreApp, RuleDocument *document, const QString &logFileName, QWidget *parent)
    : QWidget(parent)
    , m_coreApp(coreApp)
    , m_document(document)
    , m_logFileName(logFileName)
    , m_ignoredFile(BE::IgnoredQuestionsFile::beside(BE::WorkingFiles::RulesFileName))
    , m_insights(new BE::LogInsights(this))
    , m_from(new QDateEdit(QDate::currentDate().addDays(-DefaultPeriodDays), this))
    , m_to(new QDateEdit(QDate::currentDate(), this))
    , m_order(new QComboBox(this))
    , m_list(new QTreeWidget(this))
    , m_usage(new UsageView(this))
    , m_ruleUsage(new RuleUsageView(this))
    , m_status(new QLabel(this))
    , m_addRuleButton(new QPushButton(tr("Add as rule"), this))
    , m_addVariantButton(new QPushButton(tr("Add as variant of..."), this))
    , m_ignoreButton(new QPushButton(tr("Ignore"), this))
{
    setObjectName(QStringLiteral("unansweredQuestionsPanel"));
    // Its row of controls must not widen the window.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_list->setObjectName(QStringLiteral("unansweredQuestionsList"));
    m_addRuleButton->setObjectName(QStringLiteral("addAsRuleButton"));
    m_addVariantButton->setObjectName(QStringLiteral("addAsVariantButton"));
    m_ignoreButton->setObjectName(QStringLiteral("ignoreQuestionButton"));
    m_from->setObjectName(QStringLiteral("unansweredFrom"));
    m_to->setObjectName(QStringLiteral("unansweredTo"));
    m_order->setObjectName(QStringLiteral("unansweredOrder"));
    m_from->setCalendarPopup(true);
    m_to->setCalendarPopup(true);
    // Each entry carries its order as data, which showGroups() reads back, so the entries can be
    // moved or reworded without changing what they mean.
    m_order->addItem(tr("Most frequent first"), BE::UnansweredQuestions::MostFrequentFirst);
    m_order->addItem(tr("Newest first"), BE::UnansweredQuestions::NewestFirst);
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels(
        {tr("Question"), tr("Times"), tr("People"), tr("First seen"), tr("Last seen")});
    // The question takes the spare width. The last column must not stretch as well, or it would
    // share that width with the question.
    m_list->header()->setSectionResizeMode(QuestionColumn, QHeaderView::Stretch);
    m_list->header()->setStretchLastSection(false);

    auto *period = new QHBoxLayout;
    period->addWidget(new QLabel(tr("From:"), this));
    period->addWidget(m_from);
    period->addWidget(new QLabel(tr("To:"), this));
    period->addWidget(m_to);
    period->addWidget(m_order);
    period->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_addRuleButton);
    buttons->addWidget(m_addVariantButton);
    buttons->addWidget(m_ignoreButton);
    buttons->addStretch();
    auto *questions = new QWidget(this);
    auto *questionsLayout = new QVBoxLayout(questions);
    questionsLayout->setContentsMargins(0, 0, 0, 0);
    questionsLayout->addWidget(m_status);
    questionsLayout->addWidget(m_list);
    questionsLayout->addLayout(buttons);
    auto *pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("insightPages"));
    pages->addTab(questions, tr("Unanswered"));
    pages->addTab(m_usage, tr("How they were answered"));
    pages->addTab(m_ruleUsage, tr("Answers of each rule"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(period);
    layout->addWidget(pages);

    QString error;
    // The flag outlives this call: ignoreSelected() refuses to write while it is set, since the
    // set in memory may then lack what the file holds.
    m_ignoredUnreadable = !BE::IgnoredQuestionsFile::read(m_ignoredFile, &m_ignored, &error);
    if (m_ignoredUnreadable) {
        m_status->setText(error);
    }
    // Connected after the dates got their first values, so building the panel does not start a
    // reading; refresh() has to be called for the first one. A new date reads the log again, while
    // a new order only sorts what was read.
    connect(m_from, &QDateEdit::dateChanged, this, &UnansweredQuestionsPanel::refresh);
    connect(m_to, &QDateEdit::dateChanged, this, &UnansweredQuestionsPanel::refresh);
    connect(m_order, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &UnansweredQuestionsPanel::showGroups);
    connect(m_insights, &BE::LogInsights::stateChanged, this, [this](BE::LogInsights::State state) {
        if (state == BE::LogInsights::Ready) {
            showGroups();
            m_usage->setFigures(m_insights->usage());
            showRuleUsage();
        }
    });
    // The table hands over ids, not pointers, so that a row can outlast its rule: the id is looked
    // up in the present tree and nothing is emitted when it is gone.
    connect(m_ruleUsage, &RuleUsageView::ruleSelected, this, [this](quint32 id) {
        if (const BE::Rule *rule = ruleWithId(id)) {
            emit ruleSelected(rule);
        }
    });
    connect(m_ruleUsage, &RuleUsageView::ruleActivated, this, [this](quint32 id) {
        if (const BE::Rule *rule = ruleWithId(id)) {
            emit ruleOpened(rule);
        }
    });
    // A group that a rule now answers leaves the list.
    connect(m_coreApp, &BE::CoreApp::rulesTaught, this, &UnansweredQuestionsPanel::showGroups);
    connect(
        m_list, &QTreeWidget::itemSelectionChanged, this, &UnansweredQuestionsPanel::updateButtons);
    connect(m_addRuleButton, &QPushButton::clicked, this, &UnansweredQuestionsPanel::addAsRule);
    connect(
        m_addVariantButton, &QPushButton::clicked, this, &UnansweredQuestionsPanel::addAsVariant);
    connect(m_ignoreButton, &QPushButton::clicked, this, &UnansweredQuestionsPanel::ignoreSelected);
    updateButtons();
}

// Only starts the reading. The rows already shown stay in place, and can still be acted on, until
// the state becomes Ready and showGroups() replaces them.
void UnansweredQuestionsPanel::refresh()
{
    m_status->setText(tr("Reading the conversation log..."));
    m_insights->start(m_logFileName, m_from->date(), m_to->date());
}

void UnansweredQuestionsPanel::showGroups()
{
    // Rules may be taught, or the order changed, before a reading is complete. Nothing is lost by
    // leaving then, as the list is built anyway when the state becomes Ready.
    if (m_insights->state() != BE::LogInsights::Ready) {
        return;
    }
    const auto order = BE::UnansweredQuestions::Order(m_order->currentData().toInt());
    m_shown.clear();
    for (const BE::UnansweredQuestions::Group &group : m_insights->unansweredGroups(order)) {
        // The limit counts the groups kept, not those looked at: of 600 groups with 150 ignored or
        // answered by now, the other 450 are all shown. Checking it first also spares the engine
        // further questions once the list is full.
        if (m_shown.size() >= MaxShown) {
            break;
        }
        // The ignored keys are checked first, so the rules are not tried on a question that is
        // left out anyway.
        if (!m_ignored.contains(group.key) && !m_coreApp->ruleAnswers(group.text)) {
            m_shown.append(group);
        }
    }
    m_list->clear();
    const QLocale locale;
    for (const BE::UnansweredQuestions::Group &group : m_shown) {
        auto *item = new QTreeWidgetItem(m_list,
            {group.text, QString::number(group.count), QString::number(group.people),
                locale.toString(group.firstSeen, QLocale::ShortFormat),
                locale.toString(group.lastSeen, QLocale::ShortFormat)});
        item->setTextAlignment(TimesColumn, Qt::AlignRight);
        item->setTextAlignment(PeopleColumn, Qt::AlignRight);
    }
    m_status->setText(m_shown.isEmpty()
            ? tr("No unanswered questions in this period.")
            : tr("%n unanswered question(s).", nullptr, m_shown.size()));
    // The new rows start without a selection, so the buttons have to follow.
    updateButtons();
}

/// The answers of each rule, in their table and beside the rules in the tree.
void UnansweredQuestionsPanel::showRuleUsage()
{
    const BE::UsageFigures &usage = m_insights->usage();
    m_ruleUsage->setUsage(m_document->root(), usage);
    QHash<quint32, int> counts;
    // The counts are keyed by rule id, as the figures are. A rule without an entry in the figures
    // gets none here either.
    for (auto use = usage.rules().cbegin(); use != usage.rules().cend(); ++use) {
        counts.insert(use.key(), use->answers);
    }
    m_document->model()->setAnswerCounts(counts);
}

/// Null for a rule deleted since the table was shown.
const BE::Rule *UnansweredQuestionsPanel::ruleWithId(quint32 id) const
{
    return BE::RuleIds::find(m_document->root(), id);
}

// The list's row is the index in m_shown: row 2 is m_shown.at(2). This holds only while the list
// keeps the order in which showGroups() filled it, so it must not sort by itself. The pointer
// leads into m_shown and is void once showGroups() runs again; callers take what they need from it
// before anything that may rebuild the list. Null when nothing is selected.
const BE::UnansweredQuestions::Group *UnansweredQuestionsPanel::selectedGroup() const
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    const int row = selected.isEmpty() ? -1 : m_list->indexOfTopLevelItem(selected.first());
    return row >= 0 && row < m_shown.size() ? &m_shown.at(row) : nullptr;
}

void UnansweredQuestionsPanel::updateButtons()
{
    const bool chosen = selectedGroup() != nullptr;
    for (QPushButton *button : {m_addRuleButton, m_addVariantButton, m_ignoreButton}) {
        button->setEnabled(chosen);
    }
}

void UnansweredQuestionsPanel::addAsRule()
{
    const BE::UnansweredQuestions::Group *group = selectedGroup();
    BE::Rule *root = m_document->root();
    if (!group || !root) {
        return;
    }
    QList<BE::Rule *> categories;
    QStringList names;
    // Only the containers directly below the root are offered. `categories` and `names` grow
    // together, so an index in one is good for the other.
    for (int i = 0; i < root->childCount(); ++i) {
        BE::Rule *child = root->child(i);
        if (child->type() == BE::Rule::ContainerRule) {
            categories.append(child);
            names.append(child->name());
        }
    }
    if (categories.isEmpty()) {
        QMessageBox::information(this, tr("Add as rule"),
            tr("Add a category first: the new rule goes into one."), QMessageBox::Ok);
        return;
    }
    bool ok = false;
    const QString name = QInputDialog::getItem(
        this, tr("Add as rule"), tr("Category of the new rule:"), names, 0, false, &ok);
    if (!ok) {
        return;
    }
    BE::Rule *category = categories.at(qMax(0, names.indexOf(name)));
    // The rule takes its own copy of the question, so `group` is no longer needed when the
    // insertion changes the rules and the list may be rebuilt.
    auto rule = std::make_unique<BE::Rule>(QString(), QStringList {group->text}, QStringList());
    // The child count as position puts the rule after the existing ones: in a category of three it
    // gets index 3. Without a rule in return, nothing is announced.
    BE::Rule *added = m_document->insert(
        std::move(rule), category, category->childCount(), RuleInsertCommand::Add);
    if (added) {
        emit ruleChanged(added);
    }
}

void UnansweredQuestionsPanel::addAsVariant()
{
    const BE::UnansweredQuestions::Group *group = selectedGroup();
    if (!group || !m_document->root()) {
        return;
    }
    QList<BE::Rule *> all;
    collectRules(m_document->root(), &all);
    // The closest first, then the others in tree order.
    QList<BE::Rule *> rules;
    // Each close rule is moved out of `all`, so that none is offered twice: with A, B, C, D in the
    // tree and C, A as the closest, the choice reads C, A, B, D. A close rule that collectRules()
    // did not gather is skipped. The cast serves the comparison only; the pointer kept is the one
    // from `all`.
    for (const BE::Rule *close : m_coreApp->closestRules(group->text, ClosestRuleCount)) {
        const int found = all.indexOf(const_cast<BE::Rule *>(close));
        if (found >= 0) {
            rules.append(all.takeAt(found));
        }
    }
    rules += all;
    if (rules.isEmpty()) {
        return;
    }
    QStringList labels;
    for (const BE::Rule *rule : rules) {
        labels.append(RuleTreeModel::labelOf(rule));
    }
    bool ok = false;
    const QString label = QInputDialog::getItem(this, tr("Add as variant of..."),
        tr("Rule that is to answer \"%1\":").arg(group->text), labels, 0, false, &ok);
    const int chosen = labels.indexOf(label);
    if (!ok || chosen < 0) {
        return;
    }
    BE::Rule *rule = rules.at(chosen);
    // The document is given the content before and after the change, so the rule itself is not
    // touched here. The question goes last among the inputs, and the rest stays as it was.
    const RuleContent before = RuleContent::of(rule);
    RuleContent after = before;
    after.input.append(group->text);
    m_document->edit(rule, before, after);
    emit ruleChanged(rule);
}

void UnansweredQuestionsPanel::ignoreSelected()
{
    const BE::UnansweredQuestions::Group *group = selectedGroup();
    if (!group) {
        return;
    }
    QString error;
    if (m_ignoredUnreadable) {
        QMessageBox::warning(this, tr("Ignore"),
            tr("%1\nThe file is not written over.").arg(m_ignoredFile), QMessageBox::Ok);
        return;
    }
    // The key goes into a copy, which replaces m_ignored only after it is written. If writing
    // fails, the question stays in the list and the set in memory still matches what was last read
    // or saved.
    QSet<QString> ignored = m_ignored;
    ignored.insert(group->key);
    if (!BE::IgnoredQuestionsFile::write(m_ignoredFile, ignored, &error)) {
        QMessageBox::critical(this, tr("Ignore"), error, QMessageBox::Ok);
        return;
    }
    m_ignored = ignored;
    // This rebuilds m_shown, so `group` must not be used from here on. The place set free may go
    // to a group that was beyond the limit.
    showGroups();
}

} // namespace FE
} // namespace Qiv
