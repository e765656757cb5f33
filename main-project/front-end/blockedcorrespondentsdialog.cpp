/*
 * Lists the core's blocked correspondents and unblocks the selected ones. The list widget holds
 * only a copy: removals go to the core one by one, then fill() rebuilds the view from what the
 * core holds.
 */
#include "front-end/blockedcorrespondentsdialog.h"

#include "back-end/coreapp.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace Qiv {
namespace FE {

BlockedCorrespondentsDialog::BlockedCorrespondentsDialog(BE::CoreApp *coreApp, QWidget *parent)
    : QDialog(parent), m_coreApp(coreApp), m_list(new QListWidget(this))
{
    setWindowTitle(tr("Blocked correspondents"));
    m_list->setObjectName(QStringLiteral("blockedList"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_removeButton = buttons->addButton(tr("Remove"), QDialogButtonBox::ActionRole);
    m_removeButton->setObjectName(QStringLiteral("removeButton"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(
        m_removeButton, &QPushButton::clicked, this, &BlockedCorrespondentsDialog::onRemoveClicked);
    connect(m_list, &QListWidget::itemSelectionChanged, this,
        [this] { m_removeButton->setEnabled(!m_list->selectedItems().isEmpty()); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("The bot does not answer these correspondents."), this));
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    // Must come after the button is created, since fill() disables it.
    fill();
}

void BlockedCorrespondentsDialog::onRemoveClicked()
{
    for (const QListWidgetItem *item : m_list->selectedItems()) {
        QString error;
        if (!m_coreApp->setBlocked(item->text(), false, &error)) {
            QMessageBox::warning(this, windowTitle(), error);
            // The first failure ends the loop, so the user sees one box at most. With three
            // selected and the second failing, the first stays unblocked and the third is not
            // tried.
            break;
        }
    }
    fill();
}

void BlockedCorrespondentsDialog::fill()
{
    m_list->clear();
    m_list->addItems(m_coreApp->blocked().all());
    // A refilled list has no selection; the selection handler enables the button again.
    m_removeButton->setEnabled(false);
}

} // namespace FE
} // namespace Qiv
