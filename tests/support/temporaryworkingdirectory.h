#ifndef TEMPORARYWORKINGDIRECTORY_H
#define TEMPORARYWORKINGDIRECTORY_H

#include <QString>
#include <QTemporaryDir>

namespace Qiv {
namespace Test {

/// A fresh temporary directory made the process's working directory for as long as the
/// object lives; the previous working directory is restored and the directory removed
/// when it goes. The program keeps its files in the working directory, so every test
/// that creates the facade, a virtual user or the window runs inside one of these.
class TemporaryWorkingDirectory
{
public:
    TemporaryWorkingDirectory();
    ~TemporaryWorkingDirectory();
    TemporaryWorkingDirectory(const TemporaryWorkingDirectory &) = delete;
    TemporaryWorkingDirectory &operator=(const TemporaryWorkingDirectory &) = delete;

    /// True when the directory was created and entered.
    bool isValid() const { return m_entered; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QString m_previous;
    QTemporaryDir m_dir;
    bool m_entered = false;
};

} // namespace Test
} // namespace Qiv

#endif // TEMPORARYWORKINGDIRECTORY_H
