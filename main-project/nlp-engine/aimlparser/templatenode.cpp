/*
 * Builds, edits, compares and writes the tree of a template, from a DOM document, from calls of
 * generating code, or from plain markup text through a small reader that gives up on anything
 * unusual. Each way in shares the common names and fixes an element's tag when its name is set, so
 * evaluation can switch on the tag. While a tree is built, each node keeps its children in its own
 * vector. Packing comes last: it consumes the tree and lays all nodes in one block, and readers
 * that go through children() work on both forms alike.
 */
#include "nlp-engine/aimlparser/templatenode.h"

#include "nlp-engine/aimlparser/prefetch.h"

#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QHash>

#include <algorithm>

namespace Qiv {
namespace Aiml {

namespace {

// Text nodes store no name of their own; nodeName() returns a reference, so this string must
// outlive each call.
const QString TextNodeName = QStringLiteral("#text");

/// The tag names of generated templates, shared instead of allocated per node.
QString sharedName(QStringView name)
{
    // Those of read documents too: a streaming reader names every element anew.
    static const QString names[] = {QStringLiteral("template"), QStringLiteral("random"),
        QStringLiteral("li"), QStringLiteral("star"), QStringLiteral("think"),
        QStringLiteral("set"), QStringLiteral("get"), QStringLiteral("condition"),
        QStringLiteral("srai"), QStringLiteral("sr"), QStringLiteral("that"), QStringLiteral("br"),
        QStringLiteral("name"), QStringLiteral("value"), QStringLiteral("category"),
        QStringLiteral("pattern"), QStringLiteral("bot"), QStringLiteral("person"),
        QStringLiteral("#comment"), QStringLiteral("topic"), QStringLiteral("index"),
        QStringLiteral("uppercase"), QStringLiteral("lowercase"), QStringLiteral("formal"),
        QStringLiteral("sentence"), QStringLiteral("input"), QStringLiteral("thatstar"),
        QStringLiteral("topicstar"), QStringLiteral("person2"), QStringLiteral("gender"),
        QStringLiteral("html:br"), QStringLiteral("date"), QStringLiteral("size"),
        QStringLiteral("id"), QStringLiteral("version"), QStringLiteral("learn"),
        QStringLiteral("system"), QStringLiteral("gossip")};
    // The comparison works on the view, so a known name costs no allocation.
    for (const QString &known : names) {
        if (known == name)
            return known;
    }
    // An unlisted name is copied out of the view, so the result never depends on the caller's
    // buffer.
    return name.toString();
}

// Case matters, and several names can share a tag: "br" and "html:br" both give Br, "learn" and
// "learnf" both give Learn. A name not in the table gives Unknown, which evaluation reports in its
// log.
TemplateNode::Tag tagNamed(const QString &name)
{
    using Tag = TemplateNode::Tag;
    static const QHash<QString, Tag> tags = {{QStringLiteral("random"), Tag::Random},
        {QStringLiteral("condition"), Tag::Condition}, {QStringLiteral("set"), Tag::Set},
        {QStringLiteral("srai"), Tag::Srai}, {QStringLiteral("think"), Tag::Think},
        {QStringLiteral("system"), Tag::System}, {QStringLiteral("learn"), Tag::Learn},
        {QStringLiteral("uppercase"), Tag::Uppercase},
        {QStringLiteral("lowercase"), Tag::Lowercase}, {QStringLiteral("star"), Tag::Star},
        {QStringLiteral("thatstar"), Tag::ThatStar}, {QStringLiteral("topicstar"), Tag::TopicStar},
        {QStringLiteral("that"), Tag::That}, {QStringLiteral("sr"), Tag::Sr},
        {QStringLiteral("br"), Tag::Br}, {QStringLiteral("html:br"), Tag::Br},
        {QStringLiteral("get"), Tag::Get}, {QStringLiteral("bot"), Tag::Bot},
        {QStringLiteral("person"), Tag::Person}, {QStringLiteral("person2"), Tag::Person2},
        {QStringLiteral("gender"), Tag::Gender}, {QStringLiteral("formal"), Tag::Formal},
        {QStringLiteral("sentence"), Tag::Sentence}, {QStringLiteral("gossip"), Tag::Gossip},
        {QStringLiteral("date"), Tag::Date}, {QStringLiteral("size"), Tag::Size},
        {QStringLiteral("id"), Tag::Id}, {QStringLiteral("version"), Tag::Version},
        {QStringLiteral("input"), Tag::Input}, {QStringLiteral("li"), Tag::ListItem},
        {QStringLiteral("template"), Tag::Template}, {QStringLiteral("pattern"), Tag::Pattern},
        {QStringLiteral("parsedCondition"), Tag::ParsedCondition},
        {QStringLiteral("learnf"), Tag::Learn}, {QStringLiteral("oob"), Tag::Oob},
        {QStringLiteral("sraix"), Tag::Sraix}, {QStringLiteral("explode"), Tag::Explode},
        {QStringLiteral("first"), Tag::First}, {QStringLiteral("rest"), Tag::Rest},
        {QStringLiteral("normalize"), Tag::Normalize},
        {QStringLiteral("denormalize"), Tag::Denormalize},
        {QStringLiteral("request"), Tag::Request}, {QStringLiteral("response"), Tag::Response},
        {QStringLiteral("program"), Tag::Program}, {QStringLiteral("loop"), Tag::Loop},
        {QStringLiteral("map"), Tag::Map}, {QStringLiteral("vocabulary"), Tag::Vocabulary},
        {QStringLiteral("interval"), Tag::Interval}, {QStringLiteral("name"), Tag::NameElement},
        {QStringLiteral("var"), Tag::VarElement}, {QStringLiteral("value"), Tag::ValueElement},
        {QStringLiteral("index"), Tag::IndexElement},
        {QStringLiteral("default"), Tag::DefaultElement},
        {QStringLiteral("format"), Tag::FormatElement}};
    return tags.value(name, Tag::Unknown);
}

} // namespace

TemplateNode TemplateNode::element(QStringView name)
{
    TemplateNode node;
    node.m_kind = Element;
    node.setName(sharedName(name));
    return node;
}

// Derives the tag from the name, so that the hash lookup happens once per node and not at each
// evaluation. Assigning m_name alone would leave the old tag in force.
void TemplateNode::setName(const QString &name)
{
    m_name = name;
    m_tag = tagNamed(name);
}

TemplateNode TemplateNode::text(const QString &text)
{
    TemplateNode node;
    node.m_kind = Text;
    node.m_text = text;
    return node;
}

namespace {

const QLatin1String XmlSpaceAttribute("xml:space");

/// What the nearest "xml:space" above `node` says of white-space-only text: dropped
/// ("default") or kept ("preserve", or no such attribute).
bool ancestorsDropBlankText(const QDomNode &node)
{
    // By the attribute's node name, as fromDom reads it: with namespace processing a
    // lookup by the qualified name misses it.
    for (QDomNode parent = node.parentNode(); parent.isElement(); parent = parent.parentNode()) {
        // A value other than "default" and "preserve" decides nothing, and the search goes on to
        // the next element outwards.
        const QDomNamedNodeMap attributes = parent.attributes();
        for (int i = 0; i < attributes.count(); ++i) {
            const QDomNode attribute = attributes.item(i);
            if (attribute.nodeName() != XmlSpaceAttribute)
                continue;
            if (attribute.nodeValue() == QLatin1String("default"))
                return true;
            if (attribute.nodeValue() == QLatin1String("preserve"))
                return false;
        }
    }
    return false;
}

} // namespace

// The elements above `node` are not converted, so what they say of blank text is looked up once
// here. From then on the recursion hands the decision down, and no node has to climb the document
// again.
TemplateNode TemplateNode::fromDom(const QDomNode &node)
{
    return fromDom(node, ancestorsDropBlankText(node));
}

TemplateNode TemplateNode::fromDom(const QDomNode &node, bool dropBlankText)
{
    TemplateNode result;
    if (node.isText()) {
        result.m_kind = Text;
        result.m_text = node.nodeValue();
        return result;
    }
    // Whatever is neither text nor element, such as a comment, is kept as Other under its DOM
    // name; it has no attributes, so the loop below does nothing for it.
    result.m_kind = node.isElement() ? Element : Other;
    result.setName(sharedName(node.nodeName()));
    const QDomNamedNodeMap attributes = node.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomNode attribute = attributes.item(i);
        result.m_attributes.append(
            qMakePair(sharedName(attribute.nodeName()), attribute.nodeValue()));
    }
    // Asked only now, because it reads the attributes just copied into `result`; before the loop
    // an "xml:space" on this very node would go unnoticed.
    const bool dropBelow = result.dropsBlankText(dropBlankText);
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (dropBelow && child.isText() && TemplateMarkup::isWhiteSpaceOnly(child.nodeValue()))
            continue;
        // The child gets this node's decision as its inherited one, and may overrule it for its
        // own subtree.
        result.m_children.push_back(fromDom(child, dropBelow));
    }
    return result;
}

