/*
 * Turns the account form into a chat connection and shows how that connection fares. The settings
 * and the keyring fill the form; the connect button checks the fields, saves the account and hands
 * it to the core application. From there control comes back through signals: showConnectionState()
 * maps the channel's state to a mode, and setChatUiMode() turns the mode into enabled fields,
 * button text and status. A refused certificate takes a side path, where the user's answer either
 * starts another attempt or lets the error show. The widgets have to exist before the initial
 * state is set, and the signals are connected last.
 */
#include "front-end/chataccountpanel.h"

#include "back-end/chatsettings.h"
#include "chat-adapters/certificatepins.h"
#include "chat-adapters/passwordkeyring.h"
#include "chat-adapters/xmppaddress.h"
#include "front-end/statusstyles.h"
#include "ui_chataccountpanel.h"

#include <QDateTime>
#include <QMessageBox>
#include <QSslCertificate>

namespace Qiv {
namespace FE {

ChatAccountPanel::ChatAccountPanel(BE::CoreApp *coreApp, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::ChatAccountPanel)
    , m_coreApp(coreApp)
    , m_keyring(new CA::PasswordKeyring(this))
    , m_keyringAvailable(false)
    , m_mode(DisconnectedMode)
{
    // For queued connections and signal spies.
    qRegisterMetaType<Mode>();
    ui->setupUi(this);
    // Comes before connectSignals(), so neither the initial disconnect nor the setting of the
    // radio buttons runs this panel's slots. The keyring is also asked in here, before its answer
    // is connected, which works because the answer comes later.
    setupChatInitialState();
    connectSignals();
}

ChatAccountPanel::~ChatAccountPanel()
{
    // The facade's chat side may still report while it is torn down; the form is gone
    // by then.
    disconnect(m_coreApp, nullptr, this, nullptr);
    delete ui;
}

bool ChatAccountPanel::connectionActive() const
{
    // FailedMode is left out: after a failure there is nothing to end, and the button connects
    // again.
    return m_mode == ConnectingMode || m_mode == ConnectedMode || m_mode == ReconnectingMode;
}

bool ChatAccountPanel::askToDisconnect(const QString &title, const QString &question)
{
    return QMessageBox::question(
               this, title, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

ChatAccountPanel::Mode ChatAccountPanel::modeFor(CA::Chatbot::State state)
{
    // Waiting for the next try and trying again look the same to the user. There is no default
    // label, so the compiler can warn when a new state has no mode; such a state would end up as
    // DisconnectedMode.
    switch (state) {
    case CA::Chatbot::Connecting:
        return ConnectingMode;
    case CA::Chatbot::Connected:
        return ConnectedMode;
    case CA::Chatbot::WaitingToRetry:
    case CA::Chatbot::Reconnecting:
        return ReconnectingMode;
    case CA::Chatbot::Failed:
        return FailedMode;
    case CA::Chatbot::Disconnected:
        break;
    }
    return DisconnectedMode;
}

// The last account comes back from the settings; the password only from the keyring,
// which answers later.
void ChatAccountPanel::setupChatInitialState()
{
    const BE::ChatSettings settings = BE::ChatSettings::load();
    switch (settings.type) {
    case BE::CoreApp::FbChat:
        ui->fbChatRadio->setChecked(true);
        break;
    case BE::CoreApp::GTalkChat:
        ui->gtalkChatRadio->setChecked(true);
        break;
    case BE::CoreApp::XmppChat:
        ui->xmppChatRadio->setChecked(true);
        break;
    }
    m_coreApp->disconnectFromChat();
    ui->rememberPasswordCheck->setChecked(settings.rememberPassword);
    ui->rememberPasswordCheck->setToolTip(tr("Looking for the desktop's keyring..."));
    setChatUiMode(DisconnectedMode);
    ui->usernameText->setText(settings.address);
    ui->serverText->setText(settings.server);
    ui->passwordText->clear();
    showChatChoice();
    // Asked even when no password is remembered, then with an empty address. The checkbox stays
    // disabled until availabilityKnown arrives, whatever the settings say.
    m_keyring->readPassword(settings.rememberPassword ? settings.address : QString());
}

void ChatAccountPanel::connectSignals()
{
    connect(ui->connectButton, &QAbstractButton::clicked, this,
        &ChatAccountPanel::onConnectButtonPressed);
    connect(
        ui->passwordText, &QLineEdit::returnPressed, ui->connectButton, &QAbstractButton::click);
    connect(
        m_coreApp, &BE::CoreApp::chatStateChanged, this, &ChatAccountPanel::showConnectionState);
    connect(m_coreApp, &BE::CoreApp::connectionError, this, &ChatAccountPanel::onConnectionError);
    connect(m_coreApp, &BE::CoreApp::chatInputRefused, this, &ChatAccountPanel::onInputRefused);
    // Forgets the old reason once the connection is back; otherwise a later loss of the network
    // would be blamed on the earlier cut.
    connect(m_coreApp, &BE::CoreApp::connected, this, [this] { m_streamCut.clear(); });
    for (QAbstractButton *choice : {static_cast<QAbstractButton *>(ui->fbChatRadio),
             static_cast<QAbstractButton *>(ui->gtalkChatRadio),
             static_cast<QAbstractButton *>(ui->xmppChatRadio)})
        connect(choice, &QAbstractButton::toggled, this, &ChatAccountPanel::showChatChoice);
    connect(m_keyring, &CA::PasswordKeyring::availabilityKnown, this,
        &ChatAccountPanel::onKeyringAvailability);
    connect(m_keyring, &CA::PasswordKeyring::passwordRead, this,
        &ChatAccountPanel::onKeyringPasswordRead);
}

void ChatAccountPanel::onConnectButtonPressed()
{
    // One button serves both directions, so the mode decides what a press means.
    if (connectionActive()) {
        m_coreApp->disconnectFromChat();
        return;
    }
    if (!checkAccountFields()) {
        return;
    }
    // The account is saved before the login is tried, so it is kept even if the login fails.
    rememberAccount();
    startConnecting();
}

BE::CoreApp::ChatType ChatAccountPanel::chosenChatType() const
{
    if (ui->xmppChatRadio->isChecked()) {
        return BE::CoreApp::XmppChat;
    }
    // FbChat is the answer when neither of the other two is checked, which includes no choice at
    // all.
    return ui->gtalkChatRadio->isChecked() ? BE::CoreApp::GTalkChat : BE::CoreApp::FbChat;
}

// Nothing is sent for an account the server could only refuse.
bool ChatAccountPanel::checkAccountFields()
{
    const QString user = ui->usernameText->text();
    if (user.isEmpty()) {
        return refuseField(
            ui->usernameText, tr("Invalid username"), tr("Please provide a username"));
    }
    if (chosenChatType() != BE::CoreApp::XmppChat) {
        return true;
    }
    if (!CA::XmppAddress::isValid(user)) {
        return refuseField(ui->usernameText, tr("Invalid address"),
            tr("Please write the address of the XMPP account as user@domain, for example "
               "bot@example.org."));
    }
    // Filled by parseServer() but not used afterwards: what matters here is whether the text can
    // be parsed, and startConnecting() passes on the text itself.
    QString host;
    quint16 port = 0;
    if (!ui->serverText->text().trimmed().isEmpty()
        && !CA::XmppAddress::parseServer(ui->serverText->text(), &host, &port)) {
        return refuseField(ui->serverText, tr("Invalid server"),
            tr("Please write the server as host or host:port, for example "
               "xmpp.example.org:5222, or leave it empty to find it from the address."));
    }
    return true;
}

// Always false, for checkAccountFields() to return.
bool ChatAccountPanel::refuseField(QLineEdit *field, const QString &title, const QString &text)
{
    QMessageBox::critical(this, title, text, QMessageBox::Ok);
    field->setFocus();
    return false;
}

// The choice, the address and the server go to the settings; the password only to the
// keyring, and only when the user asks for it.
void ChatAccountPanel::rememberAccount()
{
    BE::ChatSettings settings;
    settings.type = chosenChatType();
    settings.address = ui->usernameText->text();
    settings.server = ui->serverText->text().trimmed();
    // Without a keyring the checkbox has been cleared by onKeyringAvailability() or has not been
    // usable yet, so it does not show the user's wish. The stored one is written back: a saved
    // true stays true through a session on a desktop with no keyring.
    settings.rememberPassword = m_keyringAvailable ? ui->rememberPasswordCheck->isChecked()
                                                   : BE::ChatSettings::load().rememberPassword;
    settings.save();
    if (!m_keyringAvailable) {
        return;
    }
    // Clearing the checkbox also asks the keyring to forget a password stored earlier for this
    // address.
    if (ui->rememberPasswordCheck->isChecked()) {
        m_keyring->writePassword(settings.address, ui->passwordText->text());
    } else {
        m_keyring->forgetPassword(settings.address);
    }
}

bool ChatAccountPanel::certificateQuestionPending() const
{
    const CA::Chatbot::Error error = m_coreApp->chatError();
    // setChatUiMode() uses this to hold back the error while the question is open; once
    // m_certificateDecided is set, the same failure shows as an error.
    return !m_certificateDecided
        && (error.reason == CA::Chatbot::CertificateNotTrusted
            || error.reason == CA::Chatbot::CertificateChanged)
        && !m_coreApp->refusedCertificate().isNull();
}

void ChatAccountPanel::startConnecting()
{
    // Cleared for each attempt, so a refusal in this one is asked about anew; left set,
    // askAboutRefusedCertificate() would return without a question.
    m_certificateDecided = false;
    m_coreApp->connectToChat(chosenChatType(), ui->usernameText->text(), ui->passwordText->text(),
        ui->serverText->text().trimmed());
}

// The state may already say Failed (a second failure in a row), so the error is shown
// here too.
void ChatAccountPanel::onConnectionError(const CA::Chatbot::Error &error)
{
    showConnectionState();
    if (error.reason == CA::Chatbot::CertificateNotTrusted
        || error.reason == CA::Chatbot::CertificateChanged) {
        // Asked once the client's signal has returned, not inside it.
        QMetaObject::invokeMethod(
            this, &ChatAccountPanel::askAboutRefusedCertificate, Qt::QueuedConnection);
    }
}

// The stream is cut while the session still counts as connected: the reason shows once
// the state says Reconnecting.
void ChatAccountPanel::onInputRefused(const CA::Chatbot::Error &error)
{
    m_streamCut = error.text;
    showConnectionState();
}

void ChatAccountPanel::showConnectionState()
{
    setChatUiMode(modeFor(m_coreApp->chatState()));
}

void ChatAccountPanel::setChatUiMode(Mode mode)
{
    switch (mode) {
    case DisconnectedMode:
        showChatControls(ReadyToConnect, NoBusyIndicator, tr("Disconnected"), QString());
        break;
    case ConnectingMode:
        showChatControls(ConnectionActive, ShowBusyIndicator, tr("Connecting..."), QString());
        break;
    case FailedMode:
        // The user decides on the certificate first; the error is for a refusal.
        if (certificateQuestionPending()) {
            showChatControls(ReadyToConnect, NoBusyIndicator,
                tr("The server's certificate awaits your decision..."), QString());
        } else {
            showChatControls(ReadyToConnect, NoBusyIndicator, errorStatus(), StatusStyle::Error);
        }
        break;
    case ConnectedMode:
        showChatControls(
            ConnectionActive, NoBusyIndicator, tr("Connection sucessful!"), StatusStyle::Connected);
        break;
    case ReconnectingMode:
        showChatControls(ConnectionActive, ShowBusyIndicator, reconnectingStatus(), QString());
        break;
    }
    // The controls above are refreshed even when the mode stays the same, since a second failure
    // can bring another error text. modeChanged goes out for a real change, and after m_mode is
    // set, so a listener that calls mode() gets the new value.
    if (mode != m_mode) {
        m_mode = mode;
        emit modeChanged(mode);
    }
}

void ChatAccountPanel::showChatControls(
    ChatControls controls, BusyIndicator busy, const QString &status, const QString &statusStyle)
{
    const bool fieldsEnabled = controls == ReadyToConnect;
    for (QWidget *field :
        {static_cast<QWidget *>(ui->fbChatRadio), static_cast<QWidget *>(ui->gtalkChatRadio),
            static_cast<QWidget *>(ui->xmppChatRadio), static_cast<QWidget *>(ui->usernameText),
            static_cast<QWidget *>(ui->serverText), static_cast<QWidget *>(ui->passwordText)})
        field->setEnabled(fieldsEnabled);
    ui->rememberPasswordCheck->setEnabled(fieldsEnabled && m_keyringAvailable);
    ui->connectButton->setText(fieldsEnabled ? tr("Connect") : tr("Disconnect"));
    ui->connectionProgressBar->setVisible(busy == ShowBusyIndicator);
    ui->connectionStatusLabel->setText(status);
    ui->connectionStatusLabel->setStyleSheet(statusStyle);
}

// "Connection error #N: reason", the reason left out when there are no words for it.
QString ChatAccountPanel::errorStatus() const
{
    const CA::Chatbot::Error error = m_coreApp->chatError();
    // A kind of 3 with the text 'timeout' gives 'Connection error #3: timeout', and without a text
    // 'Connection error #3'.
    QString status = tr("Connection error") + QStringLiteral(" #") + QString::number(error.kind);
    if (!error.text.isEmpty()) {
        status += QStringLiteral(": ") + error.text;
    }
    return status;
}

QString ChatAccountPanel::reconnectingStatus() const
{
    if (m_streamCut.isEmpty()) {
        return tr("Reconnecting...");
    }
    return tr("Reconnecting... (the chatbot cut the connection: %1)").arg(m_streamCut);
}

// Trusting pins the certificate for its domain and connects again at once; declining
// leaves the error shown.
void ChatAccountPanel::askAboutRefusedCertificate()
{
    // This runs from the event loop some time after the refusal, so the situation is checked
    // again: a new attempt may have begun, or the question may have been answered already.
    const CA::RefusedCertificate refused = m_coreApp->refusedCertificate();
    if (refused.isNull() || m_mode != FailedMode || m_certificateDecided) {
        return;
    }
    const QString presented = CA::CertificatePins::fingerprintOf(refused.certificate);
    QMessageBox::StandardButton answer;
    // A certificate that differs from a pinned one gets the warning with both fingerprints, to be
    // compared; otherwise the plain question is asked. The values go in through a single arg()
    // call, so a percent sign in a certificate's name is not taken for a placeholder.
    if (refused.isChange()) {
        answer = QMessageBox::warning(this, tr("Certificate changed"),
            tr("The server of %1 presented a different certificate from the one you trusted, "
               "so the connection was refused. Someone may be intercepting the connection, or "
               "the server's certificate was replaced.\n\nTrusted fingerprint (SHA-256):\n%2\n"
               "Presented fingerprint (SHA-256):\n%3\n\n%4\n\nTrust the new certificate "
               "instead? Answer Yes only if the server's administrator confirms the change.")
                .arg(refused.domain, refused.pinnedFingerprint, presented,
                    describeCertificate(refused.certificate)),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    } else {
        answer = QMessageBox::question(this, tr("Untrusted certificate"),
            tr("The server of %1 presented a certificate that no trusted authority vouches "
               "for.\n\n%2\nFingerprint (SHA-256):\n%3\n\nCompare the fingerprint with the "
               "one the server's administrator gives you. Trust this certificate for %1?")
                .arg(refused.domain, describeCertificate(refused.certificate), presented),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    }
    // Set before showConnectionState(), which then finds no pending question and shows the error
    // in place of the waiting text.
    m_certificateDecided = true;
    if (answer != QMessageBox::Yes) {
        showConnectionState();
        return;
    }
    // Trust comes first: a new attempt without it would meet the same refusal. startConnecting()
    // then takes the account from the fields once more.
    m_coreApp->trustRefusedCertificate();
    startConnecting();
}

QString ChatAccountPanel::describeCertificate(const QSslCertificate &certificate) const
{
    // The quotes print UTC as literal text, so the dates have to be converted with toUTC(); a
    // local time would carry the wrong label.
    const QString dateFormat = QStringLiteral("yyyy-MM-dd hh:mm 'UTC'");
    return tr("Subject: %1\nIssuer: %2\nValid from %3 to %4")
        .arg(certificate.subjectDisplayName(), certificate.issuerDisplayName(),
            certificate.effectiveDate().toUTC().toString(dateFormat),
            certificate.expiryDate().toUTC().toString(dateFormat));
}

// The server field matters only for an XMPP account, which takes a full address.
void ChatAccountPanel::showChatChoice()
{
    const bool xmpp = ui->xmppChatRadio->isChecked();
    ui->usernameText->setPlaceholderText(xmpp ? tr("user@domain") : QString());
    ui->serverText->setPlaceholderText(xmpp ? tr("host or host:port") : QString());
}

void ChatAccountPanel::onKeyringAvailability(bool available, const QString &reason)
{
    m_keyringAvailable = available;
    // The answer may arrive while a connection is active, when the fields are locked; the username
    // field tells whether they are.
    ui->rememberPasswordCheck->setEnabled(available && ui->usernameText->isEnabled());
    if (available) {
        ui->rememberPasswordCheck->setToolTip(
            tr("Keeps the password in the desktop's keyring, never in a file."));
        return;
    }
    // This does not lose the saved preference, as rememberAccount() ignores the checkbox while
    // there is no keyring.
    ui->rememberPasswordCheck->setChecked(false);
    QString tip = tr("No keyring found (such as GNOME Keyring or KWallet), so the password "
                     "cannot be remembered.");
    if (!reason.isEmpty()) {
        tip += QLatin1Char('\n') + reason;
    }
    ui->rememberPasswordCheck->setToolTip(tip);
}

void ChatAccountPanel::onKeyringPasswordRead(const QString &address, const QString &password)
{
    if (!password.isEmpty() && address == ui->usernameText->text()
        && ui->passwordText->text().isEmpty()) {
        ui->passwordText->setText(password);
    }
}

} // namespace FE
} // namespace Qiv
