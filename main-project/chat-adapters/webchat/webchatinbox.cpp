/*
 * Appends events under a mutex and hands them all over in one swap; m_wake runs, outside the lock,
 * only when the queue was empty.
 */
#include "chat-adapters/webchat/webchatinbox.h"

#include <QMutexLocker>

namespace Qiv {
namespace CA {

void WebChatInbox::put(Event event)
{
    bool wasEmpty;
    {
        QMutexLocker lock(&m_mutex);
        wasEmpty = m_events.empty();
        m_events.push_back(std::move(event));
    }
    if (wasEmpty)
        m_wake();
}

std::vector<WebChatInbox::Event> WebChatInbox::takeAll()
{
    std::vector<Event> taken;
    QMutexLocker lock(&m_mutex);
    taken.swap(m_events);
    return taken;
}

} // namespace CA
} // namespace Qiv
