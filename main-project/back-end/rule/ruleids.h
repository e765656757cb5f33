#ifndef QIV_BE_RULEIDS_H
#define QIV_BE_RULEIDS_H

#include "back-end/conversation.h"

#include <QtGlobal>

namespace Qiv {
namespace BE {

class Rule;

/// The ids that name the rules of a tree for good (Rule::id()).
namespace RuleIds {

/// The highest id a rule has: the highest a log line names.
constexpr quint32 MaxId = Conversation::MaxLoggedRuleId;

/// Gives every rule below `root` that has no id, or one above MaxId (a damaged file), the
/// next id above the highest given so far, in pre-order. Rules that have one keep it, so
/// a tree read from a file without ids gets the same ones every time.
///
/// The root names no rule: its id is the highest id given in the tree so far, written in
/// the file with the others, so an id is never given twice, not even after its rule was
/// deleted and the tree saved (the log's answers of a deleted rule stay its own).
void assignMissing(Rule *root);
/// Takes the id from every rule below `root` that has the id of a rule before it in
/// pre-order (a file edited by hand), then gives ids as assignMissing does.
void assignRepeated(Rule *root);
/// The rule below `root` (not the root) with `id`, or null; 0 names none.
const Rule *find(const Rule *root, quint32 id);
/// Gives each rule of `copy` (a clone of `original`, so of the same shape) the id of its
/// original when no rule below `root` (may be null) has that id: a rule cut and pasted
/// is the same rule, moved.
void takeOverAbsent(const Rule *original, Rule *copy, const Rule *root);

} // namespace RuleIds
} // namespace BE
} // namespace Qiv

#endif // QIV_BE_RULEIDS_H
