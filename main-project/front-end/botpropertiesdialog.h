#ifndef QIV_FE_BOTPROPERTIESDIALOG_H
#define QIV_FE_BOTPROPERTIESDIALOG_H

#include "back-end/botknowledge.h"

#include <QDialog>
#include <QMap>
#include <QString>

class QLineEdit;
class QTableWidget;

namespace Qiv {
namespace FE {

/// The bot's properties: the standard ones, each in a line, and the others in a table,
/// among them every property the rules and the knowledge set read, with how many of them
/// read it. A property that is read but empty is highlighted. OK is refused while a pair
/// has no valid, unique name.
class BotPropertiesDialog : public QDialog
{
    Q_OBJECT

public:
    typedef QMap<QString, BE::BotKnowledge::PropertyUse> Uses;

    BotPropertiesDialog(
        const QMap<QString, QString> &properties, const Uses &uses, QWidget *parent = nullptr);

    /// The properties as edited; empty values left out.
    QMap<QString, QString> properties() const;
    /// The properties read but empty, as the dialog highlights them now.
    QStringList missingProperties() const;

    void accept() override;

private slots:
    void onAddPairClicked();
    void onRemovePairClicked();

private:
    QWidget *standardRow(const QString &name, const QString &value);
    void appendPair(const QString &name, const QString &value);
    QString problemWithPairs() const;
    /// Highlights the values that are read but empty, and only those.
    void updateHighlights();
    QString usesText(const QString &name) const;

    QMap<QString, QLineEdit *> m_standardEdits;
    QTableWidget *m_pairsTable;
    Uses m_uses;
};

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_BOTPROPERTIESDIALOG_H
