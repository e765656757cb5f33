#ifndef QIV_BE_LOGINSIGHTS_H
#define QIV_BE_LOGINSIGHTS_H

#include "back-end/unansweredquestions.h"
#include "back-end/usagefigures.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QThread;

namespace Qiv {
namespace BE {

/// What the conversation log tells about a period, read once on a thread of its own
/// so that the window never waits for a long log: the unanswered questions and how the
/// messages were answered day by day.
class LogInsights : public QObject
{
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)

public:
    enum State { Idle, Reading, Ready };
    Q_ENUM(State)

    explicit LogInsights(QObject *parent = nullptr);
    /// Stops reading and waits for the thread.
    ~LogInsights() override;

    State state() const { return m_state; }

    /// Reads the entries of `fileName` from `from` to `to` (both days included; a null
    /// day leaves that end open), dropping what an earlier reading found. Whatever is
    /// appended to the log meanwhile is not read.
    void start(const QString &fileName, const QDate &from, const QDate &to);
    /// What the last reading found; complete once the state is Ready.
    const UnansweredQuestions &unanswered() const { return *m_unanswered; }
    /// The unanswered groups in `order`, ordered on the reading thread.
    const QList<UnansweredQuestions::Group> &unansweredGroups(
        UnansweredQuestions::Order order) const
    {
        return order == UnansweredQuestions::MostFrequentFirst ? m_mostFrequent : m_newest;
    }
    const UsageFigures &usage() const { return *m_usage; }

signals:
    void stateChanged(Qiv::BE::LogInsights::State state);

private:
    void stop();
    void read(const QString &fileName, qint64 size, const QDate &from, const QDate &to);
    void setState(State state);

    QThread *m_thread = nullptr;
    std::atomic_bool m_stopping {false};
    State m_state = Idle;
    std::unique_ptr<UnansweredQuestions> m_unanswered;
    std::unique_ptr<UsageFigures> m_usage;
    QList<UnansweredQuestions::Group> m_mostFrequent;
    QList<UnansweredQuestions::Group> m_newest;
};

} // namespace BE
} // namespace Qiv

#endif // QIV_BE_LOGINSIGHTS_H
