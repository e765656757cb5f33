/*
 * Gathers unanswered questions and usage figures from the conversation log on a worker thread.
 * start() ends an earlier reading, empties the results and launches read(), which fills them; the
 * state turns Ready when the thread has finished. No lock guards the results, so they must not be
 * read while the state is Reading.
 */
#include "back-end/loginsights.h"

#include "back-end/conversationlogscanner.h"
#include "back-end/logdates.h"

#include <QFileInfo>
#include <QThread>

namespace Qiv {
namespace BE {

LogInsights::LogInsights(QObject *parent)
    : QObject(parent)
    , m_unanswered(std::make_unique<UnansweredQuestions>())
    , m_usage(std::make_unique<UsageFigures>())
{ }

LogInsights::~LogInsights()
{
    stop();
}

void LogInsights::stop()
{
    if (!m_thread) {
        return;
    }
    // Asks the scanner to end early. Disconnecting keeps the abandoned reading from reporting
    // Ready, and the flag is cleared after the wait so the next reading can run.
    m_stopping = true;
    m_thread->disconnect(this);
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_stopping = false;
}

void LogInsights::start(const QString &fileName, const QDate &from, const QDate &to)
{
    stop();
    m_unanswered = std::make_unique<UnansweredQuestions>();
    m_usage = std::make_unique<UsageFigures>();
    m_mostFrequent.clear();
    m_newest.clear();
    // Measured before the thread starts, which fixes where the reading ends.
    const qint64 size = QFileInfo(fileName).size();
    m_thread
        = QThread::create([this, fileName, size, from, to] { read(fileName, size, from, to); });
    connect(m_thread, &QThread::finished, this, [this] { setState(Ready); });
    setState(Reading);
    m_thread->start(QThread::LowPriority);
}

void LogInsights::read(const QString &fileName, qint64 size, const QDate &from, const QDate &to)
{
    UnansweredQuestions *unanswered = m_unanswered.get();
    UsageFigures *usage = m_usage.get();
    ConversationLogScanner::readLog(
        fileName, size, m_stopping,
        [unanswered, usage, from, to](const Conversation::Entry &logged, const LogLine &) {
            // A logged year 26, read as 1926, becomes 2026 here before it is compared with the
            // period.
            const QDate day = LogDates::dayOf(logged.dateTime);
            if ((from.isNull() || day >= from) && (to.isNull() || day <= to)) {
                unanswered->add(logged);
                usage->add(logged, day);
            }
        },
        [] {});
    // Ordered here: a long list must not hold the window back either.
    m_mostFrequent = unanswered->groups(UnansweredQuestions::MostFrequentFirst);
    m_newest = unanswered->groups(UnansweredQuestions::NewestFirst);
}

void LogInsights::setState(State state)
{
    // Restarting during a reading therefore emits no second Reading.
    if (state == m_state) {
        return;
    }
    m_state = state;
    emit stateChanged(state);
}

} // namespace BE
} // namespace Qiv
