#ifndef QIV_CA_CHATBOT_H
#define QIV_CA_CHATBOT_H

#include <QMetaType>
#include <QObject>
#include <QString>

#include <memory>

namespace Qiv {
namespace CA {

class VirtualUser;

/// A chat channel: a connection to a chat network under one account, which answers the
/// messages that arrive with the help of its virtual user, which it owns. What the
/// connection is made of (XMPP, a web chat) is the subclass's business; the state and the
/// error are kept here, so that whoever watches a channel reads them alike.
class Chatbot : public QObject
{
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)

public:
    enum State {
        Disconnected, ///< no session and no attempt, and none failed since the last one
        Connecting, ///< the login asked for is under way
        Connected, ///< logged in; connected() has been emitted
        WaitingToRetry, ///< a session was lost; the next attempt starts after a pause
        Reconnecting, ///< an attempt to bring a lost session back is under way
        Failed ///< the last attempt or session ended in error(); lastError() tells why
    };
    Q_ENUM(State)

    /// What broke; the numbers are shown to people ("error #2") and must not change.
    enum ErrorKind {
        NetworkError = 0,
        KeepAliveError = 1,
        StreamError = 2, ///< the chat protocol's stream, including a refused login
        OtherError = 3
    };
    Q_ENUM(ErrorKind)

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
        InvalidAddress,
        StanzaTooLarge, ///< the server sent more than a stanza may hold
        StanzaTooDeep, ///< the server sent elements nested deeper than a stanza may
        TooManyAttributes, ///< the server sent an element with too many attributes
        ForbiddenMarkup, ///< the server sent a document type declaration
        UnreadableInput, ///< the server sent what cannot be read as stanzas, or not in time
        // A channel that serves (the web chat) rather than logs in:
        PortInUse,
        AddressUnavailable,
        CertificateUnreadable,
        KeyReadableByOthers,
        InvalidSite
    };
    Q_ENUM(ErrorReason)

    /// Why the last attempt or session ended.
    struct Error
    {
        ErrorKind kind = OtherError;
        ErrorReason reason = UnknownReason;
        /// reasonText(reason): empty for UnknownReason.
        QString text;
    };

    explicit Chatbot(QObject *parent = nullptr);
    ~Chatbot() override;

    /// Starts connecting; the outcome arrives as connected() or error().
    virtual void connectToServer(const QString &user, const QString &passwd,
                                 const QString &domain) = 0;
    virtual void disconnectFromServer() = 0;
    /// Installs the virtual user and takes ownership; a different one replaces and
    /// deletes the previous one.
    void setVirtualUser(VirtualUser *virtualUser);
    VirtualUser *virtualUser() const { return m_virtualUser.get(); }

    State state() const { return m_state; }
    /// Whether a session is up or being brought up (or back).
    bool isActive() const;
    /// The error that ended the last attempt or session; meaningful while Failed.
    Error lastError() const { return m_lastError; }

    /// The reason as a short translated phrase; empty for UnknownReason.
    static QString reasonText(ErrorReason reason);

signals:
    void stateChanged(Qiv::CA::Chatbot::State state);
    void connected();
    void disconnected();
    /// A lost session is being re-established: the next attempt starts in `delayMs`.
    /// Emitted before every attempt; connected() or error() ends the series.
    void reconnecting(int delayMs);
    /// The attempt or session has ended and is not retried; the state is Failed.
    void error(const Qiv::CA::Chatbot::Error &error);

protected:
    /// The one place where the state changes; stateChanged() when it does.
    void setState(State state);
    /// Ends in Failed with the error, then error().
    void fail(ErrorKind kind, ErrorReason reason);

private:
    std::unique_ptr<VirtualUser> m_virtualUser;
    State m_state = Disconnected;
    Error m_lastError;
};

} // namespace CA
} // namespace Qiv

Q_DECLARE_METATYPE(Qiv::CA::Chatbot::Error)

#endif // QIV_CA_CHATBOT_H