// The node's own "xml:space" wins over the inherited answer. With `ancestorsDrop` true, a node
// that says "preserve" gives false, and so keeps the blank texts directly below it; without the
// attribute it gives true.
bool TemplateNode::dropsBlankText(bool ancestorsDrop) const
{
    for (const QPair<QString, QString> &attribute : m_attributes) {
        if (attribute.first != XmlSpaceAttribute)
            continue;
        if (attribute.second == QLatin1String("default"))
            return true;
        if (attribute.second == QLatin1String("preserve"))
            return false;
    }
    return ancestorsDrop;
}

// Applies to a finished tree the rule that fromDom applies while reading. It edits m_children, so
// it must run before pack(), whose nodes keep their children elsewhere.
void TemplateNode::dropBlankText(bool ancestorsDrop)
{
    const bool dropBelow = dropsBlankText(ancestorsDrop);
    if (dropBelow) {
        m_children.erase(std::remove_if(m_children.begin(), m_children.end(),
                             [](const TemplateNode &child) {
                                 return child.isText()
                                     && TemplateMarkup::isWhiteSpaceOnly(child.m_text);
                             }),
            m_children.end());
    }
    // Needed even when nothing was dropped here, since a child may carry its own "default". It
    // runs after the erasure, so removed nodes are not visited.
    for (TemplateNode &child : m_children)
        child.dropBlankText(dropBelow);
}

