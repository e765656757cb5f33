/*
 * Declares the program's options to a QCommandLineParser, checks that the given ones fit together,
 * and turns them into answers for the caller. The constructor sets up the options; parse() must
 * then run before the queries mean anything, since they read the parser and m_parsed. A broken
 * rule clears m_parsed and leaves its message in the error text, so the mode queries then all say
 * no. Paths are resolved against the current directory at the moment of the query, so ask for them
 * before changing that directory.
 */
#include "app/commandline.h"

#include "app/workfolder.h"

#include <QDir>

namespace Qiv {
namespace App {

// The macro has to expand to a plain string literal, because QStringLiteral works on literals
// only.
const QString CommandLine::DataFolderOption = QStringLiteral(CHATBOT_MENU_OPTION);

// m_parser is declared before the options in the class, so it already exists when addHelpOption()
// and addVersionOption() are called on it; keep that order. An option with a third text, such as
// DIR, takes a value; the others are flags, and a word after them is a positional argument. The
// texts are translated and dataFolder() is read here, so translators and the application's name
// must be set before an object is built.
CommandLine::CommandLine()
    : m_helpOption(m_parser.addHelpOption())
    , m_versionOption(m_parser.addVersionOption())
    , m_workFolderOption(QStringLiteral("workdir"),
          tr("Work in DIR (created if missing): the rules, the conversation log and the "
             "interpreter's trace are kept there."),
          tr("DIR"))
    , m_dataFolderOption(DataFolderOption,
          tr("Work in the folder used last, the first time in the user's data folder (%1), "
             "as the program does when started from the application menu.")
              .arg(QDir::toNativeSeparators(WorkFolder::dataFolder())))
    , m_serveOption(QStringLiteral("serve"),
          tr("Run the chatbot without a window: answer on the chat account of the settings, "
             "with the rules in the working folder, until stopped (SIGTERM or SIGINT)."))
    , m_checkOption(QStringLiteral("check"),
          tr("Run the test conversations of FILE (by default those of the working folder) "
             "with the rules beside it, print each failure and exit with 1 if any fails."))
    , m_accountOption(QStringLiteral("account"),
          tr("With --serve: log in as ADDRESS instead of the address in the settings."),
          tr("ADDRESS"))
    , m_serverOption(QStringLiteral("server"),
          tr("With --serve: connect to HOST (or HOST:PORT) instead of the server in the "
             "settings; an empty one finds the server from the address."),
          tr("HOST"))
    , m_configOption(QStringLiteral("config"),
          tr("With --serve: read the settings kept under DIR (as under XDG_CONFIG_HOME) "
             "instead of the user's settings."),
          tr("DIR"))
    , m_passwordFileOption(QStringLiteral("password-file"),
          tr("With --serve: read the password from FILE, which only its owner may read. "
             "Without it the password comes from the variable CHATBOT_PASSWORD, or from the "
             "keyring entry the window stored."),
          tr("FILE"))
    , m_webOption(QStringLiteral("web"),
          tr("With --serve: serve the web chat on ADDRESS:PORT (127.0.0.1:8080 for this "
             "computer only, 0.0.0.0:8080 for the network), with or without a chat account."),
          tr("ADDRESS:PORT"))
    , m_webOriginOption(QStringLiteral("web-origin"),
          tr("With --web: let the site URL (https://example.org) embed the web chat; may be "
             "repeated."),
          tr("URL"))
    , m_webCertificateOption(QStringLiteral("web-cert"),
          tr("With --web: serve HTTPS with the PEM certificate in FILE (with --web-key)."),
          tr("FILE"))
    , m_webKeyOption(QStringLiteral("web-key"),
          tr("With --web: the certificate's PEM key in FILE, which others may not read."),
          tr("FILE"))
{
    m_parser.setApplicationDescription(
        tr("Builds a rule-based chatbot, tries it and answers on an XMPP account. Without "
           "options it works in the current directory."));
    // The order of these calls is the order in which the help text lists the options.
    m_parser.addOption(m_workFolderOption);
    m_parser.addOption(m_dataFolderOption);
    m_parser.addOption(m_serveOption);
    m_parser.addOption(m_checkOption);
    // This only describes FILE in the help text. The parser accepts any number of positional
    // arguments, so validationError() counts them.
    m_parser.addPositionalArgument(
        tr("FILE"), tr("With --check: the test conversations to run."), tr("[FILE]"));
    m_parser.addOption(m_accountOption);
    m_parser.addOption(m_serverOption);
    m_parser.addOption(m_configOption);
    m_parser.addOption(m_passwordFileOption);
    m_parser.addOption(m_webOption);
    m_parser.addOption(m_webOriginOption);
    m_parser.addOption(m_webCertificateOption);
    m_parser.addOption(m_webKeyOption);
}

// Can be called again: both the flag and the error text are set afresh.
bool CommandLine::parse(const QStringList &arguments)
{
    // QCommandLineParser::parse() reports a failure by its result, where process() would print it
    // and end the program.
    m_parsed = m_parser.parse(arguments);
    // The rules between options are checked only once the parser has understood the line;
    // otherwise its own error is the one to show.
    m_errorText = m_parsed ? validationError() : m_parser.errorText();
    m_parsed = m_errorText.isEmpty();
    return m_parsed;
}

// Returns the first broken rule, or an empty text when the options fit together. The order of the
// checks therefore decides which message the user sees.
QString CommandLine::validationError() const
{
    const QStringList positional = m_parser.positionalArguments();
    // With --check, "a b" has two arguments where one is allowed, so at(1) names "b" as the
    // unexpected one; without --check nothing is allowed and at(0) names "a".
    const int allowed = m_parser.isSet(m_checkOption) ? 1 : 0;
    if (positional.size() > allowed) {
        return tr("Unexpected argument '%1'.").arg(positional.at(allowed));
    }
    if (m_parser.isSet(m_checkOption) && m_parser.isSet(m_serveOption)) {
        return tr("--check and --serve cannot be given together.");
    }
    // workFolder() would otherwise silently prefer --workdir.
    if (m_parser.isSet(m_workFolderOption) && m_parser.isSet(m_dataFolderOption)) {
        return tr("--workdir and --%1 name two different folders; give only one.")
            .arg(DataFolderOption);
    }
    // Catches values given as empty, as in "--config=", which absolutePath() would turn into the
    // current directory. --server is left out on purpose: empty is a valid value there and means
    // finding the server from the address.
    for (const QCommandLineOption &option :
        {m_workFolderOption, m_configOption, m_passwordFileOption, m_accountOption, m_webOption,
            m_webOriginOption, m_webCertificateOption, m_webKeyOption}) {
        if (m_parser.isSet(option) && m_parser.value(option).isEmpty()) {
            return tr("--%1 needs a value.").arg(option.names().first());
        }
    }
    // The three options that depend on --web are not listed here. webValidationError() ties them
    // to --web, and --web itself is refused here without --serve.
    if (!m_parser.isSet(m_serveOption)) {
        for (const QCommandLineOption &option :
            {m_accountOption, m_serverOption, m_configOption, m_passwordFileOption, m_webOption}) {
            if (m_parser.isSet(option)) {
                return tr("--%1 is only used with --serve.").arg(option.names().first());
            }
        }
    }
    return webValidationError();
}

// Runs last, so --web is already known to come with --serve when it is set.
QString CommandLine::webValidationError() const
{
    if (!m_parser.isSet(m_webOption)) {
        for (const QCommandLineOption &option :
            {m_webOriginOption, m_webCertificateOption, m_webKeyOption}) {
            if (m_parser.isSet(option)) {
                return tr("--%1 is only used with --web.").arg(option.names().first());
            }
        }
    }
    // The two flags differ exactly when one of the options is given without the other.
    if (m_parser.isSet(m_webCertificateOption) != m_parser.isSet(m_webKeyOption)) {
        return tr("--web-cert and --web-key go together; give both or neither.");
    }
    return QString();
}

bool CommandLine::helpRequested() const
{
    // m_parsed is false after any error, so --help beside an unexpected argument counts as a bad
    // command line, not as a request for help.
    return m_parsed && m_parser.isSet(m_helpOption);
}

bool CommandLine::versionRequested() const
{
    return m_parsed && m_parser.isSet(m_versionOption);
}

bool CommandLine::serveRequested() const
{
    // Only one of this and checkRequested() can be true, since validationError() refuses the two
    // options together.
    return runRequested(m_serveOption);
}

bool CommandLine::checkRequested() const
{
    return runRequested(m_checkOption);
}

// Help and version answer first, whatever else is asked for.
bool CommandLine::runRequested(const QCommandLineOption &option) const
{
    return m_parsed && !helpRequested() && !versionRequested() && m_parser.isSet(option);
}

// A positional argument passes validation only with --check, so after a successful parse() a name
// found here belongs to that option.
QString CommandLine::checkFile() const
{
    const QStringList positional = m_parser.positionalArguments();
    // An absolute name is kept as it is; a relative one is taken from the directory current now,
    // so call this before the working folder is entered.
    return positional.isEmpty() ? QString() : QDir::current().absoluteFilePath(positional.first());
}

bool CommandLine::needsWindow() const
{
    // A new mode that answers on the terminal has to be excluded here too, or a window would be
    // asked for beside it.
    return m_parsed && !helpRequested() && !versionRequested() && !serveRequested()
        && !checkRequested();
}

QString CommandLine::helpText() const
{
    return m_parser.helpText();
}

// Reads the name and version from QCoreApplication, so both must be set first; "Chatbot" and "1.0"
// give "chatbot 1.0".
QString CommandLine::versionText()
{
    return QStringLiteral("%1 %2").arg(
        QCoreApplication::applicationName().toLower(), QCoreApplication::applicationVersion());
}

// An option that was not given yields an empty path instead of the current directory, so callers
// can tell the two apart.
QString CommandLine::absolutePath(const QCommandLineOption &option) const
{
    return m_parser.isSet(option) ? QDir::current().absoluteFilePath(m_parser.value(option))
                                  : QString();
}

QString CommandLine::workFolder() const
{
    if (m_parser.isSet(m_workFolderOption)) {
        return absolutePath(m_workFolderOption);
    }
    if (m_parser.isSet(m_dataFolderOption)) {
        // May itself fall back to the data folder when the remembered one is gone.
        return WorkFolder::lastUsed();
    }
    return QString();
}

bool CommandLine::menuFolderRequested() const
{
    // Gives --workdir the same precedence as workFolder(), so the two answers agree.
    return !m_parser.isSet(m_workFolderOption) && m_parser.isSet(m_dataFolderOption);
}

ServiceOptions CommandLine::serviceOptions() const
{
    ServiceOptions options;
    // value() is empty for an option not given and the last one for a repeated option: "--account
    // a@x --account b@x" logs in as b@x.
    options.account = m_parser.value(m_accountOption);
    options.hasServer = m_parser.isSet(m_serverOption);
    options.server = m_parser.value(m_serverOption);
    // Made absolute now: the working folder may change before they are read.
    options.configFolder = absolutePath(m_configOption);
    options.passwordFile = absolutePath(m_passwordFileOption);
    options.webEndpoint = m_parser.value(m_webOption);
    // values() keeps each repetition, in the order given.
    options.webOrigins = m_parser.values(m_webOriginOption);
    options.webCertificate = absolutePath(m_webCertificateOption);
    options.webKey = absolutePath(m_webKeyOption);
    return options;
}

} // namespace App
} // namespace Qiv
