#include "rule/rulerecordreader.h"

#include "rule/rule.h"
#include "rule/rulerecordformat.h"

#include <QtEndian>

namespace Qiv {
namespace BE {

using namespace RuleRecordFormat;

RuleRecordReader::RuleRecordReader(const QByteArray &records)
    : m_position(reinterpret_cast<const uchar *>(records.constData()))
    , m_end(m_position + records.size())
    , m_failed(false)
{ }

void RuleRecordReader::read(Rule &rule)
{
    readRecord(rule, 1);
}

void RuleRecordReader::readRecord(Rule &rule, int depth)
{
    // Fields go straight into the rule, so no list is copied; the setters leave the
    // rule as the stream's reader does (a null name keeps the rule's own name).
    rule.setName(readString());
    readStringList(rule.input());
    readStringList(rule.output());
    rule.setType(static_cast<Rule::Type>(readUInt32()));
    const qint32 childCount = static_cast<qint32>(readUInt32());

    if (childCount > 0 && depth >= MaxNestingDepth) {
        m_failed = true;
        return;
    }
    // Every child record takes at least twenty bytes; a larger count is damage and
    // reserves nothing.
    if (childCount > 0 && qint64(childCount) * 20 <= bytesLeft())
        rule.children().reserve(childCount);
    // A child is only made when at least part of its record is there.
    for (qint32 i = 0; i < childCount && hasMoreData(); ++i) {
        Rule *child = new Rule();
        readRecord(*child, depth + 1);
        rule.appendChild(child);
    }
}

quint32 RuleRecordReader::readUInt32()
{
    if (m_failed || bytesLeft() < 4) {
        m_failed = true;
        return 0;
    }
    const quint32 value = qFromBigEndian<quint32>(m_position);
    m_position += 4;
    return value;
}

QString RuleRecordReader::readString()
{
    const quint32 byteCount = readUInt32();
    if (m_failed || byteCount == NullStringLength)
        return QString();
    if (byteCount == 0)
        return QStringLiteral("");
    if (byteCount % 2 != 0 || byteCount > MaxStringBytes || byteCount > bytesLeft()) {
        m_failed = true;
        return QString();
    }
    QString text(static_cast<int>(byteCount / 2), Qt::Uninitialized);
    qFromBigEndian<ushort>(m_position, text.size(), text.data());
    m_position += byteCount;
    return text;
}

void RuleRecordReader::readStringList(QStringList &list)
{
    list.clear();
    const quint32 count = readUInt32();
    if (m_failed)
        return;
    // Every element takes at least its four-byte length, so a larger count is damage
    // and reserves nothing.
    if (qint64(count) * 4 <= bytesLeft())
        list.reserve(static_cast<int>(count));
    for (quint32 i = 0; i < count; ++i) {
        // Made in its place in the list: no reference count to raise and drop.
        list.append(QString());
        list.last() = readString();
        if (m_failed) {
            list.removeLast();
            return;
        }
    }
}

} // namespace BE
} // namespace Qiv