TemplateNode TemplateNode::other(QStringView name)
{
    TemplateNode node;
    node.m_kind = Other;
    node.setName(sharedName(name));
    return node;
}

// Does not look for an attribute of the same name, which saves a search but leaves uniqueness to
// the caller: of two equal names, attribute() and hasAttribute() would find the first one only.
// setAttribute() is the one that replaces.
void TemplateNode::appendAttribute(QStringView name, const QString &value)
{
    m_attributes.append(qMakePair(sharedName(name), value));
}

// Moves the child out but leaves its slot in the vector, so the indexes of its siblings do not
// shift while a caller takes them one by one. `index` must be that of an existing child, and each
// child can be taken once.
TemplateNode TemplateNode::takeChild(int index)
{
    return std::move(m_children[std::size_t(index)]);
}

const QString &TemplateNode::nodeName() const
{
    return m_kind == Text ? TextNodeName : m_name;
}

bool TemplateNode::hasAttribute(const QString &name) const
{
    return std::any_of(m_attributes.cbegin(), m_attributes.cend(),
        [&name](const QPair<QString, QString> &attribute) { return attribute.first == name; });
}

// The fallback stands for a missing attribute only; one that is present with an empty value gives
// the empty value.
QString TemplateNode::attribute(const QString &name, const QString &fallback) const
{
    for (const QPair<QString, QString> &attribute : m_attributes) {
        if (attribute.first == name)
            return attribute.second;
    }
    return fallback;
}

// A replaced attribute keeps its place in the list. The name is stored as given, so a caller that
// wants the shared string passes it through sharedName first.
void TemplateNode::setAttribute(const QString &name, const QString &value)
{
    for (QPair<QString, QString> &attribute : m_attributes) {
        if (attribute.first == name) {
            attribute.second = value;
            return;
        }
    }
    m_attributes.append(qMakePair(name, value));
}

// A view, not a copy: it points into the packed block or into m_children, and adding a child to
// the node may invalidate it. A packed node without children takes the second way, and its vector
// is empty.
TemplateNode::Children TemplateNode::children() const
{
    if (m_packedChildren)
        return Children(m_packedChildren, m_packedCount);
    return Children(m_children.data(), int(m_children.size()));
}

