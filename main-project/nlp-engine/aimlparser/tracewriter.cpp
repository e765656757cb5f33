#include "nlp-engine/aimlparser/tracewriter.h"

#include <QFileDevice>
#include <QIODevice>

namespace Qiv {
namespace Aiml {

TraceWriter::TraceWriter(QIODevice *device) : m_device(device)
{ }

void TraceWriter::release()
{
    m_holding = false;
    writeHeld();
}

void TraceWriter::append(Indent indent)
{
    m_held.append(QString(2 * indent.depth, QLatin1Char(' ')));
}

void TraceWriter::writeHeld()
{
    if (m_holding || m_held.isEmpty())
        return;
    // UTF-8, without a stream's own buffer in between; a file is flushed so that it
    // holds every line at once.
    m_device->write(m_held.toUtf8());
    if (auto *file = qobject_cast<QFileDevice *>(m_device))
        file->flush();
    // Keeps the allocation for the next request.
    m_held.truncate(0);
}

} // namespace Aiml
} // namespace Qiv
