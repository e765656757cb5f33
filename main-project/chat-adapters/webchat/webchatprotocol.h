#ifndef QIV_CA_WEBCHATPROTOCOL_H
#define QIV_CA_WEBCHATPROTOCOL_H

#include <QByteArray>
#include <QString>

namespace Qiv {
namespace CA {

/// The messages the chat page and the program exchange over the socket, one JSON
/// object per text message with its kind in "type".
///
/// From the page: `hello` (with the visitor's `token` when it has one) first, then `say`
/// (`text`) and `forget`. From the program: `welcome` (the visitor's `token`, the bot's
/// `name`, the `greeting`), `answer` (`text`), `refused` (a `reason` the page words in
/// its own language), `forgotten` (the fresh `token` the visitor continues with).
namespace WebChatProtocol {

struct ClientMessage
{
    enum Kind { Hello, Say, Forget, Invalid };
    Kind kind = Invalid;
    /// Hello: the visitor's token as sent; Say: the text.
    QString value;
};

/// Why a message gets no answer; the page shows its own text for each.
enum class Refusal {
    TooLong, ///< over the longest message allowed
    TooFast, ///< over the visitor's or the address's rate
    NotUnderstood ///< not a message of this protocol, or a `say` before `hello`
};

ClientMessage parse(const QString &message);

QString welcome(const QString &token, const QString &botName, const QString &greeting);
QString answer(const QString &text);
QString refused(Refusal refusal);
QString forgotten(const QString &token);

/// A new visitor token: 128 random bits as 32 lowercase hexadecimal digits.
QString newToken();
/// Whether `token` has the form newToken() gives; no other token is accepted.
bool isToken(const QString &token);
/// The correspondent a token stands for in the memory and the log: `web:` and the
/// start of its SHA-256, from which the token cannot be found again.
QString correspondentOf(const QString &token);

} // namespace WebChatProtocol
} // namespace CA
} // namespace Qiv

#endif // QIV_CA_WEBCHATPROTOCOL_H