namespace {

// Counts the node itself as well: a template holding one text and one "star" gives 3. pack()
// relies on the exact total for its reservation.
int nodeCount(const TemplateNode &node)
{
    int count = 1;
    for (const TemplateNode &child : node.children())
        count += nodeCount(child);
    return count;
}

} // namespace

// For a root A with children B and C, and D below B, the block becomes A B C D: A points at slot 1
// with count 2, B at slot 3 with count 1, C and D have count 0. The tree is taken by value because
// its names, texts and attributes are moved out of it.
TemplatePointer TemplateNode::pack(TemplateNode root)
{
    // Owns the array that the packed nodes point into, so all of them live and die together.
    struct Block
    {
        std::vector<TemplateNode> nodes;
    };
    auto block = std::make_shared<Block>();
    std::vector<TemplateNode> &nodes = block->nodes;
    // Reserved whole, so that the children's addresses stay as they are taken.
    nodes.reserve(std::size_t(nodeCount(root)));
    // Breadth first: each node's children follow one another. `sources` holds the node
    // of the tree being packed that each packed node was made from.
    std::vector<TemplateNode *> sources {&root};
    // Takes everything but the children. Those stay in the source, as the walk still has to reach
    // them through `sources`. The tag is copied along with the name, which spares another lookup.
    const auto shallowCopy = [](TemplateNode &source) {
        TemplateNode node;
        node.m_kind = source.m_kind;
        node.m_tag = source.m_tag;
        node.m_name = std::move(source.m_name);
        node.m_text = std::move(source.m_text);
        node.m_attributes = std::move(source.m_attributes);
        return node;
    };
    nodes.push_back(shallowCopy(root));
    // `nodes` grows during the loop, hence an index and a size read anew each time; the walk ends
    // once it has caught up with the last node added. Both vectors grow together, so nodes[i] was
    // made from sources[i].
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        TemplateNode &source = *sources[i];
        nodes[i].m_packedCount = int(source.m_children.size());
        if (source.m_children.empty())
            continue;
        // The next free slot, which the first child fills just below. Without the reservation a
        // push could move the array and leave this pointer dangling.
        nodes[i].m_packedChildren = nodes.data() + nodes.size();
        for (TemplateNode &child : source.m_children) {
            nodes.push_back(shallowCopy(child));
            sources.push_back(&child);
        }
    }
    // Points at the root but shares ownership of the whole block, so holding the root keeps every
    // node below it alive.
    return TemplatePointer(block, nodes.data());
}

// The reference holds until the next child is appended to the same node, which may move the
// vector's storage. For trees still being built: a packed node that has children would not show
// the new one in children().
TemplateNode &TemplateNode::appendChild(TemplateNode child)
{
    m_children.push_back(std::move(child));
    return m_children.back();
}

// Only asks for the memory of the texts and changes nothing. The nodes themselves are read on the
// way, so the gain lies in the separately allocated string data.
void TemplateNode::prefetchTexts() const
{
    if (m_kind == Text)
        Prefetch::sharedData(m_text);
    for (const TemplateNode &child : children())
        child.prefetchTexts();
}

// Goes through children(), so a packed tree equals the unpacked one it came from. The order of
// children counts.
bool TemplateNode::operator==(const TemplateNode &other) const
{
    // Attributes compare as a set: a document keeps them in no particular order.
    const Children children = this->children();
    const Children otherChildren = other.children();
    if (m_kind != other.m_kind || m_name != other.m_name || m_text != other.m_text
        || m_attributes.size() != other.m_attributes.size()
        || !std::equal(children.begin(), children.end(), otherChildren.begin(),
            otherChildren.end()))
        return false;
    // The sizes are equal here, so with no name repeated it is enough that each attribute on this
    // side is found on the other.
    return std::all_of(m_attributes.cbegin(), m_attributes.cend(),
        [&other](const QPair<QString, QString> &attribute) {
            // Presence is checked first, as a missing attribute would otherwise pass for one whose
            // value is the fallback.
            return other.hasAttribute(attribute.first)
                && other.attribute(attribute.first) == attribute.second;
        });
}

