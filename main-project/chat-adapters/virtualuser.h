#ifndef QIV_CA_VIRTUALUSER_H
#define QIV_CA_VIRTUALUSER_H

#include "chat-adapters/contactinfo.h"

#include <QPixmap>
#include <QString>

namespace Qiv {
namespace CA {

/// The persona that produces the answers a chatbot sends.
class VirtualUser
{
public:
    virtual ~VirtualUser();

    /// The answer to `input` written by `contact`; empty means nothing is sent.
    virtual QString getResponse(const QString &input, const ContactInfo &contact) = 0;
    virtual QPixmap getAvatar() = 0;
    /// Forgets what `contact` told (a web visitor who asked to be forgotten); nothing
    /// to forget by default.
    virtual void forget(const ContactInfo &contact) { Q_UNUSED(contact) }
};

} // namespace CA
} // namespace Qiv

#endif // QIV_CA_VIRTUALUSER_H
