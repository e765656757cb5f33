/*
 * Keeps the bot's test conversations in memory in step with their file and shows them as a tree,
 * one top-level item per test with its steps beneath. The constructor reads the file; saving or
 * removing a test changes the list, writes it and, if the write fails, puts the list back as it
 * was. After a successful write the tests are run, and the failures found are kept, shown and
 * signalled. Failures refer to tests by index, so the list, the tree and the failures must keep
 * the same order.
 */
#include "front-end/testconversationspanel.h"

#include "back-end/coreapp.h"
#include "back-end/testconversationfile.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Qiv {
namespace FE {

TestConversationsPanel::TestConversationsPanel(
    BE::CoreApp *coreApp, const QString &path, QWidget *parent)
    : QWidget(parent)
    , m_coreApp(coreApp)
    , m_path(path)
    , m_list(new QTreeWidget(this))
    , m_status(new QLabel(this))
    , m_removeButton(new QPushButton(tr("Remove test"), this))
{
    setObjectName(QStringLiteral("testConversationsPanel"));
    // Its buttons must not widen the window.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_list->setObjectName(QStringLiteral("testConversationsList"));
    m_list->setHeaderHidden(true);
    m_list->setWordWrap(true);
    m_status->setObjectName(QStringLiteral("testConversationsStatus"));
    m_status->setWordWrap(true);
    m_removeButton->setObjectName(QStringLiteral("removeTestButton"));
    m_removeButton->setEnabled(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_removeButton);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    connect(m_removeButton, &QPushButton::clicked, this, &TestConversationsPanel::removeSelected);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
        // A file that could not be read also keeps the button off, which is what stops
        // removeSelected() from writing over it.
        m_removeButton->setEnabled(!m_unreadable && !m_list->selectedItems().isEmpty());
    });
    read();
}

void TestConversationsPanel::read()
{
    BE::TestConversationFile::Error error;
    m_unreadable = !BE::TestConversationFile::read(m_path, &m_conversations, &error);
    m_status->setText(
        m_unreadable ? tr("The test conversations are not run: %1").arg(error.text) : QString());
    m_status->setVisible(m_unreadable);
    showConversations();
}

bool TestConversationsPanel::write()
{
    BE::TestConversationFile::Error error;
    if (BE::TestConversationFile::write(m_path, m_conversations, &error)) {
        return true;
    }
    QMessageBox::critical(this, tr("Tests not saved"), error.text, QMessageBox::Ok);
    return false;
}

void TestConversationsPanel::saveConversation(const QList<BE::TestConversation::Step> &steps)
{
    if (m_unreadable) {
        QMessageBox::warning(this, tr("Tests not saved"),
            tr("%1\nCorrect the file by hand; it is not written over.").arg(m_status->text()),
            QMessageBox::Ok);
        return;
    }
    bool ok = false;
    // simplified() trims the name and joins inner blanks, so "  My   test " becomes "My test" and
    // a name of blanks alone counts as none. With two tests kept, the name offered is "Test 3".
    const QString name
        = QInputDialog::getText(this, tr("Save as test"), tr("Name of the test conversation:"),
            QLineEdit::Normal, tr("Test %1").arg(m_conversations.size() + 1), &ok)
              .simplified();
    if (!ok || name.isEmpty()) {
        return;
    }
    m_conversations.append({name, steps});
    if (!write()) {
        m_conversations.removeLast();
        return;
    }
    run();
}

void TestConversationsPanel::removeSelected()
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    if (selected.isEmpty()) {
        return;
    }
    // A selected step stands for its test: the climb ends at the top-level item, whose row is the
    // test's index in m_conversations.
    QTreeWidgetItem *item = selected.first();
    while (item->parent()) {
        item = item->parent();
    }
    const int row = m_list->indexOfTopLevelItem(item);
    const BE::TestConversation removed = m_conversations.takeAt(row);
    if (!write()) {
        // Back in its old place, so that the indices in m_failures, which come from the last run,
        // still fit.
        m_conversations.insert(row, removed);
        return;
    }
    // The later tests have moved up by one (test 2 is now 1), so the old failures no longer fit
    // and a new run must replace them.
    run();
}

void TestConversationsPanel::run()
{
    m_failures = m_unreadable ? QList<BE::TestConversationRunner::Failure>()
                              : m_coreApp->runTestConversations(m_conversations);
    showConversations();
    emit failuresChanged(m_failures);
}

void TestConversationsPanel::showConversations()
{
    m_list->clear();
    const QIcon passed = QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
    const QIcon failed = QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical);
    for (int test = 0; test < m_conversations.size(); ++test) {
        const BE::TestConversation &conversation = m_conversations.at(test);
        auto *item = new QTreeWidgetItem(m_list, {conversation.name});
        item->setIcon(0, passed);
        for (const BE::TestConversation::Step &step : conversation.steps) {
            const QString expected = step.expectedRule.isEmpty()
                ? step.expectedAnswer
                : tr("(rule \"%1\")").arg(step.expectedRule);
            // arg() with both texts fills them in one pass, so a "%2" typed in the input is shown
            // as it is.
            new QTreeWidgetItem(item, {QStringLiteral("> %1\n< %2").arg(step.input, expected)});
        }
        for (const BE::TestConversationRunner::Failure &failure : m_failures) {
            // With several failures of one test, the last one gives the tooltip.
            if (failure.test == test) {
                item->setIcon(0, failed);
                item->setToolTip(0, failure.message());
            }
        }
    }
}

} // namespace FE
} // namespace Qiv
