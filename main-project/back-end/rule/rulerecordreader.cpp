#include "back-end/rule/rulerecordreader.h"

#include "back-end/rule/rule.h"
#include "back-end/rule/rulerecordformat.h"

#include <QIODevice>
#include <QtEndian>

#include <cstring>

namespace Qiv {
namespace BE {

using namespace RuleRecordFormat;

RuleRecordReader::RuleRecordReader(QIODevice *device, int windowBytes)
    : m_device(device)
    , m_windowBytes(qMax(windowBytes, 4))
    , m_position(0)
    , m_windowEnd(0)
    , m_readsAhead(device && !device->isSequential())
    , m_status(device ? QDataStream::Ok : QDataStream::ReadPastEnd)
{ }

RuleRecordReader::RuleRecordReader(QDataStream &in) : RuleRecordReader(in.device())
{
    fail(in.status());
}

void RuleRecordReader::read(Rule &rule)
{
    readRecord(rule, 1);
    returnUnreadBytes();
}

void RuleRecordReader::fail(QDataStream::Status status)
{
    if (m_status == QDataStream::Ok)
        m_status = status;
}

void RuleRecordReader::returnUnreadBytes()
{
    if (m_readsAhead && bytesInWindow() > 0)
        m_device->seek(m_device->pos() - bytesInWindow());
    m_position = m_windowEnd;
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
        fail(QDataStream::ReadCorruptData);
        return;
    }
    // Every child record takes at least twenty bytes; a count the window cannot prove
    // possible reserves nothing.
    if (childCount > 0 && qint64(childCount) * 20 <= bytesInWindow())
        rule.children().reserve(childCount);
    // A child is only made when at least part of its record is there.
    qint32 read = 0;
    for (; read < childCount && hasMoreData(); ++read) {
        Rule *child = new Rule();
        readRecord(*child, depth + 1);
        rule.appendChild(child);
    }
    // The data ended between two children: as cut short as within one.
    if (read < childCount)
        fail(QDataStream::ReadPastEnd);
}

const uchar *RuleRecordReader::position() const
{
    return reinterpret_cast<const uchar *>(m_window.constData()) + m_position;
}

bool RuleRecordReader::hasMoreData() const
{
    return !failed() && (m_position < m_windowEnd || !m_device->atEnd());
}

/// Makes the next `bytes` bytes readable at position(); fails when the data ends first.
bool RuleRecordReader::holdInWindow(qint64 bytes)
{
    if (failed())
        return false;
    if (bytesInWindow() >= bytes)
        return true;
    // A window larger than usual is only made when the device really holds the data,
    // so a damaged length cannot allocate more than the file has.
    if (bytes > m_windowBytes && m_device->bytesAvailable() < bytes - bytesInWindow()) {
        fail(QDataStream::ReadPastEnd);
        return false;
    }
    refillWindow(bytes);
    if (bytesInWindow() < bytes)
        fail(QDataStream::ReadPastEnd);
    return !failed();
}

void RuleRecordReader::refillWindow(qint64 bytes)
{
    const int kept = static_cast<int>(bytesInWindow());
    const int size = static_cast<int>(qMax<qint64>(m_windowBytes, bytes));
    if (m_window.size() < size)
        m_window.resize(size);
    char *window = m_window.data();
    std::memmove(window, window + m_position, static_cast<size_t>(kept));
    m_position = 0;
    m_windowEnd = kept;
    while (m_windowEnd < bytes) {
        const qint64 wanted = m_readsAhead ? m_window.size() - m_windowEnd : bytes - m_windowEnd;
        const qint64 read = m_device->read(window + m_windowEnd, wanted);
        if (read <= 0)
            break;
        m_windowEnd += static_cast<int>(read);
    }
}

quint32 RuleRecordReader::readUInt32()
{
    if (!holdInWindow(4))
        return 0;
    const quint32 value = qFromBigEndian<quint32>(position());
    m_position += 4;
    return value;
}

QString RuleRecordReader::readString()
{
    const quint32 byteCount = readUInt32();
    if (failed() || byteCount == NullStringLength)
        return QString();
    if (byteCount == 0)
        return QStringLiteral("");
    if (byteCount % 2 != 0 || byteCount > MaxStringBytes) {
        fail(QDataStream::ReadCorruptData);
        return QString();
    }
    if (!holdInWindow(byteCount))
        return QString();
    QString text(static_cast<int>(byteCount / 2), Qt::Uninitialized);
    qFromBigEndian<ushort>(position(), text.size(), text.data());
    m_position += byteCount;
    return text;
}

void RuleRecordReader::readStringList(QStringList &list)
{
    list.clear();
    const quint32 count = readUInt32();
    if (failed())
        return;
    // Every element takes at least its four-byte length; a count the window cannot
    // prove possible (damage, or a list longer than the window) reserves nothing.
    if (qint64(count) * 4 <= bytesInWindow())
        list.reserve(static_cast<int>(count));
    for (quint32 i = 0; i < count; ++i) {
        // Made in its place in the list: no reference count to raise and drop.
        list.append(QString());
        list.last() = readString();
        if (failed()) {
            list.removeLast();
            return;
        }
    }
}

} // namespace BE
} // namespace Qiv