QString TemplateNode::toString() const
{
    if (m_kind == Text)
        return m_text.toHtmlEscaped();
    QString text = QLatin1Char('<') + m_name;
    // In order of their names, as a document keeps them in no particular order.
    QVector<QPair<QString, QString>> attributes = m_attributes;
    // Sorts a copy, so the node keeps its own order and equal trees give equal text.
    std::sort(attributes.begin(), attributes.end());
    // Both values go in with one arg() call: a value that itself contains "%2" is then not taken
    // for a placeholder.
    for (const QPair<QString, QString> &attribute : qAsConst(attributes))
        text += QStringLiteral(" %1=\"%2\"").arg(attribute.first, attribute.second.toHtmlEscaped());
    if (!hasChildNodes())
        return text + QLatin1String("/>");
    text += QLatin1Char('>');
    for (const TemplateNode &child : children())
        text += child.toString();
    return text + QLatin1String("</") + m_name + QLatin1Char('>');
}

namespace TemplateMarkup {

namespace {

/// Characters a parser keeps as they are in character data. Markup, references, line
/// ends (which a parser may rewrite), other control characters, surrogates and the
/// non-characters are left to the parser itself.
bool isPlainCharacter(QChar c)
{
    // A carriage return is refused because parsers turn it into a line feed; 0xFFFE and 0xFFFF are
    // the non-characters.
    const ushort u = c.unicode();
    if (u < 0x20)
        return u == '\t' || u == '\n';
    return u != '<' && u != '&' && !c.isSurrogate() && u < 0xFFFE;
}

// Narrower than XML allows: ASCII letters and the underscore. A colon is accepted neither here nor
// later in a name, so the reader refuses "html:br".
bool isNameStart(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_';
}

bool isNameCharacter(QChar c)
{
    const ushort u = c.unicode();
    return isNameStart(c) || (u >= '0' && u <= '9') || u == '-' || u == '.';
}

// Tabs and line breaks inside a tag are not accepted, so a tag spread over several lines makes the
// reader give up.
bool isMarkupSpace(QChar c)
{
    return c == QLatin1Char(' ');
}

/// A reader of the plain forms of element content, one position at a time.
class ContentReader
{
public:
    // Keeps a view only; the text must outlive the reader.
    explicit ContentReader(QStringView text) : m_text(text) { }

    // Reads children into `parent` until an end tag or the end of the text, and leaves an end tag
    // unread for readElement to check. The depth bounds the recursion between the two: content
    // down to level 64 is read, deeper content is refused.
    bool readContent(TemplateNode &parent, int depth)
    {
        constexpr int MaxDepth = 64;
        if (depth > MaxDepth)
            return false;
        while (m_position < m_text.size()) {
            if (m_text.at(m_position) != QLatin1Char('<')) {
                if (!readText(parent))
                    return false;
                continue;
            }
            if (m_position + 1 < m_text.size() && m_text.at(m_position + 1) == QLatin1Char('/'))
                return true; // the parent's end tag
            if (!readElement(parent, depth))
                return false;
        }
        return true;
    }

    bool atEnd() const { return m_position == m_text.size(); }

private:
    bool readText(TemplateNode &parent)
    {
        const int start = m_position;
        while (m_position < m_text.size() && m_text.at(m_position) != QLatin1Char('<'))
            ++m_position;
        const QStringView text = m_text.mid(start, m_position - start);
        if (!isPlainText(text))
            return false;
        // Blank text is passed over without leaving a node. Content that sets "xml:space" never
        // gets this far, since readAttribute refuses such names.
        if (!isWhiteSpaceOnly(text))
            parent.appendChild(TemplateNode::text(text.toString()));
        return true;
    }

    bool readName(QStringView &name)
    {
        const int start = m_position;
        if (m_position >= m_text.size() || !isNameStart(m_text.at(m_position)))
            return false;
        while (m_position < m_text.size() && isNameCharacter(m_text.at(m_position)))
            ++m_position;
        name = m_text.mid(start, m_position - start);
        return true;
    }

    void skipSpaces()
    {
        while (m_position < m_text.size() && isMarkupSpace(m_text.at(m_position)))
            ++m_position;
    }

    // Moves on only when the character is there; on failure the position stays.
    bool expect(QChar c)
    {
        if (m_position >= m_text.size() || m_text.at(m_position) != c)
            return false;
        ++m_position;
        return true;
    }

