#ifndef QIV_CA_WEBCHATINBOX_H
#define QIV_CA_WEBCHATINBOX_H

#include "chat-adapters/webchat/batchqueue.h"

#include <QString>

#include <atomic>
#include <functional>

namespace Qiv {
namespace CA {

class WebChatConnections;

/// What the connections' threads hand to the chat's thread: visitors arriving, their
/// messages and their leaving, in the order each thread saw them, taken in batches. It
/// holds a bounded number of bytes: past them, a connections' thread waits to put and
/// so stops reading its sockets, whose buffers then fill and slow their browsers down,
/// as they did when one thread read and answered.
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

    /// Any thread; may wait while the inbox is full.
    void put(Event event)
    {
        const qint64 bytes = qint64(sizeof(Event)) + event.value.size() * qint64(sizeof(QChar));
        if (m_events.put(std::move(event), bytes))
            m_wake();
    }
    std::vector<Event> takeAll() { return m_events.takeAll(); }
    /// Drops what waits and all that comes until reopen(), and lets a waiting thread go:
    /// the chat stops.
    void close() { m_events.close(); }
    /// Takes events again, holding up to `maxBytes` waiting: the chat starts.
    void reopen(qint64 maxBytes) { m_events.reopen(maxBytes); }
    /// A number no visitor had before, from any thread.
    quint64 newVisitorId() { return ++m_lastVisitorId; }

private:
    std::function<void()> m_wake;
    BatchQueue<Event> m_events;
    std::atomic<quint64> m_lastVisitorId {0};
};

} // namespace CA
} // namespace Qiv

#endif // QIV_CA_WEBCHATINBOX_H
