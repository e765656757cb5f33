/*
 * Holds what a chat connection has in common whatever its protocol: its state, its last error and
 * the virtual user it speaks for. Changes of state go through setState, which announces them, and
 * failures through fail, which records the error, changes the state and reports the error in that
 * order. The text of an error is made from its reason when it fails, so listeners receive it ready
 * to show.
 */
#include "chat-adapters/chatbot.h"

#include "chat-adapters/virtualuser.h"

namespace Qiv {
namespace CA {

VirtualUser::~VirtualUser() = default;

Chatbot::Chatbot(QObject *parent) : QObject(parent)
{
    // For queued connections and signal spies.
    qRegisterMetaType<State>();
    qRegisterMetaType<ErrorReason>();
    qRegisterMetaType<Error>();
}

Chatbot::~Chatbot() = default;

void Chatbot::setVirtualUser(VirtualUser *virtualUser)
{
    // The earlier user is deleted when another takes its place. Setting the same one again must do
    // nothing, as the reset would delete the very object that is being kept.
    if (virtualUser != m_virtualUser.get())
        m_virtualUser.reset(virtualUser);
}

bool Chatbot::isActive() const
{
    // Waiting to retry counts as active although no connection stands at that moment. The switch
    // has no default, so that a compiler can warn when a new state is not sorted into either
    // group.
    switch (m_state) {
    case Connecting:
    case Connected:
    case WaitingToRetry:
    case Reconnecting:
        return true;
    case Disconnected:
    case Failed:
        break;
    }
    return false;
}

void Chatbot::setState(State state)
{
    // Listeners hear of real changes only. The new state is stored before the signal, so a slot
    // that asks for it gets the new one.
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

// The error is in place before the state says Failed, so that a watcher of the state
// reads it at once.
void Chatbot::fail(ErrorKind kind, ErrorReason reason)
{
    // A further failure while already Failed replaces the error and emits error() again, but not
    // stateChanged().
    m_lastError = Error {kind, reason, reasonText(reason)};
    setState(Failed);
    emit error(m_lastError);
}

QString Chatbot::reasonText(ErrorReason reason)
{
    switch (reason) {
    case WrongCredentials:
        return tr("wrong user name or password");
    case ServerNotFound:
        return tr("server not found");
    case ServerUnreachable:
        return tr("server not reachable");
    case CertificateNotTrusted:
        return tr("certificate not trusted");
    case CertificateChanged:
        return tr("certificate changed");
    case NoEncryption:
        return tr("the server offers no encryption");
    case NoAnswer:
        return tr("no answer from the server");
    case LoggedInElsewhere:
        return tr("the account logged in elsewhere");
    case InvalidAddress:
        return tr("invalid address or server");
    case StanzaTooLarge:
        return tr("the server sent a message larger than allowed");
    case StanzaTooDeep:
        return tr("the server sent a message nested deeper than allowed");
    case TooManyAttributes:
        return tr("the server sent a message with too many attributes");
    case ForbiddenMarkup:
        return tr("the server sent a document type declaration");
    case UnreadableInput:
        return tr("the server sent data that could not be read");
    case PortInUse:
        return tr("the port is already in use");
    case AddressUnavailable:
        return tr("the address is not one of this computer's");
    case CertificateUnreadable:
        return tr("the certificate or its key cannot be read");
    case KeyReadableByOthers:
        return tr("the key file is readable by other users");
    case InvalidSite:
        return tr("an allowed site is not an address such as https://example.org");
    // An unknown reason has no wording: the caller gets an empty string and must be ready for it.
    case UnknownReason:
        break;
    }
    return QString();
}

} // namespace CA
} // namespace Qiv
