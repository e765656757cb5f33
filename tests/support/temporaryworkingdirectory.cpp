#include "support/temporaryworkingdirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace Qiv {
namespace Test {

namespace {
const QString SettingsFolder = QStringLiteral("settings");
} // namespace

TemporaryWorkingDirectory::TemporaryWorkingDirectory()
    : m_previous(QDir::currentPath())
{
    m_entered = m_dir.isValid() && QDir::setCurrent(m_dir.path());
    // The program's one settings store, kept inside the directory: a test never reads
    // or writes the settings of the user running it.
    QCoreApplication::setOrganizationName(QStringLiteral("Chatbot"));
    QCoreApplication::setApplicationName(QStringLiteral("Chatbot"));
    QSettings::setPath(
        QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath(SettingsFolder));
}

TemporaryWorkingDirectory::~TemporaryWorkingDirectory()
{
    QDir::setCurrent(m_previous);
}

} // namespace Test
} // namespace Qiv
