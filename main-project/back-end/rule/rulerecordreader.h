#ifndef QIV_BE_RULERECORDREADER_H
#define QIV_BE_RULERECORDREADER_H

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

namespace Qiv {
namespace BE {

class Rule;

/// Decodes a rule tree from a device, a window of bytes at a time. Gives exactly the
/// tree that `operator>>` gives on the same bytes, damaged or truncated ones included,
/// without the per-field device calls of a stream, and without holding the whole
/// file in a fresh buffer: loading a large rule file is then mostly making its strings.
class RuleRecordReader
{
public:
    /// How many bytes are read from the device at a time, unless a longer string
    /// needs more.
    static const int DefaultWindowBytes = 256 * 1024;

    /// Reads from the device's current position, and ahead of the records it needs;
    /// `device` must outlive the reader.
    explicit RuleRecordReader(QIODevice *device, int windowBytes = DefaultWindowBytes);

    /// Reads the first record into `rule` and its children below it, as far as the
    /// data goes. The rules end Unsaved, as after `operator>>`.
    void read(Rule &rule);

private:
    void readRecord(Rule &rule, int depth);
    QString readString();
    void readStringList(QStringList &list);
    quint32 readUInt32();
    bool holdInWindow(qint64 bytes);
    void refillWindow(qint64 bytes);
    qint64 bytesInWindow() const { return m_windowEnd - m_position; }
    const uchar *position() const;
    bool hasMoreData() const;

    QIODevice *m_device;
    int m_windowBytes;
    QByteArray m_window;
    int m_position;
    int m_windowEnd;
    // Set at the first read past the end or corrupt field; every later field then
    // reads as empty, as a stream's reads do once its status is not Ok.
    bool m_failed;
};

} // namespace BE
} // namespace Qiv

#endif // QIV_BE_RULERECORDREADER_H
