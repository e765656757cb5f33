// What a long run costs in memory, printed beside its bound:
//   bench_longrun [exchanges]
// A million exchanges (or as many as given) through the chat-facing virtual user and
// the AIML engine, from regulars who write often and at length (their memories fill
// to their bound) and from a long tail of strangers who write once (more people than
// the memories keep). Every 100,000 exchanges it prints the resident memory, the
// exchanges kept in memory, the trace log's files and the memory file, and at the end
// the growth of the resident memory after the first fifth of the run. The conversation
// log, which grows by a line per exchange as it should, is emptied at each report.

#include "back-end/defaultvirtualuser.h"
#include "nlp-engine/aimlengine/aimlengine.h"
#include "nlp-engine/aimlengine/conversationmemories.h"
#include "nlp-engine/aimlengine/simpleaimlengine.h"
#include "nlp-engine/defaultsanitizer.h"
#include "support/processmemory.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using Qiv::BE::DefaultVirtualUser;
using Qiv::CA::ContactInfo;
using Qiv::Nlp::AimlEngine;
using Qiv::Nlp::ConversationMemories;
using Qiv::Nlp::Rule;
using Qiv::Nlp::SimpleAimlEngine;

namespace {

constexpr int DefaultExchanges = 1000000;
constexpr int Interval = 100000;
constexpr int Regulars = 3000;
constexpr int Strangers = 200000;
// Every second message of a regular is this many characters long: their memories grow
// past their bound, and all of them together past the memories' total.
constexpr int LongMessageCharacters = 1200;
// Growth of the resident memory allowed after the first fifth of the run: the heap's
// fragmentation, not the exchanges.
constexpr double MaxGrowthMegabytes = 16;

double megabytes(qint64 bytes)
{
    return bytes / (1024.0 * 1024.0);
}

qint64 traceLogBytes()
{
    const QString name = QString::fromLatin1(AimlEngine::LogFileName);
    qint64 bytes = QFileInfo(name).size();
    for (int index = 1; index <= AimlEngine::KeptLogFiles + 1; ++index)
        bytes += QFileInfo(name + QLatin1Char('.') + QString::number(index)).size();
    return bytes;
}

QList<Rule> rules()
{
    return {Rule(0, {QStringLiteral("me llamo [nombre]")}, {QStringLiteral("Hola [nombre]")}),
        Rule(1, {QStringLiteral("como me llamo")}, {QStringLiteral("Te llamas [nombre]")}),
        Rule(2, {QStringLiteral("quiero *")},
            {QStringLiteral("Tenemos *"), QStringLiteral("Buscare *")}),
        Rule(3, {QStringLiteral("hola"), QStringLiteral("buenas *")}, {QStringLiteral("Hola!")})};
}

/// The k-th exchange: regulars and strangers in turns, each message from a small set.
void exchange(DefaultVirtualUser &user, int k, const QString &longText)
{
    ContactInfo contact;
    const bool regular = k % 2 == 0;
    const int person = regular ? (k / 2) % Regulars : (k / 2) % Strangers;
    contact.username = QStringLiteral("%1%2@example.org")
                           .arg(regular ? QStringLiteral("regular") : QStringLiteral("stranger"))
                           .arg(person);
    QString message;
    switch ((k / 2 / Regulars) % 4) {
    case 0:
        message = QStringLiteral("Me llamo Persona %1").arg(person);
        break;
    case 1:
        message
            = regular ? QStringLiteral("quiero ") + longText : QStringLiteral("quiero un libro");
        break;
    case 2:
        message = QStringLiteral("como me llamo");
        break;
    default:
        message
            = QStringLiteral("algo que nadie dijo %1 ").arg(k) + (regular ? longText : QString());
        break;
    }
    user.getResponse(message, contact);
}

void printHeader()
{
    std::printf("%10s %12s %10s %14s %16s %14s\n", "exchanges", "resident MB", "per s",
        "kept entries", "trace log MB", "memory file MB");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const int exchanges = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : DefaultExchanges;
    QTemporaryDir workingDirectory;
    QDir::setCurrent(workingDirectory.path());

    SimpleAimlEngine engine(new Qiv::Nlp::DefaultSanitizer);
    engine.setRules(rules());
    DefaultVirtualUser user(&engine);
    user.setEvasives({QStringLiteral("No entiendo"), QStringLiteral("Dime mas")});
    const QString longText = QStringLiteral("palabra ").repeated(LongMessageCharacters / 8);

    const double traceBound = megabytes(AimlEngine::MaxLogBytes * (AimlEngine::KeptLogFiles + 1));
    std::printf(
        "%d exchanges: %d regulars, %d strangers, in turns\n", exchanges, Regulars, Strangers);
    std::printf("bounds: %d entries kept, trace log %.0f MB in all, memories %.0f MB in all "
                "(%d people, %.0f KB each)\n",
        DefaultVirtualUser::MaxKeptEntries, traceBound,
        megabytes(ConversationMemories::MaxTotalBytes), ConversationMemories::MaxPeople,
        ConversationMemories::MaxPersonBytes / 1024.0);
    printHeader();
    const double start = ProcessMemory::megabytes("VmRSS");
    std::printf("%10d %12.1f\n", 0, start);
    double afterFifth = 0;
    QElapsedTimer timer;
    timer.start();
    for (int k = 1; k <= exchanges; ++k) {
        exchange(user, k - 1, longText);
        if (k % Interval != 0 && k != exchanges)
            continue;
        const double perSecond
            = (k % Interval ? k % Interval : Interval) / (timer.nsecsElapsed() / 1e9);
        // As the engine's timer would between messages.
        engine.saveConversations();
        const qint64 memoryFileBytes
            = QFileInfo(QString::fromLatin1(AimlEngine::MemoryFileName)).size();
        engine.flushTraceLog();
        const double resident = ProcessMemory::megabytes("VmRSS");
        std::printf("%10d %12.1f %10.0f %14d %16.1f %14.1f\n", k, resident, perSecond,
            int(user.chatConversations().entries().size()), megabytes(traceLogBytes()),
            megabytes(memoryFileBytes));
        std::fflush(stdout);
        // The log is the record and grows as it should; emptied here to spare the disk.
        QFile::resize(DefaultVirtualUser::logFileName(), 0);
        if (afterFifth == 0 && k >= exchanges / 5)
            afterFifth = resident;
        timer.restart();
    }
    const double growth = ProcessMemory::megabytes("VmRSS") - afterFifth;
    std::printf("growth after the first fifth: %.1f MB (target <= %.0f MB) %s\n", growth,
        MaxGrowthMegabytes, growth <= MaxGrowthMegabytes ? "met" : "MISSED");
    std::printf("trace log: %.1f MB (bound %.0f MB, and one batch) %s\n",
        megabytes(traceLogBytes()), traceBound,
        megabytes(traceLogBytes()) <= traceBound + 4 ? "met" : "MISSED");
    return 0;
}
