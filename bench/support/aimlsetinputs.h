#ifndef QIV_BENCH_AIMLSETINPUTS_H
#define QIV_BENCH_AIMLSETINPUTS_H

#include <QString>
#include <QStringList>

class QRandomGenerator;

/// Varied inputs for a real AIML set, made from its own patterns.
namespace AimlSetInputs {

/// Patterns of one AIML file, read with a separate pass (not timed).
QStringList patternsOf(const QString &fileName);
/// A sentence built from a pattern: wildcards become words, sometimes an unknown word is
/// added, sometimes one replaces a word of the pattern.
QString inputFrom(const QString &pattern, QRandomGenerator &random);
/// `count` inputs made from patterns drawn at random, the same list on every run.
QStringList inputsFrom(const QStringList &patterns, int count);

} // namespace AimlSetInputs

#endif // QIV_BENCH_AIMLSETINPUTS_H
