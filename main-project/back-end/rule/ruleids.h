#ifndef QIV_BE_RULEIDS_H
#define QIV_BE_RULEIDS_H

#include <QtGlobal>

namespace Qiv {
namespace BE {

class Rule;

/// The ids that name the rules of a tree for good (Rule::id()).
namespace RuleIds {

/// Gives every rule below `root` (the root too) that has no id, or the id of a rule
/// before it in pre-order, the next id above the highest in the tree. Rules that already
/// have one keep it; a tree read from a file without ids gets the same ones every time.
void assignMissing(Rule *root);
/// The rule below `root` with `id`, or null; 0 names none.
const Rule *find(const Rule *root, quint32 id);

} // namespace RuleIds
} // namespace BE
} // namespace Qiv

#endif // QIV_BE_RULEIDS_H
