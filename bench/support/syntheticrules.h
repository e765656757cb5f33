#ifndef QIV_BENCH_SYNTHETICRULES_H
#define QIV_BENCH_SYNTHETICRULES_H

#include <QString>
#include <QStringList>

namespace Qiv {
namespace BE {
class CoreApp;
}
} // namespace Qiv

/// The synthetic rule base the benchmarks share: rule n has four inputs and two outputs;
/// every third rule ends in a wildcard, every fifth captures a variable.
namespace SyntheticRules {

QStringList inputsOf(int n);
QStringList outputsOf(int n);
/// The k-th of a run of queries over `ruleCount` rules, written as a person would
/// (capitals, punctuation), cycling through the forms of the inputs.
QString queryFor(int k, int ruleCount);
/// Replaces the facade's tree by one category holding rules 0 to ruleCount - 1.
void replaceRules(Qiv::BE::CoreApp &app, int ruleCount);

} // namespace SyntheticRules

#endif // QIV_BENCH_SYNTHETICRULES_H
