#ifndef QIV_TEMPLATENODE_H
#define QIV_TEMPLATENODE_H

#include <QPair>
#include <QString>
#include <QStringView>
#include <QVector>

#include <memory>
#include <vector>

class QDomNode;

namespace Qiv {
namespace Aiml {

/// One node of a loaded template: an element with its attributes and children, a
/// text, or another kind of markup node (a comment, say), which evaluation treats
/// like an element named by its node name. Templates are kept in this form instead of
/// the parsed document, which cost several times their size and as much to release
/// as to build.
class TemplateNode;
/// Templates are shared by the categories made from one rule and never change once
/// loaded.
typedef std::shared_ptr<const TemplateNode> TemplatePointer;

class TemplateNode
{
public:
    /// A node's children, in order.
    class Children
    {
    public:
        Children(const TemplateNode *begin, int count) : m_begin(begin), m_count(count) { }
        const TemplateNode *begin() const { return m_begin; }
        const TemplateNode *end() const { return m_begin + m_count; }
        int size() const { return m_count; }
        bool empty() const { return m_count == 0; }

    private:
        const TemplateNode *m_begin;
        int m_count;
    };

    enum Kind : quint8 { Element, Text, Other };
    /// The names evaluation knows, told apart once when the node is made instead of
    /// compared as texts at every evaluation. Br stands for "br" and "html:br", Learn for
    /// "learn" and "learnf".
    enum class Tag : quint8 {
        Unknown,
        Random,
        Condition,
        Set,
        Srai,
        Think,
        System,
        Learn,
        Uppercase,
        Lowercase,
        Star,
        ThatStar,
        TopicStar,
        That,
        Sr,
        Br,
        Get,
        Bot,
        Person,
        Person2,
        Gender,
        Formal,
        Sentence,
        Gossip,
        Date,
        Size,
        Id,
        Version,
        Input,
        ListItem,
        Template,
        Pattern,
        ParsedCondition,
        Oob,
        Sraix,
        Explode,
        First,
        Rest,
        Normalize,
        Denormalize,
        Request,
        Response,
        Program,
        Loop,
        Map,
        Vocabulary,
        Interval,
        // The attributes an element may have written as child elements instead
        // (<get><name>x</name></get>); always last.
        NameElement,
        VarElement,
        ValueElement,
        IndexElement,
        DefaultElement,
        FormatElement
    };
    /// Whether the node is an element standing for an attribute of its parent.
    bool isAttributeElement() const { return m_kind == Element && m_tag >= Tag::NameElement; }

    /// A node of no name and no children: what a category without a template has.
    TemplateNode() = default;
    static TemplateNode element(QStringView name);
    static TemplateNode text(const QString &text);
    /// A node of another kind (a comment, say) of the node name `name`.
    static TemplateNode other(QStringView name);
    /// The subtree of a parsed document, the same nodes in the same order.
    static TemplateNode fromDom(const QDomNode &node);

    Kind kind() const { return m_kind; }
    /// The tag of an element or other node by its name; Unknown for a text.
    Tag tag() const { return m_tag; }
    bool isText() const { return m_kind == Text; }
    bool isElement() const { return m_kind == Element; }
    /// The element's tag name, the node name of other nodes, "#text" for a text.
    const QString &nodeName() const;
    /// The text of a text node.
    const QString &data() const { return m_text; }

    bool hasAttribute(const QString &name) const;
    QString attribute(const QString &name, const QString &fallback = QString()) const;
    void setAttribute(const QString &name, const QString &value);

    bool hasChildNodes() const { return !children().empty(); }
    Children children() const;
    TemplateNode &appendChild(TemplateNode child);
    void appendAttribute(QStringView name, const QString &value);
    /// Child `index` of a tree being built, moved out: it stays in place, emptied.
    TemplateNode takeChild(int index);
    /// Child `index` of a tree being built.
    TemplateNode &childAt(int index) { return m_children[std::size_t(index)]; }
    /// Removes the last child of a tree being built.
    void removeLastChild() { m_children.pop_back(); }
    /// Whether white-space-only text below this element is dropped: its own
    /// "xml:space" decides ("default" drops it, "preserve" keeps it), else
    /// `ancestorsDrop`, what the elements above it say.
    bool dropsBlankText(bool ancestorsDrop) const;
    /// Drops the white-space-only texts of a tree being built that an "xml:space" of
    /// its elements (or `ancestorsDrop`) asks to drop, as fromDom does.
    void dropBlankText(bool ancestorsDrop);
    /// The tree of `root` packed into one block that the pointer shares: a template is
    /// then two allocations however many nodes it has, and as cheap to release.
    static TemplatePointer pack(TemplateNode root);

    /// Asks ahead for the shared data of the subtree's texts, which releasing it touches
    /// (Prefetch); the nodes themselves should have been asked for before.
    void prefetchTexts() const;

    bool operator==(const TemplateNode &other) const;
    bool operator!=(const TemplateNode &other) const { return !(*this == other); }
    /// The subtree as markup, attributes in order of their names, for tests and
    /// diagnostics.
    QString toString() const;

private:
    void setName(const QString &name);
    /// `dropBlankText`: whether an enclosing "xml:space" asks for white-space-only text
    /// to be dropped ("default") rather than kept ("preserve").
    static TemplateNode fromDom(const QDomNode &node, bool dropBlankText);

    // Ordered so that the small members share one word.
    Kind m_kind = Other;
    Tag m_tag = Tag::Unknown;
    int m_packedCount = 0;
    QString m_name;
    QString m_text;
    QVector<QPair<QString, QString>> m_attributes;
    // While the tree is built; a packed node's children lie side by side in the block.
    std::vector<TemplateNode> m_children;
    const TemplateNode *m_packedChildren = nullptr;
};

namespace TemplateMarkup {

/// Whether `text` is character data that an XML parser keeps exactly as written: no
/// markup, no reference, nothing a parser rejects or rewrites. Such text becomes one
/// text node, or none when it is only white space.
bool isPlainText(QStringView text);
/// Whether a parser that drops white-space-only text drops `text`.
bool isWhiteSpaceOnly(QStringView text);

/// Appends to `parent` the nodes of `content`, the text between a start and an end
/// tag, parsed the way the document parser of loadAimlString parses it. Only the plain
/// forms are understood: elements and attributes without prefixes, texts without
/// references; false for anything else, ill-formed or merely unusual, and `parent` is
/// then left in an undefined state.
bool parseContent(QStringView content, TemplateNode &parent);

} // namespace TemplateMarkup

} // namespace Aiml
} // namespace Qiv

#endif // QIV_TEMPLATENODE_H
