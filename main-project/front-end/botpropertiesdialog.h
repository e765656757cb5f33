#ifndef QIV_FE_BOTPROPERTIESDIALOG_H
#define QIV_FE_BOTPROPERTIESDIALOG_H

#include <QDialog>
#include <QMap>
#include <QString>

class QLineEdit;
class QTableWidget;

namespace Qiv {
namespace FE {

/// The bot's properties: the standard ones, each in a line, and pairs of the user's own
/// in a table. OK is refused while a pair has no valid, unique name.
class BotPropertiesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit BotPropertiesDialog(const QMap<QString, QString> &properties, QWidget *parent = nullptr);

    /// The properties as edited; empty values left out.
    QMap<QString, QString> properties() const;

    void accept() override;

private slots:
    void onAddPairClicked();
    void onRemovePairClicked();

private:
    QString problemWithPairs() const;

    QMap<QString, QLineEdit *> m_standardEdits;
    QTableWidget *m_pairsTable;
};

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_BOTPROPERTIESDIALOG_H
