// The unanswered questions and the usage figures of a 2,000,000-entry conversation log,
// read off the main thread, against one plain reading of the same log; the peak memory
// and the longest time the main thread's event loop waited meanwhile. Run by hand:
//   build/bench/insights/bench_insights
#include "back-end/conversationlogscanner.h"
#include "back-end/loginsights.h"
#include "support/processmemory.h"
#include "support/syntheticlog.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstdio>

namespace {

constexpr int LogEntries = 2000000;
constexpr int Days = 30;
// The rules the matched lines name, in turn.
constexpr int LoggedRules = 5000;
constexpr double TimeTargetRatio = 2.0;
constexpr double PeakTargetMb = 300;
constexpr int TurnMs = 10;

/// One reading of the log, every line parsed as an entry and nothing kept, on a thread
/// of the same priority as the insights' own.
double plainReadingMs(const QString &fileName)
{
    std::atomic_bool stopping(false);
    qint64 entries = 0;
    QElapsedTimer timer;
    timer.start();
    QThread *thread = QThread::create([&] {
        Qiv::BE::ConversationLogScanner::readLog(
            fileName, QFileInfo(fileName).size(), stopping,
            [&entries](
                const Qiv::BE::Conversation::Entry &, const Qiv::BE::LogLine &) { ++entries; },
            [] {});
    });
    thread->start(QThread::LowPriority);
    thread->wait();
    delete thread;
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QTemporaryDir workDir;
    const QString logName = QDir(workDir.path()).filePath(QStringLiteral("chat_conversations.log"));
    const qint64 step = qint64(Days) * 24 * 3600 / LogEntries;
    if (!SyntheticLog::write(
            logName, LogEntries, QDateTime(QDate(2026, 10, 1), QTime(8, 0)), step, LoggedRules)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(logName));
        return 1;
    }
    const double residentBefore = ProcessMemory::megabytes("VmRSS");
    const double plainMs = plainReadingMs(logName);

    Qiv::BE::LogInsights insights;
    QElapsedTimer timer;
    timer.start();
    insights.start(logName, QDate(), QDate());
    double longestStallMs = 0;
    qint64 lastTurn = timer.nsecsElapsed();
    while (insights.state() != Qiv::BE::LogInsights::Ready) {
        QThread::msleep(TurnMs);
        QCoreApplication::processEvents();
        const qint64 now = timer.nsecsElapsed();
        longestStallMs = qMax(longestStallMs, (now - lastTurn) / 1e6 - TurnMs);
        lastTurn = now;
    }
    const double readMs = timer.nsecsElapsed() / 1e6;
    // What the window then does on its own thread: the first groups in order, as shown.
    QElapsedTimer ordering;
    ordering.start();
    const auto &groups = insights.unansweredGroups(Qiv::BE::UnansweredQuestions::MostFrequentFirst);
    int shown = 0;
    for (auto group = groups.cbegin(); group != groups.cend() && shown < 500; ++group)
        shown += group->count > 0 ? 1 : 0;
    const double orderMs = ordering.nsecsElapsed() / 1e6;
    const double peakMb = ProcessMemory::megabytes("VmHWM");

    std::printf(
        "conversation log: %d entries, %.0f MB\n", LogEntries, QFileInfo(logName).size() / 1e6);
    std::printf("one plain reading of the log      %8.1f ms\n", plainMs);
    std::printf("unanswered groups + usage figures + answers per rule\n"
                "                                  %8.1f ms off the main thread  (%.2f times the "
                "plain reading; target <= %.1f)\n",
        readMs, readMs / plainMs, TimeTargetRatio);
    std::printf("groups found                      %8d  (%d days of figures)\n", int(groups.size()),
        int(insights.usage().days().size()));
    std::printf("rules that answered               %8d\n", int(insights.usage().rules().size()));
    std::printf("taking the first %d on the main thread %5.1f ms\n", shown, orderMs);
    std::printf("longest main-thread stall         %8.1f ms while reading\n", longestStallMs);
    std::printf("resident before reading           %8.1f MB\n", residentBefore);
    std::printf(
        "peak memory                       %8.1f MB  (target <= %.0f MB)\n", peakMb, PeakTargetMb);
    return 0;
}
