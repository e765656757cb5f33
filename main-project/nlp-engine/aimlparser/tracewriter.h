#ifndef QIV_AIML_TRACEWRITER_H
#define QIV_AIML_TRACEWRITER_H

#include <QString>

class QIODevice;

namespace Qiv {
namespace Aiml {

/// Writes the interpreter's plain-text trace to a log device, line by line or, while
/// a request holds it, all at once when the request ends: a flush per line cost as
/// much as answering.
class TraceWriter
{
public:
    /// `device` must already be open for writing; it is not owned. Null writes nothing.
    explicit TraceWriter(QIODevice *device);

    TraceWriter(const TraceWriter &) = delete;
    TraceWriter &operator=(const TraceWriter &) = delete;

    /// A part that stands for the indentation of a request `depth` levels deep.
    struct Indent
    {
        int depth;
    };

    /// Writes the concatenated parts, appended one by one to the held text.
    template<typename... Parts> void write(const Parts &...parts)
    {
        // Without a device the text would only be held, growing without bound.
        if (!m_device)
            return;
        (append(parts), ...);
        writeHeld();
    }

    /// Holds what is written from now on until release().
    void hold() { m_holding = true; }
    void release();

private:
    template<typename Part> void append(const Part &part) { m_held.append(part); }
    void append(Indent indent);
    void writeHeld();

    QIODevice *const m_device;
    // Text not yet written: of the request in progress while held.
    QString m_held;
    bool m_holding = false;
};

} // namespace Aiml
} // namespace Qiv

#endif // QIV_AIML_TRACEWRITER_H
