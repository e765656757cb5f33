/*
 * Derives each entry from its index and the arguments, gathering the text in memory and writing it
 * out in blocks of about 1 MiB.
 */
#include "support/syntheticlog.h"

#include "back-end/conversation.h"

#include <QFile>

namespace SyntheticLog {

namespace {

constexpr int Correspondents = 2000;
constexpr int BlockBytes = 1 << 20;

} // namespace

bool write(
    const QString &fileName, int entries, const QDateTime &start, qint64 stepSeconds, int rules)
{
    QFile log(fileName);
    if (!log.open(QIODevice::WriteOnly))
        return false;
    QByteArray block;
    for (int i = 0; i < entries; ++i) {
        Qiv::BE::Conversation::Entry entry(start.addSecs(i * stepSeconds),
            QStringLiteral("usuario%1@gmail.com").arg(i % Correspondents),
            QStringLiteral("bot@gmail.com"), QStringLiteral("Hola, ¿cómo estás? %1").arg(i),
            QStringLiteral("Bien, gracias"), i % 3 != 0);
        // Indexes divisible by 3 are unmatched and get no rule; with 5 rules, entry 7 names rule 1
        // + 7 % 5 = 3.
        if (entry.match && rules > 0)
            entry.ruleId = quint32(1 + i % rules);
        block += entry.toString().toUtf8();
        block += '\n';
        if (block.size() > BlockBytes) {
            if (log.write(block) != block.size())
                return false;
            block.clear();
        }
    }
    // Writes what remains below the block limit; flushing empties QFile's own buffer, so an error
    // there also returns false.
    return log.write(block) == block.size() && log.flush();
}

} // namespace SyntheticLog
