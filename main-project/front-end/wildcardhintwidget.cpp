/*
 * Turns the rule's current inputs into at most one suggestion. checkInputs() stores the result of
 * missingVariant() in m_variant, which feeds the label, the button and the emitted signal. A click
 * only emits the variant, so the hint stays up until checkInputs() runs again with the new list.
 */
#include "front-end/wildcardhintwidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace Qiv {
namespace FE {

namespace {

const QString FinalWildcard = QStringLiteral(" *");

QString comparable(const QString &input)
{
    return input.simplified().toLower();
}

} // namespace

WildcardHintWidget::WildcardHintWidget(QWidget *parent)
    : QWidget(parent), m_text(new QLabel(this)), m_addButton(new QPushButton(this))
{
    setObjectName(QStringLiteral("wildcardHint"));
    m_addButton->setObjectName(QStringLiteral("addVariantWithoutWildcardButton"));
    m_text->setWordWrap(true);
    // Inputs may contain markup characters; they must show literally.
    m_text->setTextFormat(Qt::PlainText);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_addButton);
    // Reads m_variant at click time, so one connection serves later variants too.
    connect(m_addButton, &QPushButton::clicked, this,
        [this]() { emit addVariantRequested(m_variant); });
    hide();
}

void WildcardHintWidget::checkInputs(const QStringList &inputs)
{
    m_variant = missingVariant(inputs);
    if (m_variant.isEmpty()) {
        hide();
        return;
    }
    const QString withWildcard = m_variant + FinalWildcard;
    m_text->setText(tr("\"%1\" needs at least one word in place of \"*\", so it does not "
                       "match \"%2\" alone.")
                        .arg(withWildcard, m_variant));
    m_addButton->setText(tr("Add \"%1\" as a variant").arg(m_variant));
    show();
}

QString WildcardHintWidget::missingVariant(const QStringList &inputs)
{
    // Collected before the search, so a variant listed after its wildcard input still counts as
    // present.
    QStringList present;
    for (const QString &input : inputs) {
        present.append(comparable(input));
    }
    for (const QString &input : inputs) {
        const QString trimmed = input.trimmed();
        if (!trimmed.endsWith(FinalWildcard)) {
            continue;
        }
        // "Good day *" gives "Good day", which an input "good  DAY" already covers.
        const QString variant = trimmed.left(trimmed.size() - FinalWildcard.size()).trimmed();
        if (!variant.isEmpty() && !present.contains(comparable(variant))) {
            return variant;
        }
    }
    return QString();
}

} // namespace FE
} // namespace Qiv
