#ifndef QIV_SERVICE_RULESFILEWATCHER_H
#define QIV_SERVICE_RULESFILEWATCHER_H

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

namespace Qiv {
namespace Service {

/// Tells when a file has changed on disk: written in place, replaced by a rename (as
/// the window saves), deleted or created. A burst of changes (a copy written in several
/// pieces) is told once, when the file has been quiet for settleTime(); changes of other
/// files in its folder are not told.
class RulesFileWatcher : public QObject
{
    Q_OBJECT

public:
    explicit RulesFileWatcher(const QString &path, QObject *parent = nullptr);

    /// How long the file must stay unchanged before changed() is emitted.
    static int settleTime();

signals:
    void changed();

private:
    /// What tells one version of the file from another: its inode, size and time of
    /// change; empty when there is no file.
    QByteArray signature() const;
    void watch();
    void onSomethingChanged();
    void onSettled();

    QString m_path;
    QByteArray m_signature;
    QFileSystemWatcher m_watcher;
    QTimer m_settleTimer;
};

} // namespace Service
} // namespace Qiv

#endif // QIV_SERVICE_RULESFILEWATCHER_H
