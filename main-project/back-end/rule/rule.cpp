#include "back-end/rule/rule.h"

#include "back-end/rule/rulerecordformat.h"

#include <QDataStream>
#include <QIODevice>

#include <QtEndian>

namespace Qiv {
namespace BE {

namespace {
// Rules live on the GUI thread only, so plain counters serve.
quint64 s_lastSerial = 0;
quint64 s_destroyedCount = 0;
} // namespace

quint64 Rule::destroyedCount()
{
    return s_destroyedCount;
}

Rule::Rule(Rule *parent) : Rule(QStringLiteral(""), OrdinaryRule, parent)
{ }

Rule::Rule(const QString &name, Rule *parent) : Rule(name, OrdinaryRule, parent)
{ }

Rule::Rule(const QString &name, Type type, Rule *parent)
    : m_name(name), m_parentItem(parent), m_type(type), m_status(Unsaved), m_serial(++s_lastSerial)
{ }

Rule::Rule(const QString &name, const QStringList &input, const QStringList &output, Rule *parent)
    : m_name(name)
    , m_input(input)
    , m_output(output)
    , m_parentItem(parent)
    , m_type(OrdinaryRule)
    , m_status(Unsaved)
    , m_serial(++s_lastSerial)
{ }

Rule::~Rule()
{
    ++s_destroyedCount;
    // List order, each child taking its own subtree with it first.
    qDeleteAll(m_childItems);
}

const Rule *Rule::child(int row) const
{
    return row >= 0 && row < m_childItems.count() ? m_childItems.at(row) : nullptr;
}

Rule *Rule::child(int row)
{
    return row >= 0 && row < m_childItems.count() ? m_childItems.at(row) : nullptr;
}

Rule *Rule::nextSibling() const
{
    if (!m_parentItem)
        return nullptr;
    const QList<Rule *> &siblings = m_parentItem->m_childItems;
    // A rule missing from its parent's list has index -1, so its "next" is the first child.
    const int next = siblings.indexOf(const_cast<Rule *>(this)) + 1;
    return next < siblings.count() ? siblings.at(next) : nullptr;
}

void Rule::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    markUnsaved();
}

QStringList &Rule::input()
{
    markUnsaved();
    return m_input;
}

void Rule::setInput(const QStringList &input)
{
    markUnsaved();
    m_input = input;
}

QStringList &Rule::output()
{
    markUnsaved();
    return m_output;
}

void Rule::setOutput(const QStringList &output)
{
    markUnsaved();
    m_output = output;
}

void Rule::setType(Type type)
{
    if (type == m_type)
        return;
    m_type = type;
    markUnsaved();
}

bool Rule::insertChildren(int position, int count)
{
    if (position < 0 || position > m_childItems.count())
        return false;
    for (int i = 0; i < count; ++i)
        m_childItems.insert(position, new Rule(this));
    markUnsaved();
    return true;
}

bool Rule::appendChild(Rule *item)
{
    Q_ASSERT_X(item->m_parentItem == 0 || item->m_parentItem == this, "Rule::appendChild",
        "item->m_parentItem == 0 || item->m_parentItem == this");
    item->m_parentItem = this;
    m_childItems.append(item);
    markUnsaved();
    return true;
}

bool Rule::insertChild(int position, Rule *item)
{
    if (!item || position < 0 || position > m_childItems.count()
        || (item->m_parentItem && item->m_parentItem != this))
        return false;
    item->m_parentItem = this;
    m_childItems.insert(position, item);
    markUnsaved();
    return true;
}

Rule *Rule::takeChild(int position)
{
    if (position < 0 || position >= m_childItems.count())
        return nullptr;
    Rule *item = m_childItems.takeAt(position);
    item->m_parentItem = nullptr;
    markUnsaved();
    return item;
}

Rule *Rule::clone() const
{
    auto *copy = new Rule(m_name, m_input, m_output);
    copy->m_type = m_type;
    for (const Rule *child : m_childItems)
        copy->appendChild(child->clone());
    return copy;
}

bool Rule::removeChildren(int position, int count)
{
    // 64-bit, so that a huge position or count cannot wrap round past the check.
    if (position < 0 || qint64(position) + count > m_childItems.count())
        return false;
    for (int i = 0; i < count; ++i)
        delete m_childItems.takeAt(position);
    markUnsaved();
    return true;
}

void Rule::removeAllChildren()
{
    removeChildren(0, childCount());
}

namespace {

using namespace RuleRecordFormat;

// Up to this length a string is simply read; asking a file how much is left costs a
// system call, so only longer strings are checked against the remaining data first.
const quint32 UncheckedStringBytes = 64 * 1024;

bool canRead(const QDataStream &in)
{
    return in.status() == QDataStream::Ok;
}

/// Whether the stream still holds at least `bytes` bytes. Without a device the
/// length is unknown, so only the stream status can stop a runaway count.
bool holdsAtLeast(QDataStream &in, qint64 bytes)
{
    const QIODevice *device = in.device();
    return !device || device->bytesAvailable() >= bytes;
}

/// QDataStream's own string reader reserves whatever length the data announces; a
/// damaged file could ask for gigabytes. This one allocates a long string only when
/// the bytes are really there.
QString readString(QDataStream &in)
{
    quint32 byteCount = 0;
    in >> byteCount;
    if (!canRead(in))
        return QString();
    if (byteCount == NullStringLength)
        return QString();
    if (byteCount == 0)
        return QStringLiteral("");
    if (byteCount % 2 != 0 || byteCount > MaxStringBytes) {
        in.setStatus(QDataStream::ReadCorruptData);
        return QString();
    }
    if (byteCount > UncheckedStringBytes && !holdsAtLeast(in, byteCount)) {
        in.setStatus(QDataStream::ReadPastEnd);
        return QString();
    }
    QString text(static_cast<int>(byteCount / 2), Qt::Uninitialized);
    char *raw = reinterpret_cast<char *>(text.data());
    if (in.readRawData(raw, static_cast<int>(byteCount)) != static_cast<int>(byteCount)) {
        in.setStatus(QDataStream::ReadPastEnd);
        return QString();
    }
    qFromBigEndian<ushort>(raw, text.size(), raw);
    return text;
}

/// Keeps the elements read before the data ran out; the count alone reserves nothing.
QStringList readStringList(QDataStream &in)
{
    QStringList list;
    quint32 count = 0;
    in >> count;
    for (quint32 i = 0; i < count && canRead(in); ++i) {
        const QString element = readString(in);
        if (!canRead(in))
            break;
        list.append(element);
    }
    return list;
}

qint32 readInt(QDataStream &in)
{
    qint32 value = 0;
    in >> value;
    return canRead(in) ? value : 0;
}

bool hasMoreData(QDataStream &in)
{
    return canRead(in) && !in.atEnd();
}

void readRecord(QDataStream &in, Rule &rule, int depth)
{
    const QString name = readString(in);
    const QStringList input = readStringList(in);
    const QStringList output = readStringList(in);
    const qint32 type = readInt(in);
    const qint32 childCount = readInt(in);

    rule.setName(name);
    rule.setInput(input);
    rule.setOutput(output);
    rule.setType(static_cast<Rule::Type>(type));

    if (childCount > 0 && depth >= MaxNestingDepth) {
        in.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    // A damaged count cannot run away: the loop ends with the data, and a child is
    // only made when at least part of its record is there.
    for (qint32 i = 0; i < childCount && hasMoreData(in); ++i) {
        Rule *child = new Rule();
        readRecord(in, *child, depth + 1);
        rule.appendChild(child);
    }
}

} // namespace

QDataStream &operator<<(QDataStream &out, const Rule &rule)
{
    out << rule.name() << rule.input() << rule.output() << static_cast<qint32>(rule.type())
        << static_cast<qint32>(rule.childCount());
    for (const Rule *child : rule.children())
        out << *child;
    return out;
}

QDataStream &operator>>(QDataStream &in, Rule &rule)
{
    readRecord(in, rule, 1);
    return in;
}

} // namespace BE
} // namespace Qiv
