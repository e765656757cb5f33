#ifndef QIV_CA_WEBCHATINBOX_H
#define QIV_CA_WEBCHATINBOX_H

#include <QMutex>
#include <QString>

#include <atomic>
#include <functional>
#include <vector>

namespace Qiv {
namespace CA {

class WebChatConnections;

/// What the connections' threads hand to the chat's thread: visitors arriving, their
/// messages and their leaving, in the order each thread saw them. The chat's thread is
/// woken once when the inbox stops being empty, and takes everything put in meanwhile
/// at once, so one wake-up carries many messages when the chat is busy: waking it, and
/// the connections' threads, for each message gave 30,500-31,300 replies/s in
/// bench/webchat, once per batch 35,000-46,100 in runs alternating with those.
class WebChatInbox
{
public:
    struct Event
    {
        enum Kind { Opened, Text, Closed };

        Kind kind;
        quint64 visitor;
        /// The text said, or for Opened the client's network address.
        QString value;
        /// Opened: the connections that hold the visitor's socket.
        WebChatConnections *connections = nullptr;
    };

    /// `wake` is called on the thread that puts an event into the empty inbox.
    explicit WebChatInbox(std::function<void()> wake) : m_wake(std::move(wake)) { }

    /// Any thread.
    void put(Event event);
    /// Everything put in since the last take, oldest first.
    std::vector<Event> takeAll();
    /// A number no visitor had before, from any thread.
    quint64 newVisitorId() { return ++m_lastVisitorId; }

private:
    std::function<void()> m_wake;
    QMutex m_mutex;
    std::vector<Event> m_events;
    std::atomic<quint64> m_lastVisitorId {0};
};

} // namespace CA
} // namespace Qiv

#endif // QIV_CA_WEBCHATINBOX_H
