#include "app/commandline.h"

#include "app/workfolder.h"

#include <QDir>

namespace Qiv {
namespace App {

const QString CommandLine::DataFolderOption = QStringLiteral(CHATBOT_MENU_OPTION);

CommandLine::CommandLine()
    : m_helpOption(m_parser.addHelpOption())
    , m_versionOption(m_parser.addVersionOption())
    , m_workFolderOption(QStringLiteral("workdir"),
          tr("Work in DIR (created if missing): the rules, the conversation log and the "
             "interpreter's trace are kept there."),
          tr("DIR"))
    , m_dataFolderOption(DataFolderOption,
          tr("Work in the user's data folder (%1), as the program does when started from "
             "the application menu.")
              .arg(QDir::toNativeSeparators(WorkFolder::dataFolder())))
{
    m_parser.setApplicationDescription(
        tr("Builds a rule-based chatbot, tries it and answers on an XMPP account. Without "
           "options it works in the current directory."));
    m_parser.addOption(m_workFolderOption);
    m_parser.addOption(m_dataFolderOption);
}

bool CommandLine::parse(const QStringList &arguments)
{
    m_parsed = m_parser.parse(arguments);
    m_errorText = m_parsed ? QString() : m_parser.errorText();
    if (m_parsed && !m_parser.positionalArguments().isEmpty()) {
        m_parsed = false;
        m_errorText = tr("Unexpected argument '%1'.").arg(m_parser.positionalArguments().first());
    }
    if (m_parsed && m_parser.isSet(m_workFolderOption) && m_parser.isSet(m_dataFolderOption)) {
        m_parsed = false;
        m_errorText = tr("--workdir and --%1 name two different folders; give only one.")
                          .arg(DataFolderOption);
    }
    if (m_parsed && m_parser.isSet(m_workFolderOption)
        && m_parser.value(m_workFolderOption).isEmpty()) {
        m_parsed = false;
        m_errorText = tr("--workdir needs the name of a folder.");
    }
    return m_parsed;
}

bool CommandLine::helpRequested() const
{
    return m_parsed && m_parser.isSet(m_helpOption);
}

bool CommandLine::versionRequested() const
{
    return m_parsed && m_parser.isSet(m_versionOption);
}

bool CommandLine::needsWindow() const
{
    return m_parsed && !helpRequested() && !versionRequested();
}

QString CommandLine::helpText() const
{
    return m_parser.helpText();
}

QString CommandLine::versionText()
{
    return QStringLiteral("%1 %2").arg(
        QCoreApplication::applicationName().toLower(), QCoreApplication::applicationVersion());
}

QString CommandLine::workFolder() const
{
    if (m_parser.isSet(m_workFolderOption)) {
        return QDir::current().absoluteFilePath(m_parser.value(m_workFolderOption));
    }
    if (m_parser.isSet(m_dataFolderOption)) {
        return WorkFolder::dataFolder();
    }
    return QString();
}

} // namespace App
} // namespace Qiv
