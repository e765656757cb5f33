/*
 * Keeps the links, content and saved state of rule tree nodes, and streams a rule with its
 * subtree. The mutators mark only the rule they are called on as Unsaved; nothing is passed up to
 * the parent, so a changed child leaves its ancestors' status alone. Writing and cloning recurse
 * through the children, while reading is left to RuleRecordReader.
 */
#include "back-end/rule/rule.h"

#include "back-end/rule/rulerecordreader.h"

#include <QDataStream>

namespace Qiv {
namespace BE {

Rule::Rule(Rule *parent) : Rule(QStringLiteral(""), OrdinaryRule, parent)
{ }

Rule::Rule(const QString &name, Rule *parent) : Rule(name, OrdinaryRule, parent)
{ }

// A parent given here only sets the back pointer. The parent neither lists nor owns the rule until
// appendChild or insertChild adds it.
Rule::Rule(const QString &name, Type type, Rule *parent)
    : m_name(name), m_parentItem(parent), m_type(type), m_status(Unsaved)
{ }

Rule::Rule(const QString &name, const QStringList &input, const QStringList &output, Rule *parent)
    : m_name(name)
    , m_input(input)
    , m_output(output)
    , m_parentItem(parent)
    , m_type(OrdinaryRule)
    , m_status(Unsaved)
{ }

// The parent's list is not updated, so a listed rule must be taken out before it is deleted, as
// removeChildren does; otherwise the parent would delete it a second time.
Rule::~Rule()
{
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
    // An unchanged name keeps a Saved rule Saved; setInput and setOutput make no such comparison.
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
    // Each new rule goes in at the same position and pushes the earlier ones down, which makes no
    // difference as they are all blank.
    for (int i = 0; i < count; ++i)
        m_childItems.insert(position, new Rule(this));
    markUnsaved();
    return true;
}

// The item must not be null. The assertion disappears in builds without assertions, whereas
// insertChild tests the same conditions at run time and returns false.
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
    // Without this, insertChild on another parent would refuse the rule.
    item->m_parentItem = nullptr;
    markUnsaved();
    return item;
}

Rule *Rule::clone() const
{
    auto *copy = new Rule(m_name, m_input, m_output);
    // The constructor used above makes an OrdinaryRule, so the type has to be copied separately.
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
    // The list closes up after each removal, so the position stays the same: removing two at 1
    // from A, B, C, D deletes B, then C.
    for (int i = 0; i < count; ++i)
        delete m_childItems.takeAt(position);
    markUnsaved();
    return true;
}

void Rule::removeAllChildren()
{
    removeChildren(0, childCount());
}

// The child count comes before the children so that the reader knows how many records follow.
// Field order and 32-bit widths must match RuleRecordReader::readRecord. Status and id are not
// part of the record.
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
    RuleRecordReader reader(in);
    reader.read(rule);
    // The reader works on the stream's device, so a failure has to be copied back for the stream's
    // user to see it.
    in.setStatus(reader.status());
    return in;
}

} // namespace BE
} // namespace Qiv
