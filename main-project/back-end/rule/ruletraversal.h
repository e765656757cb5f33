#ifndef QIV_BE_RULETRAVERSAL_H
#define QIV_BE_RULETRAVERSAL_H

#include "back-end/rule/rule.h"

#include <vector>

namespace Qiv {
namespace BE {

/// Visits `root` and every rule below it in pre-order until `visit` returns true;
/// tells whether it did. Iterative, so a deep tree cannot exhaust the stack; a template
/// and a plain vector, as it runs over every rule at each load and save.
template<typename Visit> bool findInPreOrder(const Rule *root, const Visit &visit)
{
    if (!root)
        return false;
    std::vector<const Rule *> pending {root};
    while (!pending.empty()) {
        const Rule *rule = pending.back();
        pending.pop_back();
        if (visit(rule))
            return true;
        const QList<Rule *> &children = rule->children();
        for (int i = children.count() - 1; i >= 0; --i)
            pending.push_back(children.at(i));
    }
    return false;
}

} // namespace BE
} // namespace Qiv

#endif // QIV_BE_RULETRAVERSAL_H
