/*
 * Edits a bot's properties, a map from name to value, in two places: a line edit for each standard
 * name and a table of free pairs for the rest. The constructor splits the given map between them
 * and properties() merges them back, leaving out what is empty. properties() does not check names
 * itself; accept() does so through problemWithPairs() and keeps the dialog open until the pairs
 * pass.
 */
#include "front-end/botpropertiesdialog.h"

#include "back-end/botproperties.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

namespace Qiv {
namespace FE {

namespace {

/// Settings keys and AIML names alike: no blank, no slash.
bool isPropertyName(const QString &name)
{
    // Compiled once and shared by later calls. The "+" makes an empty name invalid too.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_]+$"));
    return pattern.match(name).hasMatch();
}

QString textAt(const QTableWidget *table, int row, int column)
{
    // A cell that was never filled has no item, so it reads as empty, just like one holding only
    // blanks.
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->text().trimmed() : QString();
}

} // namespace

BotPropertiesDialog::BotPropertiesDialog(
    const QMap<QString, QString> &properties, QWidget *parent)
    : QDialog(parent), m_pairsTable(new QTableWidget(0, 2, this))
{
    setWindowTitle(tr("Bot properties"));
    // Only a lookup for the labels: standardNames() decides which fields appear and in what order,
    // and a name missing here would get an empty label.
    const QMap<QString, QString> labels = {{QStringLiteral("name"), tr("Name:")},
        {QStringLiteral("gender"), tr("Gender:")}, {QStringLiteral("age"), tr("Age:")},
        {QStringLiteral("location"), tr("Location:")}, {QStringLiteral("master"), tr("Master:")}};
    auto *form = new QFormLayout;
    for (const QString &name : BE::BotProperties::standardNames()) {
        auto *edit = new QLineEdit(properties.value(name), this);
        edit->setObjectName(name);
        form->addRow(labels.value(name), edit);
        // Filled before the table, because the loop below uses these keys to keep standard
        // properties out of the free pairs.
        m_standardEdits.insert(name, edit);
    }

    m_pairsTable->setObjectName(QStringLiteral("pairsTable"));
    m_pairsTable->setHorizontalHeaderLabels({tr("Property"), tr("Value")});
    m_pairsTable->horizontalHeader()->setStretchLastSection(true);
    m_pairsTable->verticalHeader()->hide();
    // The map is walked in key order, so the pairs start out sorted by name.
    for (auto it = properties.constBegin(); it != properties.constEnd(); ++it) {
        if (m_standardEdits.contains(it.key()))
            continue;
        const int row = m_pairsTable->rowCount();
        m_pairsTable->insertRow(row);
        m_pairsTable->setItem(row, 0, new QTableWidgetItem(it.key()));
        m_pairsTable->setItem(row, 1, new QTableWidgetItem(it.value()));
    }

    auto *addButton = new QPushButton(tr("Add"), this);
    auto *removeButton = new QPushButton(tr("Remove"), this);
    connect(addButton, &QPushButton::clicked, this, &BotPropertiesDialog::onAddPairClicked);
    connect(removeButton, &QPushButton::clicked, this, &BotPropertiesDialog::onRemovePairClicked);
    auto *pairButtons = new QHBoxLayout;
    pairButtons->addWidget(addButton);
    pairButtons->addWidget(removeButton);
    pairButtons->addStretch();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &BotPropertiesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &BotPropertiesDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(tr("Other properties:"), this));
    layout->addWidget(m_pairsTable);
    layout->addLayout(pairButtons);
    layout->addWidget(buttons);
}

QMap<QString, QString> BotPropertiesDialog::properties() const
{
    QMap<QString, QString> result;
    for (auto it = m_standardEdits.constBegin(); it != m_standardEdits.constEnd(); ++it) {
        const QString value = it.value()->text().trimmed();
        // Clearing a field therefore removes its property from the result instead of storing an
        // empty value.
        if (!value.isEmpty())
            result.insert(it.key(), value);
    }
    for (int row = 0; row < m_pairsTable->rowCount(); ++row) {
        const QString name = textAt(m_pairsTable, row, 0);
        const QString value = textAt(m_pairsTable, row, 1);
        // A named row without a value passes problemWithPairs() but is dropped here. On a repeated
        // name the later insert would win, which the check in accept() rules out for an accepted
        // dialog.
        if (!name.isEmpty() && !value.isEmpty())
            result.insert(name, value);
    }
    return result;
}

void BotPropertiesDialog::accept()
{
    const QString problem = problemWithPairs();
    if (!problem.isEmpty()) {
        QMessageBox::warning(this, tr("Bot properties"), problem, QMessageBox::Ok);
        // Returning before QDialog::accept() leaves the dialog open with the entries as typed, so
        // they can be corrected.
        return;
    }
    QDialog::accept();
}

void BotPropertiesDialog::onAddPairClicked()
{
    // The count taken before the insertion is the index of the new last row.
    const int row = m_pairsTable->rowCount();
    m_pairsTable->insertRow(row);
    m_pairsTable->setCurrentCell(row, 0);
    m_pairsTable->editItem(m_pairsTable->item(row, 0));
}

void BotPropertiesDialog::onRemovePairClicked()
{
    const int row = m_pairsTable->currentRow();
    // With no current cell the row is -1, and nothing is removed.
    if (row >= 0)
        m_pairsTable->removeRow(row);
}

QString BotPropertiesDialog::problemWithPairs() const
{
    QSet<QString> seen;
    for (int row = 0; row < m_pairsTable->rowCount(); ++row) {
        const QString name = textAt(m_pairsTable, row, 0);
        // Wholly empty rows are ignored, but a value without a name goes on and is reported as an
        // invalid name.
        if (name.isEmpty() && textAt(m_pairsTable, row, 1).isEmpty())
            continue;
        if (!isPropertyName(name))
            return tr("The property name '%1' is not valid: use only letters, digits and "
                      "underscores, without blanks.")
                .arg(name);
        // Catches a clash with a standard field as well as with an earlier row: "mood" in rows 0
        // and 3 is reported at row 3. Case counts, so "Age" may stand beside "age".
        if (m_standardEdits.contains(name) || seen.contains(name))
            return tr("The property '%1' is given twice.").arg(name);
        seen.insert(name);
    }
    // The null string tells accept() that no problem was found.
    return QString();
}

} // namespace FE
} // namespace Qiv
