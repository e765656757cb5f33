#ifndef QIV_BE_RULE_H
#define QIV_BE_RULE_H

#include <QList>
#include <QString>
#include <QStringList>

class QDataStream;

namespace Qiv {
namespace BE {

/// One node of the rule tree: the root, a category, the evasive-replies category or
/// a rule. A rule owns its children; it is a plain class, never copied as a whole.
class Rule
{
public:
    /// 32-bit, as in the rule file; a file may hold values beyond these, which are
    /// kept and skipped when teaching. An AIML category rule is an imported AIML
    /// category that the rule syntax cannot express: its input holds the category's
    /// pattern as written, its output the whole category as written (inside its
    /// "topic" element when it has one). It is taught unchanged and not edited.
    enum Type : qint32 {
        OrdinaryRule = 0,
        EvasivesRule = 1,
        ContainerRule = 2,
        AimlCategoryRule = 3
    };
    enum Status : qint32 { Saved = 0, Unsaved = 1 };

    explicit Rule(Rule *parent = nullptr);
    explicit Rule(const QString &name, Rule *parent = nullptr);
    Rule(const QString &name, Type type, Rule *parent = nullptr);
    Rule(const QString &name, const QStringList &input, const QStringList &output,
        Rule *parent = nullptr);
    ~Rule();

    Rule(const Rule &) = delete;
    Rule &operator=(const Rule &) = delete;

    const Rule *parent() const { return m_parentItem; }
    Rule *parent() { return m_parentItem; }
    const Rule *child(int row) const;
    Rule *child(int row);
    int childCount() const { return m_childItems.count(); }
    const QList<Rule *> &children() const { return m_childItems; }
    QList<Rule *> &children() { return m_childItems; }
    Rule *nextSibling() const;

    const QString &name() const { return m_name; }
    void setName(const QString &name);
    const QStringList &input() const { return m_input; }
    /// Marks the rule Unsaved: the caller may change the list through the reference.
    QStringList &input();
    void setInput(const QStringList &input);
    const QStringList &output() const { return m_output; }
    /// Marks the rule Unsaved: the caller may change the list through the reference.
    QStringList &output();
    void setOutput(const QStringList &output);
    Type type() const { return m_type; }
    void setType(Type type);
    Status status() const { return m_status; }
    void setStatus(Status status) { m_status = status; }
    /// What names the rule for good: kept through a rename, a move and a restart, and
    /// written in the conversation log beside each answer it gave. 0 until the tree
    /// gives it one (RuleIds); a copy starts without. Not a change the user saves.
    quint32 id() const { return m_id; }
    void setId(quint32 id) { m_id = id; }

    bool insertChildren(int position, int count);
    bool appendChild(Rule *item);
    /// Inserts a rule without parent (or already of this parent) at `position`.
    bool insertChild(int position, Rule *item);
    /// Detaches the child at `position` without deleting it; the caller owns it then.
    /// Null when there is no such child.
    Rule *takeChild(int position);
    /// A deep copy of this rule and its subtree, without parent and marked Unsaved.
    Rule *clone() const;
    bool removeChildren(int position, int count);
    void removeAllChildren();

private:
    void markUnsaved() { m_status = Unsaved; }

    QList<Rule *> m_childItems;
    QString m_name;
    QStringList m_input;
    QStringList m_output;
    Rule *m_parentItem;
    Type m_type;
    Status m_status;
    quint32 m_id = 0;
};

QDataStream &operator<<(QDataStream &out, const Rule &rule);
QDataStream &operator>>(QDataStream &in, Rule &rule);

} // namespace BE
} // namespace Qiv

#endif // QIV_BE_RULE_H
