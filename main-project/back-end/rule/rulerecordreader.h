#ifndef QIV_BE_RULERECORDREADER_H
#define QIV_BE_RULERECORDREADER_H

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Qiv {
namespace BE {

class Rule;

/// Decodes a rule tree from records held in memory. Gives exactly the tree that
/// `operator>>` gives on the same bytes, damaged or truncated ones included, without
/// the per-field device calls of a stream: loading a large rule file is then mostly
/// making its strings.
class RuleRecordReader
{
public:
    /// `records` must outlive the reader; it is read, never copied.
    explicit RuleRecordReader(const QByteArray &records);

    /// Reads the first record into `rule` and its children below it, as far as the
    /// data goes. The rules end Unsaved, as after `operator>>`.
    void read(Rule &rule);

private:
    void readRecord(Rule &rule, int depth);
    QString readString();
    void readStringList(QStringList &list);
    quint32 readUInt32();
    qint64 bytesLeft() const { return m_end - m_position; }
    bool hasMoreData() const { return !m_failed && m_position < m_end; }

    const uchar *m_position;
    const uchar *m_end;
    // Set at the first read past the end or corrupt field; every later field then
    // reads as empty, as a stream's reads do once its status is not Ok.
    bool m_failed;
};

} // namespace BE
} // namespace Qiv

#endif // QIV_BE_RULERECORDREADER_H
