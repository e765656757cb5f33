#include "service/stopsignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace Qiv {
namespace Service {

namespace {

const int StopSignalNumbers[] = {SIGTERM, SIGINT};

// The handler may only write to a descriptor; the event loop reads the other end. The
// socket pair is made once per process, as signal handlers are.
int signalSockets[2] = {-1, -1};

} // namespace

StopSignals::StopSignals(QObject *parent) : QObject(parent), m_notifier(nullptr)
{
    if (signalSockets[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, signalSockets) != 0) {
        return;
    }
    m_notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::onSignalArrived);
    struct sigaction action = {};
    action.sa_handler = &StopSignals::handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : StopSignalNumbers) {
        ::sigaction(signalNumber, &action, nullptr);
    }
}

StopSignals::~StopSignals()
{
    for (int signalNumber : StopSignalNumbers) {
        std::signal(signalNumber, SIG_DFL);
    }
}

void StopSignals::handle(int signalNumber)
{
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    (void)!::write(signalSockets[0], &number, sizeof(number));
}

void StopSignals::onSignalArrived()
{
    unsigned char number = 0;
    if (::read(signalSockets[1], &number, sizeof(number)) == sizeof(number)) {
        emit stopRequested(number);
    }
}

} // namespace Service
} // namespace Qiv
