/*
 * Reads the process's status text afresh on each call and picks one field from it.
 */
#include "support/processmemory.h"

#include <QByteArray>
#include <QFile>
#include <QList>

namespace ProcessMemory {

double kilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The extra 1 skips the colon, so "VmRSS:   2048 kB" is cut to "2048 kB" and gives 2048.
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field)) + 1).trimmed().split(' ').first().toDouble();
    }
    return -1;
}

double megabytes(const char *field)
{
    const double kb = kilobytes(field);
    return kb < 0 ? -1 : kb / 1024;
}

} // namespace ProcessMemory
