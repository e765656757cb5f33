/*
 * Carries the web chat's choices to and from the program's settings, and reads an address with its
 * port from text. Stored values are checked on loading, since a settings file can be edited by
 * hand: an address or port that does not hold up leaves the default of the options in place.
 */
#include "back-end/webchatsettings.h"

#include "chat-adapters/settingskeys.h"

#include <QSettings>

namespace Qiv {
namespace BE {

namespace Keys = CA::SettingsKeys;

WebChatSettings WebChatSettings::load()
{
    const QSettings settings;
    WebChatSettings loaded;
    CA::WebChatOptions &options = loaded.options;
    const QHostAddress address(settings.value(Keys::WebChatAddress).toString());
    if (!address.isNull())
        options.address = address;
    // Text that is no number becomes 0 and so fails the range check below.
    const int port = settings.value(Keys::WebChatPort, options.port).toInt();
    if (port > 0 && port <= 65535)
        options.port = quint16(port);
    options.allowedOrigins = settings.value(Keys::WebChatSites).toStringList();
    options.certificateFile = settings.value(Keys::WebChatCertificate).toString();
    options.keyFile = settings.value(Keys::WebChatKey).toString();
    loaded.greeting = settings.value(Keys::WebChatGreeting).toString();
    return loaded;
}

void WebChatSettings::save() const
{
    QSettings settings;
    settings.setValue(Keys::WebChatAddress, options.address.toString());
    settings.setValue(Keys::WebChatPort, options.port);
    settings.setValue(Keys::WebChatSites, options.allowedOrigins);
    settings.setValue(Keys::WebChatCertificate, options.certificateFile);
    settings.setValue(Keys::WebChatKey, options.keyFile);
    settings.setValue(Keys::WebChatGreeting, greeting);
}

bool WebChatSettings::parseEndpoint(const QString &endpoint, CA::WebChatOptions &options)
{
    // The last colon is the one before the port, as an IPv6 address has colons of its own:
    // "[::1]:8080" splits into "[::1]" and "8080", and the host then loses its brackets. A colon
    // in first place means that the host is empty.
    const int colon = endpoint.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    QString host = endpoint.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    bool isNumber = false;
    const int port = endpoint.mid(colon + 1).toInt(&isNumber);
    const QHostAddress address(host);
    // Everything is checked before the first assignment, so that a refused text changes neither
    // field.
    if (address.isNull() || !isNumber || port < 1 || port > 65535)
        return false;
    options.address = address;
    options.port = quint16(port);
    return true;
}

} // namespace BE
} // namespace Qiv
