#ifndef QIV_CA_SETTINGSKEYS_H
#define QIV_CA_SETTINGSKEYS_H

#include <QString>

namespace Qiv {
namespace CA {

/// Every entry the chat side keeps in the program's one settings store, a
/// default-constructed QSettings of organisation and application "Chatbot" (set in
/// main()). Windowed and headless programs read and write the same entries:
///
/// | key                     | value                                                    |
/// |-------------------------|----------------------------------------------------------|
/// | chat/type               | int, the facade's ChatType: 0 Facebook chat, 1 Google    |
/// |                         | Talk, 2 other XMPP account; absent before the first start |
/// | chat/address            | the user name or XMPP address last connected with        |
/// | chat/server             | "host" or "host:port" for an XMPP account; empty means   |
/// |                         | discovery from the address's domain                      |
/// | chat/rememberPassword   | bool, whether the password is kept in the keyring        |
/// | webchat/address         | the address the web chat serves on ("127.0.0.1")        |
/// | webchat/port            | int, its port                                            |
/// | webchat/sites           | string list, the sites allowed to embed the chat         |
/// | webchat/certificate     | the PEM certificate file for HTTPS; empty for HTTP       |
/// | webchat/key             | the certificate's key file                               |
/// | webchat/greeting        | what the chat says under the bot's name                  |
/// | certificates/<domain>   | SHA-256 fingerprint (upper-case hex pairs joined by ":") |
/// |                         | of the certificate the user trusts for that XMPP domain  |
///
/// The password is never stored here nor in any other file: when remembered, it lives
/// in the desktop keyring under the service KeyringService and the key chat/address.
namespace SettingsKeys {

inline const QString ChatType = QStringLiteral("chat/type");
inline const QString ChatAddress = QStringLiteral("chat/address");
inline const QString ChatServer = QStringLiteral("chat/server");
inline const QString RememberPassword = QStringLiteral("chat/rememberPassword");
inline const QString WebChatAddress = QStringLiteral("webchat/address");
inline const QString WebChatPort = QStringLiteral("webchat/port");
inline const QString WebChatSites = QStringLiteral("webchat/sites");
inline const QString WebChatCertificate = QStringLiteral("webchat/certificate");
inline const QString WebChatKey = QStringLiteral("webchat/key");
inline const QString WebChatGreeting = QStringLiteral("webchat/greeting");
inline const QString CertificatesGroup = QStringLiteral("certificates");
inline const QString KeyringService = QStringLiteral("Chatbot");

} // namespace SettingsKeys

} // namespace CA
} // namespace Qiv

#endif // QIV_CA_SETTINGSKEYS_H
