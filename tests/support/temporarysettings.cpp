/*
 * Redirects QSettings through its process-wide defaults, so that default-constructed QSettings
 * objects in this process meet in one file under m_dir.
 */
#include "support/temporarysettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>

namespace Qiv {
namespace Test {

TemporarySettings::TemporarySettings()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Chatbot"));
    QCoreApplication::setApplicationName(QStringLiteral("Chatbot"));
    // The system scope is redirected too, since QSettings falls back to it for keys the user scope
    // lacks.
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, m_dir.path());
        QSettings::setPath(format, QSettings::SystemScope, m_dir.path());
    }
    clear();
}

void TemporarySettings::clear()
{
    QSettings settings;
    settings.clear();
    settings.sync();
}

QString TemporarySettings::fileName() const
{
    return QSettings().fileName();
}

QString TemporarySettings::fileText() const
{
    // Changes still held in memory are written out before the file is read; a file that cannot be
    // opened gives an empty text.
    QSettings().sync();
    QFile file(fileName());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace Test
} // namespace Qiv
