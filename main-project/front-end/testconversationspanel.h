#ifndef QIV_FE_TESTCONVERSATIONSPANEL_H
#define QIV_FE_TESTCONVERSATIONSPANEL_H

#include "back-end/testconversation.h"
#include "back-end/testconversationrunner.h"

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace Qiv {
namespace BE {
class CoreApp;
}

namespace FE {

/// The bot's test conversations: the list of them with whether each passes, kept in the
/// test conversation file of the working folder, run against the rules as taught.
class TestConversationsPanel : public QWidget
{
    Q_OBJECT

public:
    /// Reads the file `path`; a file that cannot be read is shown as such and never
    /// written over.
    TestConversationsPanel(BE::CoreApp *coreApp, const QString &path, QWidget *parent = nullptr);

    const QList<BE::TestConversation> &conversations() const { return m_conversations; }
    const QList<BE::TestConversationRunner::Failure> &failures() const { return m_failures; }

    /// Asks for a name and keeps `steps` as a new test conversation.
    void saveConversation(const QList<BE::TestConversation::Step> &steps);
    /// Runs every test with the rules as taught and shows which pass.
    void run();

signals:
    /// The tests ran again: after a teaching, or once a test was saved or removed.
    void failuresChanged(const QList<BE::TestConversationRunner::Failure> &failures);

private:
    void read();
    bool write();
    void removeSelected();
    void showConversations();

    BE::CoreApp *m_coreApp;
    QString m_path;
    QList<BE::TestConversation> m_conversations;
    QList<BE::TestConversationRunner::Failure> m_failures;
    // Set while the file cannot be read: then nothing is written over it.
    bool m_unreadable = false;
    QTreeWidget *m_list;
    QLabel *m_status;
    QPushButton *m_removeButton;
};

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_TESTCONVERSATIONSPANEL_H
