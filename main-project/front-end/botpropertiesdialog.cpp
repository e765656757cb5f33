/*
 * Edits a map of bot properties through line edits for the standard names and a table for the
 * rest. The constructor builds the line edits first, then fills the table with the given and the
 * read properties that have no line edit. A change of text or cell runs updateHighlights(), which
 * compares what is read with what properties() now returns and colours the gaps. Nothing is
 * written back: the result is taken from properties(), and accept() closes the dialog once
 * problemWithPairs() finds nothing to object to.
 */
#include "front-end/botpropertiesdialog.h"

#include "back-end/botproperties.h"

#include <QApplication>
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
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace Qiv {
namespace FE {

namespace {

/// Settings keys and AIML names alike: no blank, no slash.
bool isPropertyName(const QString &name)
{
    // The plus refuses an empty name, so a table row with a value but no name is reported as
    // invalid by problemWithPairs().
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_]+$"));
    return pattern.match(name).hasMatch();
}

enum PairColumn { NameColumn, ValueColumn, UsesColumn, PairColumnCount };

/// The background of a value that is read but empty.
const QColor MissingValueColour(255, 224, 150);

QString textAt(const QTableWidget *table, int row, int column)
{
    // A cell has no item until one is set, so a null item reads as an empty text. Trimming here
    // makes ' city ' and 'city' the same name for the checks, the highlights and the result.
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->text().trimmed() : QString();
}

} // namespace

BotPropertiesDialog::BotPropertiesDialog(
    const QMap<QString, QString> &properties, const Uses &uses, QWidget *parent)
    : QDialog(parent), m_pairsTable(new QTableWidget(0, PairColumnCount, this)), m_uses(uses)
{
    setWindowTitle(tr("Bot properties"));
    const QMap<QString, QString> labels = {{QStringLiteral("name"), tr("Name:")},
        {QStringLiteral("gender"), tr("Gender:")}, {QStringLiteral("age"), tr("Age:")},
        {QStringLiteral("location"), tr("Location:")}, {QStringLiteral("master"), tr("Master:")}};
    auto *form = new QFormLayout;
    for (const QString &name : BE::BotProperties::standardNames()) {
        form->addRow(labels.value(name), standardRow(name, properties.value(name)));
    }

    m_pairsTable->setObjectName(QStringLiteral("pairsTable"));
    m_pairsTable->setHorizontalHeaderLabels({tr("Property"), tr("Value"), tr("Read by")});
    m_pairsTable->horizontalHeader()->setSectionResizeMode(ValueColumn, QHeaderView::Stretch);
    m_pairsTable->verticalHeader()->hide();
    // Starts from the given properties and adds each name that is read, with an empty value where
    // none was given, so a property nobody has filled in still gets a row. With city=Rome given
    // and city and job read, the rows are city=Rome and job with no value.
    QMap<QString, QString> others = properties;
    for (auto it = uses.constBegin(); it != uses.constEnd(); ++it)
        others.insert(it.key(), properties.value(it.key()));
    // Relies on standardRow() having filled m_standardEdits above; otherwise the standard names
    // would show up in the table as well.
    for (auto it = others.constBegin(); it != others.constEnd(); ++it) {
        if (!m_standardEdits.contains(it.key()))
            appendPair(it.key(), it.value());
    }
    // Connected after the rows are in, so filling the table does not start a highlighting for each
    // cell; the one call below colours the initial state.
    connect(m_pairsTable, &QTableWidget::itemChanged, this, &BotPropertiesDialog::updateHighlights);
    updateHighlights();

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

QWidget *BotPropertiesDialog::standardRow(const QString &name, const QString &value)
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *edit = new QLineEdit(value, row);
    edit->setObjectName(name);
    layout->addWidget(edit, 1);
    layout->addWidget(new QLabel(usesText(name), row));
    m_standardEdits.insert(name, edit);
    connect(edit, &QLineEdit::textChanged, this, &BotPropertiesDialog::updateHighlights);
    return row;
}

void BotPropertiesDialog::appendPair(const QString &name, const QString &value)
{
    const int row = m_pairsTable->rowCount();
    m_pairsTable->insertRow(row);
    m_pairsTable->setItem(row, NameColumn, new QTableWidgetItem(name));
    m_pairsTable->setItem(row, ValueColumn, new QTableWidgetItem(value));
    auto *uses = new QTableWidgetItem(usesText(name));
    uses->setFlags(uses->flags() & ~Qt::ItemIsEditable);
    m_pairsTable->setItem(row, UsesColumn, uses);
}

QString BotPropertiesDialog::usesText(const QString &name) const
{
    const BE::BotKnowledge::PropertyUse use = m_uses.value(name);
    return tr("%1 rules, %2 knowledge patterns").arg(use.rules).arg(use.knowledgeSet);
}

QStringList BotPropertiesDialog::missingProperties() const
{
    QStringList missing;
    const QMap<QString, QString> given = properties();
    for (auto it = m_uses.constBegin(); it != m_uses.constEnd(); ++it) {
        // properties() leaves out empty values, so an absent key covers both a name with no row
        // and one whose value is blank or just spaces.
        if (!given.contains(it.key()))
            missing.append(it.key());
    }
    return missing;
}

void BotPropertiesDialog::updateHighlights()
{
    const QStringList missing = missingProperties();
    const QString tip = tr("Empty: the answers that read it show a blank in its place");
    for (auto it = m_standardEdits.constBegin(); it != m_standardEdits.constEnd(); ++it) {
        const bool highlighted = missing.contains(it.key());
        // Starts from the application's palette for this widget, not from the edit's current one,
        // so a field that has been filled in loses the colour.
        QPalette palette = QApplication::palette(it.value());
        if (highlighted)
            palette.setColor(QPalette::Base, MissingValueColour);
        it.value()->setPalette(palette);
        it.value()->setToolTip(highlighted ? tip : QString());
    }
    // Changing the items' looks reports item changes again.
    const QSignalBlocker blocker(m_pairsTable);
    for (int row = 0; row < m_pairsTable->rowCount(); ++row) {
        QTableWidgetItem *value = m_pairsTable->item(row, ValueColumn);
        if (!value)
            continue;
        const bool highlighted = missing.contains(textAt(m_pairsTable, row, NameColumn));
        value->setBackground(highlighted ? QBrush(MissingValueColour) : QBrush());
        value->setToolTip(highlighted ? tip : QString());
    }
}

QMap<QString, QString> BotPropertiesDialog::properties() const
{
    QMap<QString, QString> result;
    for (auto it = m_standardEdits.constBegin(); it != m_standardEdits.constEnd(); ++it) {
        const QString value = it.value()->text().trimmed();
        if (!value.isEmpty())
            result.insert(it.key(), value);
    }
    // The table is read after the line edits, so a row that repeats a name would replace the
    // earlier value. accept() refuses such a pair, but missingProperties() calls this during
    // editing, when one may exist.
    for (int row = 0; row < m_pairsTable->rowCount(); ++row) {
        const QString name = textAt(m_pairsTable, row, NameColumn);
        const QString value = textAt(m_pairsTable, row, ValueColumn);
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
        return;
    }
    QDialog::accept();
}

void BotPropertiesDialog::onAddPairClicked()
{
    // The new row is the last one, and its name cell is opened for typing at once. Left blank it
    // does no harm: problemWithPairs() and properties() both skip it.
    appendPair(QString(), QString());
    const int row = m_pairsTable->rowCount() - 1;
    m_pairsTable->setCurrentCell(row, NameColumn);
    m_pairsTable->editItem(m_pairsTable->item(row, NameColumn));
}

void BotPropertiesDialog::onRemovePairClicked()
{
    // currentRow() is -1 when no cell is current.
    const int row = m_pairsTable->currentRow();
    if (row >= 0)
        m_pairsTable->removeRow(row);
}

// Returns the first problem found, or an empty string when the rows are acceptable. A row counts
// as soon as its name or its value is filled: city=Rome followed by city with no value is refused
// as given twice, although properties() would drop the second. Names are compared with their case,
// so City and city are two properties.
QString BotPropertiesDialog::problemWithPairs() const
{
    QSet<QString> seen;
    for (int row = 0; row < m_pairsTable->rowCount(); ++row) {
        const QString name = textAt(m_pairsTable, row, NameColumn);
        if (name.isEmpty() && textAt(m_pairsTable, row, ValueColumn).isEmpty())
            continue;
        if (!isPropertyName(name))
            return tr("The property name '%1' is not valid: use only letters, digits and "
                      "underscores, without blanks.")
                .arg(name);
        if (m_standardEdits.contains(name) || seen.contains(name))
            return tr("The property '%1' is given twice.").arg(name);
        seen.insert(name);
    }
    return QString();
}

} // namespace FE
} // namespace Qiv
