#ifndef QIV_APP_COMMANDLINE_H
#define QIV_APP_COMMANDLINE_H

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

namespace Qiv {
namespace App {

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
    /// True unless the command line only asks for an answer on the terminal (help,
    /// version, or the error of a bad command line).
    bool needsWindow() const;

    QString helpText() const;
    /// "chatbot 1.0": the program's name and version.
    static QString versionText();

    /// The folder the program is to work in: the `--workdir` folder made absolute, the
    /// user's data folder with the menu entry's option, and empty for the current
    /// directory.
    QString workFolder() const;

private:
    QCommandLineParser m_parser;
    QCommandLineOption m_helpOption;
    QCommandLineOption m_versionOption;
    QCommandLineOption m_workFolderOption;
    QCommandLineOption m_dataFolderOption;
    bool m_parsed = false;
    QString m_errorText;
};

} // namespace App
} // namespace Qiv

#endif // QIV_APP_COMMANDLINE_H
