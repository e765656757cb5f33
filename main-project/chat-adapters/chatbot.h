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
    explicit Chatbot(QObject *parent = nullptr);
    ~Chatbot() override;

    /// Starts connecting; the outcome arrives as connected() or error(int).
    virtual void connectToServer(const QString &user, const QString &passwd,
                                 const QString &domain) = 0;
    virtual void disconnectFromServer() = 0;
    /// Installs the virtual user and takes ownership; a different one replaces and
    /// deletes the previous one.
    virtual void setVirtualUser(VirtualUser *virtualUser) = 0;
    virtual VirtualUser *virtualUser() = 0;

signals:
    void connected();
    void disconnected();
    /// 0 network, 1 keep-alive, 2 XMPP stream (including a refused login), 3 other.
    void error(int err);
};

} // namespace CA
} // namespace Qiv

#endif // QIV_CA_CHATBOT_H
