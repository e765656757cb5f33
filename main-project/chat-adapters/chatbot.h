#ifndef QIV_CA_CHATBOT_H
#define QIV_CA_CHATBOT_H

#include <QObject>
#include <QString>

namespace Qiv {
namespace CA {

class VirtualUser;

/// A connection to an instant-messaging network under one account. It answers the
/// messages that arrive with the help of its virtual user, which it owns.
class Chatbot : public QObject
{
    Q_OBJECT

public:
    /// Why an attempt or a session ended in error(), in words a person understands.
    enum ErrorReason {
        UnknownReason,
        WrongCredentials,
        ServerNotFound,
        ServerUnreachable,
        CertificateNotTrusted,
        CertificateChanged,
        NoEncryption,
        NoAnswer,
        LoggedInElsewhere,
        InvalidAddress
    };
    Q_ENUM(ErrorReason)

    explicit Chatbot(QObject *parent = nullptr);
    ~Chatbot() override;

    /// Starts connecting; the outcome arrives as connected() or error().
    virtual void connectToServer(const QString &user, const QString &passwd,
                                 const QString &domain) = 0;
    virtual void disconnectFromServer() = 0;
    /// Installs the virtual user and takes ownership; a different one replaces and
    /// deletes the previous one.
    virtual void setVirtualUser(VirtualUser *virtualUser) = 0;
    virtual VirtualUser *virtualUser() = 0;

    /// The reason as a short translated phrase; empty for UnknownReason.
    static QString reasonText(ErrorReason reason);

signals:
    void connected();
    void disconnected();
    /// A lost session is being re-established: the next attempt starts in `delayMs`.
    /// Emitted before every attempt; connected() or error() ends the series.
    void reconnecting(int delayMs);
    /// The attempt or session has ended and is not retried.
    /// `err`: 0 network, 1 keep-alive, 2 XMPP stream (including a refused login), 3 other.
    void error(int err, Qiv::CA::Chatbot::ErrorReason reason);
};

} // namespace CA
} // namespace Qiv

#endif // QIV_CA_CHATBOT_H
