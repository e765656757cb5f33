#ifndef QIV_FE_WILDCARDHINTWIDGET_H
#define QIV_FE_WILDCARDHINTWIDGET_H

#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;

namespace Qiv {
namespace FE {

/// A hint under the rule's inputs: an input ending in " *" does not match its words
/// alone, since "*" needs at least one word; the hint offers to add them as a variant.
class WildcardHintWidget : public QWidget
{
    Q_OBJECT

public:
    explicit WildcardHintWidget(QWidget *parent = nullptr);

    /// Shows the hint for the first input ending in " *" whose words alone are not an
    /// input too; hides it when there is none.
    void checkInputs(const QStringList &inputs);
    /// The variant the hint offers; empty when hidden.
    const QString &offeredVariant() const { return m_variant; }

    /// The words before the final " *" of the first such input missing from `inputs`
    /// (compared without case and surrounding blanks); empty when none is missing.
    static QString missingVariant(const QStringList &inputs);

signals:
    void addVariantRequested(const QString &variant);

private:
    QLabel *m_text;
    QPushButton *m_addButton;
    QString m_variant;
};

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_WILDCARDHINTWIDGET_H
