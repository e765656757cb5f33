#ifndef QIV_FE_CHATACCOUNTPANEL_H
#define QIV_FE_CHATACCOUNTPANEL_H

#include "back-end/coreapp.h"
#include "chat-adapters/chatbot.h"

#include <QString>
#include <QWidget>

class QLineEdit;
class QSslCertificate;

namespace Ui {
class ChatAccountPanel;
}

namespace Qiv {
namespace CA {
class PasswordKeyring;
}

namespace FE {

/// The "Connect with chat" tab: the chat account's fields, the button that connects and
/// disconnects, and the connection's status as the account's channel tells it. It
/// remembers the account in the settings and the password in the desktop's keyring, and
/// asks the user about a certificate the server presented and nobody vouched for.
class ChatAccountPanel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(Mode mode READ mode NOTIFY modeChanged)

public:
    /// What the panel shows; follows the state of the account's channel.
    enum Mode {
        DisconnectedMode, ///< the fields can be changed and the button connects
        ConnectingMode, ///< logging in; the button stops it
        ConnectedMode, ///< answering; the button disconnects
        ReconnectingMode, ///< a lost session is being brought back; the button stops it
        FailedMode ///< the last attempt failed; its error is shown and the button connects
    };
    Q_ENUM(Mode)

    /// `coreApp` is not owned and outlives the panel. Shows the account of the settings.
    explicit ChatAccountPanel(BE::CoreApp *coreApp, QWidget *parent = nullptr);
    ~ChatAccountPanel() override;

    Mode mode() const { return m_mode; }
    /// Whether a connection is up or under way, which leaving would end.
    bool connectionActive() const;
    /// Whether the user lets the chat connection go for what `question` names.
    bool askToDisconnect(const QString &title, const QString &question);

    /// The panel's mode for a state of the account's channel.
    static Mode modeFor(CA::Chatbot::State state);

signals:
    void modeChanged(Qiv::FE::ChatAccountPanel::Mode mode);

private:
    /// Whether the account fields can be changed and the button connects, or a connection
    /// is under way or up and the button ends it.
    enum ChatControls { ReadyToConnect, ConnectionActive };
    enum BusyIndicator { NoBusyIndicator, ShowBusyIndicator };

    void setupChatInitialState();
    void connectSignals();
    void onConnectButtonPressed();
    BE::CoreApp::ChatType chosenChatType() const;
    bool checkAccountFields();
    /// Tells why `field` cannot be used, and puts the cursor in it.
    bool refuseField(QLineEdit *field, const QString &title, const QString &text);
    void rememberAccount();
    void startConnecting();
    void onConnectionError(const CA::Chatbot::Error &error);
    void onInputRefused(const CA::Chatbot::Error &error);
    void showConnectionState();
    void setChatUiMode(Mode mode);
    void showChatControls(ChatControls controls, BusyIndicator busy, const QString &status,
        const QString &statusStyle);
    QString errorStatus() const;
    QString reconnectingStatus() const;
    void askAboutRefusedCertificate();
    /// Whether the last attempt ended on a certificate the user has not decided on yet.
    bool certificateQuestionPending() const;
    QString describeCertificate(const QSslCertificate &certificate) const;
    void showChatChoice();
    void onKeyringAvailability(bool available, const QString &reason);
    void onKeyringPasswordRead(const QString &address, const QString &password);

    Ui::ChatAccountPanel *ui;
    BE::CoreApp *m_coreApp;
    CA::PasswordKeyring *m_keyring;
    bool m_keyringAvailable;
    Mode m_mode;
    /// Whether the user answered the question about the last refused certificate.
    bool m_certificateDecided = false;
    /// Why the chatbot last cut the stream, shown while it reconnects; empty once the
    /// connection is back.
    QString m_streamCut;
};

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_CHATACCOUNTPANEL_H
