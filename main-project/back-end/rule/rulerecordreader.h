#ifndef QIV_BE_RULERECORDREADER_H
#define QIV_BE_RULERECORDREADER_H

#include <QByteArray>
#include <QDataStream>
#include <QString>
#include <QStringList>

class QIODevice;

namespace Qiv {
namespace BE {

class Rule;

/// The one decoder of rule records (big-endian, as the rule file): `operator>>` and the
/// rule file's loading both read through it. It reads a window of bytes at a time, so a
/// large file costs no device call per field and is never held whole in a fresh buffer
/// (bench/foundation: loading stays within its ratio to a plain read). Damaged or
/// truncated data reads as far as it goes: counts larger than the data allocate nothing,
/// nesting is bounded, and every field after the first failure reads as empty.
class RuleRecordReader
{
public:
    /// How many bytes are read from the device at a time, unless a longer string
    /// needs more.
    static const int DefaultWindowBytes = 256 * 1024;

    /// Reads from the device's current position; `device` must outlive the reader.
    explicit RuleRecordReader(QIODevice *device, int windowBytes = DefaultWindowBytes);
    /// Reads from the stream's device, and nothing when the stream has already failed.
    explicit RuleRecordReader(QDataStream &in);

    /// Reads the first record into `rule` and its children below it, as far as the
    /// data goes, and leaves the device just after the bytes it used: a device that can
    /// seek is read ahead and put back, any other is read only as far as needed. The
    /// rules end Unsaved.
    void read(Rule &rule);
    /// Ok, or why the data ended before the record did (as a data stream reports it).
    QDataStream::Status status() const { return m_status; }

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
    bool failed() const { return m_status != QDataStream::Ok; }
    void fail(QDataStream::Status status);
    void returnUnreadBytes();

    QIODevice *m_device;
    int m_windowBytes;
    QByteArray m_window;
    int m_position;
    int m_windowEnd;
    // A sequential device cannot be given back what was read ahead.
    bool m_readsAhead;
    // Set at the first read past the end or corrupt field; every later field then
    // reads as empty, as a stream's reads do once its status is not Ok.
    QDataStream::Status m_status;
};

} // namespace BE
} // namespace Qiv

#endif // QIV_BE_RULERECORDREADER_H
