#ifndef QIV_CA_CONTACTINFO_H
#define QIV_CA_CONTACTINFO_H

#include <QString>

namespace Qiv {
namespace CA {

/// Who wrote a chat message.
struct ContactInfo
{
    /// The sender's address on the network; for XMPP the bare JID.
    QString username;
    /// The sender's display name; empty when unknown.
    QString fullName;
};

} // namespace CA
} // namespace Qiv

#endif // QIV_CA_CONTACTINFO_H
