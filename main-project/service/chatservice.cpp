/*
 * Runs the chatbot on an event loop with no window, from loading settings and rules to a final
 * exit status. Once start() has the settings and the rules, it opens the web chat if an endpoint
 * was given, and with an account it waits for the password, whose arrival triggers the login. The
 * state decides which late events still count: a password is used only while one is awaited, and
 * changes to the rules file are ignored once stopping has begun. Fatal errors and stop() all end
 * in finish(), which reports one status that run() turns into the exit code.
 */
#include "service/chatservice.h"

#include "back-end/botproperties.h"
#include "back-end/coreapp.h"
#include "back-end/defaultcoreapp.h"
#include "back-end/webchannel.h"
#include "back-end/workingfiles.h"
#include "chat-adapters/webchat/webchat.h"
#include "service/passwordsource.h"
#include "service/rulesfilewatcher.h"
#include "service/stopsignals.h"

#include <QFileInfo>
#include <QSettings>
#include <QTimer>

namespace Qiv {
namespace Service {

namespace {

// The connection events, one line each; fixed words, so scripts can follow them.
const QString ConnectedEvent = QStringLiteral("connected");
const QString DisconnectedEvent = QStringLiteral("disconnected");
const QString ErrorEvent = QStringLiteral("error #%1: %2");
const QString ReconnectingEvent = QStringLiteral("reconnecting in %1 s");
const QString WebServingEvent = QStringLiteral("web chat: serving %1");
const QString WebStoppedEvent = QStringLiteral("web chat: stopped");
const QString WebErrorEvent = QStringLiteral("web chat: error: %1");
using BE::WorkingFiles::RulesFileName;

} // namespace

ChatService::ChatService(const App::ServiceOptions &options, FILE *log, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_log(log)
    , m_coreApp(BE::makeDefaultCoreApp(this))
    , m_passwordSource(new PasswordSource(this))
    , m_rulesWatcher(nullptr)
    , m_state(Idle)
{
    connect(m_coreApp, &BE::CoreApp::connected, this, &ChatService::onConnected);
    connect(m_coreApp, &BE::CoreApp::disconnected, this, &ChatService::onDisconnected);
    connect(m_coreApp, &BE::CoreApp::reconnecting, this, &ChatService::onReconnecting);
    connect(m_coreApp, &BE::CoreApp::connectionError, this, &ChatService::onConnectionError);
    connect(m_passwordSource, &PasswordSource::passwordFound, this, &ChatService::onPasswordFound);
    connect(m_passwordSource, &PasswordSource::passwordMissing, this, &ChatService::fail);
}

ChatService::~ChatService()
{
    // The facade's chat side still reports while it is torn down.
    disconnect(m_coreApp, nullptr, this, nullptr);
}

int ChatService::run(const App::ServiceOptions &options)
{
    // Must precede the service, since QSettings objects that already exist keep their old path.
    if (!options.configFolder.isEmpty()) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, options.configFolder);
    }
    ChatService service(options, stderr);
    StopSignals stopSignals;
    connect(&stopSignals, &StopSignals::stopRequested, &service, &ChatService::stop);
    // Queued, so exit() is called from the event loop after the code that emitted finished() has
    // returned.
    connect(
        &service, &ChatService::finished, QCoreApplication::instance(),
        [](int exitStatus) { QCoreApplication::exit(exitStatus); }, Qt::QueuedConnection);
    // Posted rather than called: a failure inside start() then happens while exec() is running,
    // whereas an exit() before exec() would be lost.
    QTimer::singleShot(0, &service, &ChatService::start);
    return QCoreApplication::exec();
}

void ChatService::setState(State state)
{
    if (state == m_state) {
        return;
    }
    m_state = state;
    emit stateChanged(state);
}

void ChatService::log(const QString &line)
{
    // Flushed per line, so a log sent to a file or a pipe can be followed as it grows.
    std::fputs(qPrintable(line + QLatin1Char('\n')), m_log);
    std::fflush(m_log);
}

void ChatService::fail(const QString &message)
{
    log(message);
    finish(FailureStatus);
}

void ChatService::finish(int exitStatus)
{
    // The first status wins. If a missing password ends the service with 1 while stop() has its
    // timer pending, the later finish(0) does nothing.
    if (m_state == Finished) {
        return;
    }
    // The facade may be in the middle of emitting; it goes with the service, which closes
    // the conversation log and the interpreter's trace.
    disconnect(m_coreApp, nullptr, this, nullptr);
    // Set before the signal, so a slot that calls finish() or stop() again returns at once.
    setState(Finished);
    emit finished(exitStatus);
}

void ChatService::start()
{
    // A stop() that came before the posted call has already left Idle, and the service must not
    // start after it.
    if (m_state != Idle) {
        return;
    }
    // Both report their own failure through fail(), so returning is enough here and below.
    if (!loadSettings() || !loadRules()) {
        return;
    }
    // Writes first what an earlier run could not, and takes the room to keep what this
    // one cannot.
    m_coreApp->conversationLog().create();
    if (!m_options.webEndpoint.isEmpty() && !startWebChat()) {
        return;
    }
    m_rulesWatcher = new RulesFileWatcher(RulesFileName, this);
    connect(m_rulesWatcher, &RulesFileWatcher::changed, this, &ChatService::onRulesFileChanged);
    // Without an account, loadSettings() has made sure that a web endpoint was given, so the web
    // chat is already serving.
    if (!hasAccount()) {
        setState(Running);
        return;
    }
    // Set before read(), because onPasswordFound() drops a password that arrives in any other
    // state.
    setState(ReadingPassword);
    m_passwordSource->read(m_options.passwordFile, m_settings.address);
}

bool ChatService::startWebChat()
{
    // The saved web settings are the base; the endpoint, origins, certificate and key of the
    // command line replace theirs, the last three even when empty.
    BE::WebChatSettings web = BE::WebChatSettings::load();
    if (!BE::WebChatSettings::parseEndpoint(m_options.webEndpoint, web.options)) {
        fail(tr("--web needs an IP address and a port, such as 127.0.0.1:8080 or "
                "0.0.0.0:8080, not '%1'.")
                 .arg(m_options.webEndpoint));
        return false;
    }
    web.options.allowedOrigins = m_options.webOrigins;
    web.options.certificateFile = m_options.webCertificate;
    web.options.keyFile = m_options.webKey;
    m_webChannel = new BE::WebChannel(m_coreApp, this);
    CA::WebChat *chat = m_webChannel->chat();
    chat->setOptions(web.options);
    // Connected before start(), so an event emitted during that call is logged too.
    connect(chat, &CA::Chatbot::connected, this,
        [this, chat]() { log(WebServingEvent.arg(chat->pageUrl())); });
    connect(chat, &CA::Chatbot::disconnected, this, [this]() { log(WebStoppedEvent); });
    m_webChannel->start(web);
    // The outcome is read as soon as start() returns: anything but Connected by then ends the
    // service, even if a chat account could have been used.
    if (chat->state() != CA::Chatbot::Connected) {
        fail(WebErrorEvent.arg(chat->lastError().text));
        return false;
    }
    return true;
}

bool ChatService::loadSettings()
{
    m_settings = BE::ChatSettings::load();
    // The saved server stays in force with a given account unless a server was given as well.
    if (!m_options.account.isEmpty()) {
        // A full address is one of an XMPP account.
        m_settings.type = BE::CoreApp::XmppChat;
        m_settings.address = m_options.account;
    }
    if (m_options.hasServer) {
        m_settings.server = m_options.server;
    }
    if (!hasAccount() && m_options.webEndpoint.isEmpty()) {
        fail(tr("No chat account: connect once from the window's \"Connect with chat\" tab, "
                "give the address with --account, or serve only the web chat with --web."));
        return false;
    }
    return true;
}

bool ChatService::loadRules()
{
    // Asked before load(), which also succeeds without the file; only this tells the built-in
    // rules from rules read here.
    const bool existed = QFileInfo::exists(RulesFileName);
    if (!m_coreApp->load(RulesFileName)) {
        fail(tr("The rules in '%1' could not be read; nothing to answer with.")
                 .arg(QFileInfo(RulesFileName).absoluteFilePath()));
        return false;
    }
    if (!existed) {
        log(tr("No '%1' here: answering with the built-in rules.").arg(RulesFileName));
    }
    // The bot's properties, as the window keeps them in this folder.
    QString propertiesError;
    // Unlike unreadable rules, a problem with the properties is only logged and the service goes
    // on.
    m_coreApp->setBotProperties(BE::BotProperties::load(&propertiesError));
    if (!propertiesError.isEmpty()) {
        log(propertiesError);
    }
    return true;
}

void ChatService::onPasswordFound(const QString &password)
{
    if (m_state != ReadingPassword) {
        return;
    }
    // Set before connecting: an error reported during the call moves the state to Finished, which
    // a later change to Running would overwrite.
    setState(Running);
    m_coreApp->connectToChat(m_settings.type, m_settings.address, password, m_settings.server);
}

void ChatService::onConnected()
{
    log(ConnectedEvent);
}

void ChatService::onDisconnected()
{
    log(DisconnectedEvent);
}

void ChatService::onReconnecting(int delayMs)
{
    // Rounded up to whole seconds: 1500 ms gives 2499 / 1000 = 2, and 1000 ms gives 1.
    log(ReconnectingEvent.arg((delayMs + 999) / 1000));
}

void ChatService::onConnectionError(const CA::Chatbot::Error &error)
{
    // The text is filled in last, so a percent sign followed by a digit in it is not taken for a
    // placeholder.
    log(ErrorEvent.arg(int(error.kind)).arg(error.text));
    // An error during the goodbye is logged but leaves the exit status to the timer of stop(),
    // which finishes with 0.
    if (m_state != Stopping) {
        finish(FailureStatus);
    }
}

void ChatService::onRulesFileChanged()
{
    if (m_state == Stopping || m_state == Finished) {
        return;
    }
    if (m_coreApp->reload()) {
        log(tr("Rules reloaded from '%1'.").arg(RulesFileName));
    } else {
        log(tr("The rules in '%1' could not be read; the previous rules keep answering.")
                .arg(RulesFileName));
    }
}

void ChatService::stop()
{
    if (m_state == Stopping || m_state == Finished) {
        return;
    }
    // Read before disconnecting, which may change it. Only an open connection gets the 500 ms of
    // grace; otherwise the timer runs with 0 ms, so finish() still comes from the event loop and
    // not from inside stop().
    const bool online = m_coreApp->chatState() == CA::Chatbot::Connected;
    setState(Stopping);
    if (m_webChannel) {
        m_webChannel->stop();
    }
    m_coreApp->disconnectFromChat();
    // The unavailable presence and the stream's end are written by the event loop.
    QTimer::singleShot(online ? StopGraceMs : 0, this, [this]() { finish(0); });
}

} // namespace Service
} // namespace Qiv
