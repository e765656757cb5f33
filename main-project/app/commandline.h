#ifndef QIV_APP_COMMANDLINE_H
#define QIV_APP_COMMANDLINE_H

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

namespace Qiv {
namespace App {

/// What `--serve` is told on the command line; every field is empty when not given.
struct ServiceOptions
{
    /// The XMPP address to log in with instead of the one in the settings.
    QString account;
    /// The server ("host" or "host:port") instead of the one in the settings; `hasServer`
    /// tells an empty one (discovery from the address) from none given.
    QString server;
    bool hasServer = false;
    /// The folder to read the settings from instead of the user's settings.
    QString configFolder;
    /// The file that holds the password.
    QString passwordFile;
    /// `--web ADDRESS:PORT`: serve the web chat there; empty for no web chat.
    QString webEndpoint;
    /// The sites allowed to embed the web chat (`--web-origin`, repeatable).
    QStringList webOrigins;
    /// The web chat's PEM certificate and key (`--web-cert`, `--web-key`), both or none.
    QString webCertificate;
    QString webKey;
};

/// The program's command-line options and what they ask for. Every option the program
/// knows is declared here, so `--help` lists them all.
class CommandLine
{
    Q_DECLARE_TR_FUNCTIONS(Qiv::App::CommandLine)

public:
    /// The option the desktop's menu entry starts the program with.
    static const QString DataFolderOption;

    CommandLine();

    /// Reads `arguments`, the program's name first. False when they are not a valid
    /// command line; errorText() then says why.
    bool parse(const QStringList &arguments);
    QString errorText() const { return m_errorText; }

    bool helpRequested() const;
    bool versionRequested() const;
    /// True when the chatbot is to run without a window (`--serve`).
    bool serveRequested() const;
    /// True when the test conversations are to be run on the terminal (`--check [FILE]`).
    bool checkRequested() const;
    /// The test conversation file `--check` names, made absolute; empty for the one in
    /// the working folder.
    QString checkFile() const;
    /// True unless the command line asks for an answer on the terminal (help, version,
    /// the check, or the error of a bad command line) or for the windowless chatbot.
    bool needsWindow() const;

    QString helpText() const;
    /// "chatbot 1.0": the program's name and version.
    static QString versionText();

    /// The folder the program is to work in: the `--workdir` folder made absolute, the
    /// folder used last (WorkFolder::lastUsed) with the menu entry's option, and empty for
    /// the current directory.
    QString workFolder() const;
    /// True when the menu entry's option chooses the folder.
    bool menuFolderRequested() const;
    /// The options of `--serve`, made absolute where they name files.
    ServiceOptions serviceOptions() const;

private:
    QString validationError() const;
    QString webValidationError() const;
    bool runRequested(const QCommandLineOption &option) const;
    QString absolutePath(const QCommandLineOption &option) const;

    QCommandLineParser m_parser;
    QCommandLineOption m_helpOption;
    QCommandLineOption m_versionOption;
    QCommandLineOption m_workFolderOption;
    QCommandLineOption m_dataFolderOption;
    QCommandLineOption m_serveOption;
    QCommandLineOption m_checkOption;
    QCommandLineOption m_accountOption;
    QCommandLineOption m_serverOption;
    QCommandLineOption m_configOption;
    QCommandLineOption m_passwordFileOption;
    QCommandLineOption m_webOption;
    QCommandLineOption m_webOriginOption;
    QCommandLineOption m_webCertificateOption;
    QCommandLineOption m_webKeyOption;
    bool m_parsed = false;
    QString m_errorText;
};

} // namespace App
} // namespace Qiv

#endif // QIV_APP_COMMANDLINE_H
