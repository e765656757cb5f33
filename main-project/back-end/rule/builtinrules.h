#ifndef QIV_BE_BUILTINRULES_H
#define QIV_BE_BUILTINRULES_H

#include <memory>

namespace Qiv {
namespace BE {

class Rule;

/// The rule base a user starts with when there is no rule file: two categories of
/// greetings and personal information, and the evasive replies last, in the language of
/// the program's first start. Every rule is Unsaved, as a new rule is.
std::unique_ptr<Rule> makeBuiltInRules();
/// The built-in rule base's evasive replies category, Unsaved and without a parent.
Rule *makeBuiltInEvasives();

} // namespace BE
} // namespace Qiv

#endif // QIV_BE_BUILTINRULES_H
