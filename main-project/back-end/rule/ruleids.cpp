#include "back-end/rule/ruleids.h"

#include "back-end/rule/rule.h"
#include "back-end/rule/ruletraversal.h"

#include <QSet>

namespace Qiv {
namespace BE {
namespace RuleIds {

void assignMissing(Rule *root)
{
    quint32 highest = 0;
    bool missing = false;
    QSet<quint32> seen;
    findInPreOrder(root, [&](const Rule *rule) {
        highest = qMax(highest, rule->id());
        missing = missing || rule->id() == 0 || seen.contains(rule->id());
        seen.insert(rule->id());
        return false;
    });
    if (!missing)
        return;
    seen.clear();
    findInPreOrder(root, [&](const Rule *rule) {
        if (rule->id() == 0 || seen.contains(rule->id()))
            const_cast<Rule *>(rule)->setId(++highest);
        seen.insert(rule->id());
        return false;
    });
}

const Rule *find(const Rule *root, quint32 id)
{
    const Rule *found = nullptr;
    if (id != 0) {
        findInPreOrder(root, [&](const Rule *rule) {
            found = rule->id() == id ? rule : nullptr;
            return found != nullptr;
        });
    }
    return found;
}

} // namespace RuleIds
} // namespace BE
} // namespace Qiv
