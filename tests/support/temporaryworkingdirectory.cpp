/*
 * Remembers the current directory before entering the temporary one, and returns to it before
 * m_dir's destructor removes that directory.
 */
#include "support/temporaryworkingdirectory.h"

#include <QDir>

namespace Qiv {
namespace Test {

TemporaryWorkingDirectory::TemporaryWorkingDirectory()
    : m_previous(QDir::currentPath())
{
    m_entered = m_dir.isValid() && QDir::setCurrent(m_dir.path());
}

TemporaryWorkingDirectory::~TemporaryWorkingDirectory()
{
    QDir::setCurrent(m_previous);
}

} // namespace Test
} // namespace Qiv
