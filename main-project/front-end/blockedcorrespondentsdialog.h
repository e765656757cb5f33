#ifndef QIV_FE_BLOCKEDCORRESPONDENTSDIALOG_H
#define QIV_FE_BLOCKEDCORRESPONDENTSDIALOG_H

#include <QDialog>

class QListWidget;
class QPushButton;

namespace Qiv {
namespace BE {
class CoreApp;
}

namespace FE {

/// The correspondents the bot does not answer; removing one answers it again at once.
class BlockedCorrespondentsDialog : public QDialog
{
    Q_OBJECT

public:
    /// `coreApp` is not owned and outlives the dialog.
    explicit BlockedCorrespondentsDialog(BE::CoreApp *coreApp, QWidget *parent = nullptr);

private slots:
    void onRemoveClicked();

private:
    void fill();

    BE::CoreApp *m_coreApp;
    QListWidget *m_list;
    QPushButton *m_removeButton;
};

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_BLOCKEDCORRESPONDENTSDIALOG_H
