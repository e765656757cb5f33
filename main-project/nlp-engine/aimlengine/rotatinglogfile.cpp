#include "nlp-engine/aimlengine/rotatinglogfile.h"

namespace Qiv {
namespace Nlp {

namespace {

// Written to the file unbuffered: a QFile's buffer would hold a write back from the disk.
constexpr QIODevice::OpenMode FileMode
    = QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered;

} // namespace

RotatingLogFile::RotatingLogFile(const QString &fileName, qint64 maxBytes, int keptFiles)
    : m_file(fileName), m_maxBytes(maxBytes), m_keptFiles(keptFiles)
{
    Q_ASSERT(m_maxBytes > 0 && m_keptFiles >= 0);
}

RotatingLogFile::~RotatingLogFile()
{
    close();
}

bool RotatingLogFile::open(OpenMode mode)
{
    if (isOpen() || (mode & ReadOnly) || !(mode & WriteOnly) || !m_file.open(FileMode))
        return false;
    m_size = 0;
    return QIODevice::open(WriteOnly | Unbuffered);
}

void RotatingLogFile::close()
{
    if (!isOpen())
        return;
    m_file.close();
    QIODevice::close();
}

QString RotatingLogFile::keptFileName(int index) const
{
    return m_file.fileName() + QLatin1Char('.') + QString::number(index);
}

qint64 RotatingLogFile::readData(char *, qint64)
{
    return -1;
}

qint64 RotatingLogFile::writeData(const char *data, qint64 size)
{
    if (m_size > 0 && m_size + size > m_maxBytes)
        rotate();
    // A file that could not be started afresh takes nothing more: the trace is lost,
    // not the program.
    if (!m_file.isOpen())
        return -1;
    const qint64 written = m_file.write(data, size);
    if (written > 0)
        m_size += written;
    return written;
}

/// Moves the kept files one place on, the oldest out, and the file to the first place,
/// then starts it afresh.
void RotatingLogFile::rotate()
{
    m_file.close();
    if (m_keptFiles > 0) {
        QFile::remove(keptFileName(m_keptFiles));
        for (int index = m_keptFiles - 1; index >= 1; --index)
            QFile::rename(keptFileName(index), keptFileName(index + 1));
        // A name that cannot be moved is emptied below: the size stays bounded either way.
        QFile::rename(m_file.fileName(), keptFileName(1));
    }
    m_size = 0;
    m_file.open(FileMode);
}

} // namespace Nlp
} // namespace Qiv
