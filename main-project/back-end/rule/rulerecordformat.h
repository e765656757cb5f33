#ifndef QIV_BE_RULERECORDFORMAT_H
#define QIV_BE_RULERECORDFORMAT_H

#include <QtGlobal>

namespace Qiv {
namespace BE {
namespace RuleRecordFormat {

/// The length that marks a null string.
const quint32 NullStringLength = 0xFFFFFFFF;
/// The largest byte count a QString can hold and readRawData can take in one call.
const quint32 MaxStringBytes = 0x7FFFFFFE;
/// Records nest as deep as the data says; without a bound a crafted file of a few
/// megabytes overflows the stack while reading, and later wherever the tree is walked
/// recursively. Real rule bases are a handful of levels deep.
const int MaxNestingDepth = 1000;

} // namespace RuleRecordFormat
} // namespace BE
} // namespace Qiv

#endif // QIV_BE_RULERECORDFORMAT_H