    bool readAttribute(TemplateNode &element)
    {
        QStringView name;
        // Covers "xml:space" and "xmlns", which change the meaning of what follows and need a real
        // parser.
        if (!readName(name) || name.startsWith(QLatin1String("xml")))
            return false;
        skipSpaces();
        if (!expect(QLatin1Char('=')))
            return false;
        skipSpaces();
        if (m_position >= m_text.size())
            return false;
        const QChar quote = m_text.at(m_position);
        if (quote != QLatin1Char('"') && quote != QLatin1Char('\''))
            return false;
        const int start = ++m_position;
        while (m_position < m_text.size() && m_text.at(m_position) != quote) {
            const QChar c = m_text.at(m_position);
            // In an attribute value a parser turns tabs and line feeds into spaces, so the raw
            // text would differ from its result.
            if (!isPlainCharacter(c) || c == QLatin1Char('\t') || c == QLatin1Char('\n'))
                return false;
            ++m_position;
        }
        if (!expect(quote))
            return false;
        const QString attributeName = name.toString();
        // A repeated attribute is an error in XML, whereas setAttribute would quietly overwrite
        // the first.
        if (element.hasAttribute(attributeName))
            return false;
        // The position is now one past the closing quote, hence the 1 taken off: in a="hi" the
        // value starts at 3 and the position is 6, which gives length 2.
        element.setAttribute(
            sharedName(attributeName), m_text.mid(start, m_position - 1 - start).toString());
        return true;
    }

    // Called at a "<". The element joins `parent` only once it is complete, so a failure inside it
    // leaves no half-read element there, though siblings read earlier remain.
    bool readElement(TemplateNode &parent, int depth)
    {
        ++m_position; // '<'
        QStringView name;
        // Comments, CDATA sections and processing instructions end here too, as "!" and "?" start
        // no name.
        if (!readName(name) || name.startsWith(QLatin1String("xml"), Qt::CaseInsensitive))
            return false;
        TemplateNode element = TemplateNode::element(sharedName(name));
        for (;;) {
            // Remembered to tell whether a space was skipped: in a="1"b="2" the second attribute
            // follows at once, and the element is refused.
            const int before = m_position;
            skipSpaces();
            if (m_position >= m_text.size())
                return false;
            const QChar c = m_text.at(m_position);
            if (c == QLatin1Char('/')) {
                ++m_position;
                if (!expect(QLatin1Char('>')))
                    return false;
                parent.appendChild(std::move(element));
                return true;
            }
            if (c == QLatin1Char('>')) {
                ++m_position;
                break;
            }
            // Attributes are separated from the name and from each other by a space.
            if (m_position == before || !readAttribute(element))
                return false;
        }
        if (!readContent(element, depth + 1))
            return false;
        // readContent stops at an end tag or the end of the text.
        if (!expect(QLatin1Char('<')) || !expect(QLatin1Char('/')))
            return false;
        QStringView endName;
        // Compared exactly, case included, with the name as it stood in the start tag.
        if (!readName(endName) || endName != name)
            return false;
        skipSpaces();
        if (!expect(QLatin1Char('>')))
            return false;
        parent.appendChild(std::move(element));
        return true;
    }

    QStringView m_text;
    int m_position = 0;
};

} // namespace

// True when a parser would hand the text over unchanged; empty text qualifies. The search for the
// forbidden sequence runs only if a "]" was seen: "a]b" passes, "a]]>b" does not.
bool isPlainText(QStringView text)
{
    bool bracket = false;
    for (const QChar c : text) {
        if (!isPlainCharacter(c))
            return false;
        bracket = bracket || c == QLatin1Char(']');
    }
    // "]]>" may not appear in character data.
    return !bracket || !text.contains(QLatin1String("]]>"));
}

// Also true for empty text. It follows Unicode, so a no-break space counts as white space.
bool isWhiteSpaceOnly(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

// True only if the whole text was understood: "a</b>" reads its text, stops at the stray end tag
// and fails on atEnd(). After false, `parent` may already hold the children read up to that point.
bool parseContent(QStringView content, TemplateNode &parent)
{
    ContentReader reader(content);
    return reader.readContent(parent, 0) && reader.atEnd();
}

} // namespace TemplateMarkup

} // namespace Aiml
} // namespace Qiv
