/*
 * Gives, repairs and looks up rule ids in pre-order passes over the tree, where a callback returns
 * true to stop the walk. An id of 0 means none, which lets assignRepeated clear duplicates and
 * leave the numbering to assignMissing. The root's id serves as the counter, so these passes treat
 * it apart from the rules.
 */
#include "back-end/rule/ruleids.h"

#include "back-end/rule/rule.h"
#include "back-end/rule/ruletraversal.h"

#include <QSet>
#include <QVector>

namespace Qiv {
namespace BE {
namespace RuleIds {

// Both run at every teaching and load: plain passes over the tree, no set.
void assignMissing(Rule *root)
{
    if (!root)
        return;
    const auto isMissing = [](quint32 id) { return id == 0 || id > MaxId; };
    quint32 highest = isMissing(root->id()) ? 0 : root->id();
    bool missing = false;
    findInPreOrder(root, [&](const Rule *rule) {
        if (rule == root)
            return false;
        if (isMissing(rule->id()))
            missing = true;
        else
            highest = qMax(highest, rule->id());
        return false;
    });
    // Numbering waits for a second pass because the highest id must be known first. With root 5
    // and rules 3, 0 and 9, the highest is 9, the second rule gets 10 and the root ends at 10.
    if (missing) {
        findInPreOrder(root, [&](const Rule *rule) {
            if (rule != root && isMissing(rule->id()))
                const_cast<Rule *>(rule)->setId(++highest);
            return false;
        });
    }
    root->setId(highest);
}

void assignRepeated(Rule *root)
{
    QSet<quint32> seen;
    findInPreOrder(root, [&](const Rule *rule) {
        if (rule == root)
            return false;
        if (seen.contains(rule->id()))
            const_cast<Rule *>(rule)->setId(0);
        // After a reset this adds 0, which does no harm: a later rule without an id is just set to
        // 0 again.
        seen.insert(rule->id());
        return false;
    });
    assignMissing(root);
}

const Rule *find(const Rule *root, quint32 id)
{
    const Rule *found = nullptr;
    if (id != 0) {
        findInPreOrder(root, [&](const Rule *rule) {
            found = rule != root && rule->id() == id ? rule : nullptr;
            return found != nullptr;
        });
    }
    return found;
}

void takeOverAbsent(const Rule *original, Rule *copy, const Rule *root)
{
    QSet<quint32> inTree;
    findInPreOrder(root, [&inTree](const Rule *rule) {
        inTree.insert(rule->id());
        return false;
    });
    QVector<const Rule *> originals;
    findInPreOrder(original, [&originals](const Rule *rule) {
        originals.append(rule);
        return false;
    });
    int i = 0;
    findInPreOrder(copy, [&](const Rule *rule) {
        // Rules are paired by their place in pre-order, which is why both trees must have the same
        // shape. value() gives null past the end.
        const Rule *from = originals.value(i++);
        if (from && from->id() != 0 && !inTree.contains(from->id()))
            const_cast<Rule *>(rule)->setId(from->id());
        return false;
    });
}

} // namespace RuleIds
} // namespace BE
} // namespace Qiv
