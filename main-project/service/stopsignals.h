#ifndef QIV_SERVICE_STOPSIGNALS_H
#define QIV_SERVICE_STOPSIGNALS_H

#include <QObject>

class QSocketNotifier;

namespace Qiv {
namespace Service {

/// Turns SIGTERM and SIGINT into the Qt signal stopRequested(), delivered by the event
/// loop, so that the service can end cleanly instead of being killed mid-write. One
/// object per process: it installs the handlers when created and restores the default
/// ones when destroyed.
class StopSignals : public QObject
{
    Q_OBJECT

public:
    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;

signals:
    /// `signalNumber` arrived (SIGTERM or SIGINT).
    void stopRequested(int signalNumber);

private:
    void onSignalArrived();
    static void handle(int signalNumber);

    QSocketNotifier *m_notifier;
};

} // namespace Service
} // namespace Qiv

#endif // QIV_SERVICE_STOPSIGNALS_H
