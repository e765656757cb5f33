#ifndef QIV_SERVICE_CHATSERVICE_H
#define QIV_SERVICE_CHATSERVICE_H

#include "app/commandline.h"
#include "back-end/chatsettings.h"
#include "chat-adapters/chatbot.h"

#include <QCoreApplication>
#include <QObject>
#include <QString>

#include <cstdio>

namespace Qiv {
namespace BE {
class CoreApp;
class WebChannel;
}

namespace Service {

class PasswordSource;
class RulesFileWatcher;

/// The chatbot without its window (`chatbot --serve`): the rules of the working folder,
/// taught to the same engine as the window's, answering on the chat account of the
/// settings until it is stopped. It logs one line per connection event to its log
/// stream (standard error), follows changes of the rules file and, on stop(), says
/// goodbye to the server and closes both logs. With `--web` it also serves the web chat,
/// with or without a chat account, and logs one line when it starts and stops serving.
class ChatService : public QObject
{
    Q_OBJECT

public:
    /// The service's own life; how its connection stands is the chat account channel's
    /// state (BE::CoreApp::chatState()).
    enum State {
        Idle, ///< not started
        ReadingPassword, ///< the rules are taught; the password is being looked for
        Running, ///< the account's channel was asked to connect (and answers when it is),
                 ///< or the web chat serves alone
        Stopping, ///< saying goodbye to the server
        Finished ///< finished() has been emitted
    };
    Q_ENUM(State)

    /// Exit status of a fatal error (refused login, untrusted certificate, no rules, no
    /// password); a stop ends with 0.
    static const int FailureStatus = 1;

    ChatService(const App::ServiceOptions &options, FILE *log, QObject *parent = nullptr);
    ~ChatService() override;

    /// Loads and teaches the rules, reads the password and connects.
    void start();
    /// Says goodbye to the server (unavailable presence), closes the logs and finishes
    /// with status 0, after StopGraceMs at most.
    void stop();
    State state() const { return m_state; }

    /// How long stop() waits for the server to take the goodbye.
    static const int StopGraceMs = 500;

    /// Runs a service for `options` in the current application, in the working folder,
    /// until it is stopped by SIGTERM or SIGINT or fails; returns the exit status. With
    /// a configuration folder, the settings are read from there.
    static int run(const App::ServiceOptions &options);

signals:
    void stateChanged(Qiv::Service::ChatService::State state);
    void finished(int exitStatus);

private:
    void setState(State state);
    void log(const QString &line);
    void fail(const QString &message);
    void finish(int exitStatus);
    bool loadSettings();
    bool loadRules();
    void onPasswordFound(const QString &password);
    void onConnected();
    void onDisconnected();
    void onReconnecting(int delayMs);
    void onConnectionError(const CA::Chatbot::Error &error);
    void onRulesFileChanged();
    bool startWebChat();
    bool hasAccount() const { return !m_settings.address.isEmpty(); }

    App::ServiceOptions m_options;
    FILE *m_log;
    BE::ChatSettings m_settings;
    BE::CoreApp *m_coreApp;
    PasswordSource *m_passwordSource;
    RulesFileWatcher *m_rulesWatcher;
    BE::WebChannel *m_webChannel = nullptr;
    State m_state;
};

} // namespace Service
} // namespace Qiv

#endif // QIV_SERVICE_CHATSERVICE_H
