#ifndef QIV_BE_WEBCHATSETTINGS_H
#define QIV_BE_WEBCHATSETTINGS_H

#include "chat-adapters/webchat/webchatoptions.h"

#include <QString>

namespace Qiv {
namespace BE {

/// The web chat's choices, as kept in the program's settings (the keys are listed at
/// CA::SettingsKeys): where it serves, the sites allowed, the certificate and the
/// greeting.
struct WebChatSettings
{
    CA::WebChatOptions options;
    QString greeting;

    static WebChatSettings load();
    void save() const;

    /// "ADDRESS:PORT" ("127.0.0.1:8080", "[::1]:8080") into `options`; false, leaving
    /// them as they were, when it is not an IP address and a port from 1 to 65535.
    static bool parseEndpoint(const QString &endpoint, CA::WebChatOptions &options);
};

} // namespace BE
} // namespace Qiv

#endif // QIV_BE_WEBCHATSETTINGS_H
