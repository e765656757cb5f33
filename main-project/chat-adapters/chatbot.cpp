/*
 * Holds the parts shared by chatbots of every network: registering the error reason with Qt's type
 * system and turning it into translated text.
 */
#include "chat-adapters/chatbot.h"

#include "chat-adapters/virtualuser.h"

namespace Qiv {
namespace CA {

// Needs a body although the class is abstract, because the destructor of every derived persona
// calls it.
VirtualUser::~VirtualUser() = default;

Chatbot::Chatbot(QObject *parent) : QObject(parent)
{
    // For queued connections and signal spies.
    qRegisterMetaType<ErrorReason>();
}

Chatbot::~Chatbot() = default;

QString Chatbot::reasonText(ErrorReason reason)
{
    // Without a default label, a compiler can warn about a reason added without a phrase;
    // UnknownReason reaches the empty string below.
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
    case UnknownReason:
        break;
    }
    return QString();
}

} // namespace CA
} // namespace Qiv
