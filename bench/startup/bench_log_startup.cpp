// The window's start-up with an empty conversation log and with a 2,000,000-entry log,
// and the peak memory of the second once the whole log is shown in the history. Run by
// hand on the offscreen platform:
//   QT_QPA_PLATFORM=offscreen build/bench/startup/bench_log_startup
#include "back-end/conversation.h"
#include "back-end/conversationlog.h"
#include "front-end/conversationhistorywidget.h"
#include "front-end/mainwindow.h"
#include "support/processmemory.h"
#include "support/syntheticlog.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

using Qiv::BE::Conversation;

namespace {

constexpr int LogEntries = 2000000;
constexpr int Days = 30;
constexpr double StartupTargetMs = 1000;
constexpr double PeakTargetMb = 300;

void writeLog(const QString &fileName)
{
    const qint64 step = qint64(Days) * 24 * 3600 / LogEntries;
    if (!SyntheticLog::write(fileName, LogEntries, QDateTime(QDate(2026, 10, 1), QTime(8, 0)), step)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(fileName));
        std::exit(1);
    }
}

/// From construction to the window shown with its first rule selected.
double startupMs(std::unique_ptr<Qiv::FE::MainWindow> &window)
{
    QElapsedTimer timer;
    timer.start();
    window = std::make_unique<Qiv::FE::MainWindow>();
    window->show();
    QApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QTemporaryDir workDir;
    QDir::setCurrent(workDir.path());
    const QString logName = Qiv::BE::ConversationLog::defaultFileName();

    // Once before measuring, so that both runs find the libraries and fonts loaded.
    std::unique_ptr<Qiv::FE::MainWindow> window;
    startupMs(window);
    window.reset();
    QFile::remove(logName);

    const double emptyMs = startupMs(window);
    window.reset();

    writeLog(logName);
    const qint64 logBytes = QFileInfo(logName).size();
    const double longMs = startupMs(window);
    auto *history = window->findChild<ConversationHistoryWidget *>();
    QElapsedTimer loading;
    loading.start();
    // The GUI thread takes each part the scanner reports; the longest gap between two
    // turns of this loop is the longest the window does not respond meanwhile.
    double longestStallMs = 0;
    qint64 lastTurn = loading.nsecsElapsed();
    while (history && !history->isLogLoaded()) {
        QTest::qWait(10);
        const qint64 now = loading.nsecsElapsed();
        longestStallMs = qMax(longestStallMs, (now - lastTurn) / 1e6 - 10);
        lastTurn = now;
    }
    const double loadedMs = loading.nsecsElapsed() / 1e6;
    const double peakMb = ProcessMemory::megabytes("VmHWM");

    std::printf("conversation log: %d entries, %.0f MB\n", LogEntries, logBytes / 1e6);
    std::printf("start-up, empty log           %8.1f ms\n", emptyMs);
    std::printf("start-up, %d-entry log   %8.1f ms  (%.1f ms more; target <= %.0f ms more)\n",
        LogEntries, longMs, longMs - emptyMs, StartupTargetMs);
    std::printf(
        "whole log in the history      %8.1f ms after the window, off the GUI thread\n", loadedMs);
    std::printf("longest GUI stall meanwhile   %8.1f ms\n", longestStallMs);
    std::printf(
        "peak memory                   %8.1f MB  (target < %.0f MB)\n", peakMb, PeakTargetMb);
    return 0;
}
