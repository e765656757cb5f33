#ifndef QIV_BENCH_SYNTHETICLOG_H
#define QIV_BENCH_SYNTHETICLOG_H

#include <QDateTime>
#include <QString>

/// The conversation log the benchmarks share: `entries` exchanges of 2,000 correspondents,
/// one every `stepSeconds` from `start`, every third one failed; the others name one of
/// `rules` rules (ids 1 to `rules`) as the one that answered, or none when it is 0.
namespace SyntheticLog {

/// Writes the log to `fileName` a block at a time, so that making it does not raise the
/// peak memory. False when the file cannot be written.
bool write(const QString &fileName, int entries, const QDateTime &start, qint64 stepSeconds,
    int rules = 0);

} // namespace SyntheticLog

#endif // QIV_BENCH_SYNTHETICLOG_H
