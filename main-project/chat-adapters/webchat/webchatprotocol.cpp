/*
 * Translates between JSON text and the chat's message types, and makes and checks visitor tokens.
 * parse() reads what the page sent and answers Invalid for anything it cannot use; the builders
 * each fill an object and pass it to serialised(). newToken() and isToken() both take the token's
 * length from TokenBytes, so a change there reaches the two together.
 */
#include "chat-adapters/webchat/webchatprotocol.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

namespace Qiv {
namespace CA {
namespace WebChatProtocol {

namespace {

// Must stay a multiple of 4, because newToken() fills the bytes as 32-bit words: 16 / 4 = 4 words.
const int TokenBytes = 16;
// 48 bits of the hash: enough to tell visitors apart in a log, too few to stand for the
// token anywhere else.
const int CorrespondentHexDigits = 12;
const QString WebPrefix = QStringLiteral("web:");

QString serialised(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString refusalName(Refusal refusal)
{
    switch (refusal) {
    case Refusal::TooLong:
        return QStringLiteral("too-long");
    case Refusal::TooFast:
        return QStringLiteral("too-fast");
    case Refusal::NotUnderstood:
        break;
    }
    return QStringLiteral("not-understood");
}

} // namespace

ClientMessage parse(const QString &message)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(message.toUtf8(), &error);
    // Valid JSON is not enough: "[1]" parses but is an array, so it comes back Invalid.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return ClientMessage();
    const QJsonObject object = document.object();
    const QString type = object.value(QLatin1String("type")).toString();
    // A missing or non-string token reads as empty and still makes a Hello, whereas a say without
    // a string text is Invalid.
    if (type == QLatin1String("hello"))
        return ClientMessage {
            ClientMessage::Hello, object.value(QLatin1String("token")).toString()};
    if (type == QLatin1String("say") && object.value(QLatin1String("text")).isString())
        return ClientMessage {ClientMessage::Say, object.value(QLatin1String("text")).toString()};
    if (type == QLatin1String("forget"))
        return ClientMessage {ClientMessage::Forget, QString()};
    return ClientMessage();
}

QString welcome(const QString &token, const QString &botName, const QString &greeting)
{
    return serialised(
        {{QStringLiteral("type"), QStringLiteral("welcome")}, {QStringLiteral("token"), token},
            {QStringLiteral("name"), botName}, {QStringLiteral("greeting"), greeting}});
}

QString answer(const QString &text)
{
    return serialised(
        {{QStringLiteral("type"), QStringLiteral("answer")}, {QStringLiteral("text"), text}});
}

QString refused(Refusal refusal)
{
    return serialised({{QStringLiteral("type"), QStringLiteral("refused")},
        {QStringLiteral("reason"), refusalName(refusal)}});
}

QString forgotten(const QString &token)
{
    return serialised(
        {{QStringLiteral("type"), QStringLiteral("forgotten")}, {QStringLiteral("token"), token}});
}

QString newToken()
{
    QByteArray bytes(TokenBytes, Qt::Uninitialized);
    // system() draws from the operating system's generator, so a token cannot be predicted from
    // earlier ones; the call overwrites all the uninitialized bytes.
    QRandomGenerator::system()->fillRange(
        reinterpret_cast<quint32 *>(bytes.data()), TokenBytes / int(sizeof(quint32)));
    return QString::fromLatin1(bytes.toHex());
}

bool isToken(const QString &token)
{
    if (token.size() != 2 * TokenBytes)
        return false;
    // Upper case is refused because toHex() writes lower case.
    for (const QChar c : token) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    }
    return true;
}

QString correspondentOf(const QString &token)
{
    // The hash is taken over the token's 32 hexadecimal characters, not the 16 bytes behind them.
    const QByteArray hash = QCryptographicHash::hash(token.toLatin1(), QCryptographicHash::Sha256);
    return WebPrefix + QString::fromLatin1(hash.toHex().left(CorrespondentHexDigits));
}

} // namespace WebChatProtocol
} // namespace CA
} // namespace Qiv
