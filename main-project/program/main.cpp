#include "app/commandline.h"
#include "app/interfacelanguage.h"
#include "app/workfolder.h"
#include "front-end/mainwindowhost.h"
#include "front-end/translations.h"
#include "service/chatservice.h"
#include "service/conversationcheck.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QRect>
#include <QScreen>

#include <cstdio>

namespace {

const QString ProgramName = QStringLiteral("Chatbot");
const QString DesktopEntryName = QStringLiteral(CHATBOT_APP_ID);

QStringList argumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

void print(FILE *stream, const QString &text)
{
    std::fputs(qPrintable(text), stream);
    std::fflush(stream);
}

/// The help or the version asked for.
int printAnswer(const Qiv::App::CommandLine &commandLine)
{
    print(stdout,
        commandLine.versionRequested() ? Qiv::App::CommandLine::versionText() + QLatin1Char('\n')
                                       : commandLine.helpText());
    return 0;
}

/// Help, the version or the error of a bad command line, on the terminal: no display
/// is needed for any of them.
int answerOnTerminal(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    Qiv::FE::Translations translations;
    (void)translations.install(Qiv::App::InterfaceLanguage::chosen());
    Qiv::App::CommandLine commandLine;
    if (!commandLine.parse(QCoreApplication::arguments())) {
        print(stderr, QStringLiteral("%1: %2\n").arg(argv[0], commandLine.errorText()));
        return 2;
    }
    return printAnswer(commandLine);
}

// The program's own icon in every size the resources hold.
QIcon programIcon()
{
    const QDir icons(QStringLiteral(":/icons"), QStringLiteral("chatbot_*.png"));
    QIcon icon;
    for (const QString &name : icons.entryList()) {
        icon.addFile(icons.filePath(name));
    }
    return icon;
}

bool enterWorkFolder(
    const Qiv::App::CommandLine &commandLine, const char *programName, QString *errorText)
{
    const QString workFolder = commandLine.workFolder();
    if (workFolder.isEmpty() || Qiv::App::WorkFolder::enter(workFolder, errorText)) {
        return true;
    }
    print(stderr, QStringLiteral("%1: %2\n").arg(programName, *errorText));
    return false;
}

/// The menu entry's folder is told on the terminal (`./dev.sh run` starts the program
/// so): nothing else shows where it is before the window does.
void announceMenuFolder(const Qiv::App::CommandLine &commandLine, const char *programName)
{
    if (commandLine.menuFolderRequested()) {
        print(stderr,
            QStringLiteral("%1: %2\n")
                .arg(programName,
                    Qiv::App::WorkFolder::tr("working in %1")
                        .arg(QDir::toNativeSeparators(QDir::currentPath()))));
    }
}

/// The chatbot without a window: no display is needed.
int serve(int argc, char *argv[], const Qiv::App::CommandLine &commandLine)
{
    QCoreApplication application(argc, argv);
    Qiv::FE::Translations translations;
    (void)translations.install(Qiv::App::InterfaceLanguage::chosen());
    Qiv::App::InterfaceLanguage::recordFirstStart();
    // Taken before the working folder changes: they may name files relative to it.
    const Qiv::App::ServiceOptions options = commandLine.serviceOptions();
    QString errorText;
    if (!enterWorkFolder(commandLine, argv[0], &errorText)) {
        return Qiv::Service::ChatService::FailureStatus;
    }
    return Qiv::Service::ChatService::run(options);
}

/// The test conversations run on the terminal: no display is needed.
int check(int argc, char *argv[], const Qiv::App::CommandLine &commandLine)
{
    QCoreApplication application(argc, argv);
    Qiv::FE::Translations translations;
    (void)translations.install(Qiv::App::InterfaceLanguage::chosen());
    // Taken before the working folder changes: it may name a file relative to it.
    const QString testsFile = commandLine.checkFile();
    QString errorText;
    if (!enterWorkFolder(commandLine, argv[0], &errorText)) {
        return Qiv::Service::ConversationCheck::NotRun;
    }
    return Qiv::Service::ConversationCheck::run(testsFile, stdout, stderr);
}

// Whether a window could be shown: then options that the toolkit takes for itself
// (-style, -platform, ...) are left to it.
bool displayNamed()
{
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        if (!qEnvironmentVariableIsEmpty(variable)) {
            return true;
        }
    }
    return false;
}

constexpr int StartWindow = -1;

/// Reads the command line again once the application has taken the toolkit's own
/// options (-style, -platform, ...) out of it; only the window takes them. StartWindow,
/// or the exit status of the answer or the error.
int readWithoutToolkitOptions(Qiv::App::CommandLine &commandLine, const QStringList &asGiven)
{
    const QString program = asGiven.first();
    if (!commandLine.parse(QCoreApplication::arguments())) {
        print(stderr, QStringLiteral("%1: %2\n").arg(program, commandLine.errorText()));
        return 2;
    }
    if (commandLine.serveRequested() || commandLine.checkRequested()) {
        Qiv::App::CommandLine translated;
        (void)translated.parse(asGiven);
        print(stderr, QStringLiteral("%1: %2\n").arg(program, translated.errorText()));
        return 2;
    }
    return commandLine.needsWindow() ? StartWindow : printAnswer(commandLine);
}

QRect availableGeometryOfFirstScreen()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    return screens.isEmpty() ? QRect() : screens.first()->availableGeometry();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setOrganizationName(ProgramName);
    QCoreApplication::setApplicationName(ProgramName);
    QCoreApplication::setApplicationVersion(QStringLiteral(CHATBOT_VERSION));

    // Before the application object, which takes the toolkit's options out of argv.
    const QStringList arguments = argumentsOf(argc, argv);
    Qiv::App::CommandLine commandLine;
    const bool parsed = commandLine.parse(arguments);
    if ((!parsed && !displayNamed()) || commandLine.helpRequested()
        || commandLine.versionRequested()) {
        return answerOnTerminal(argc, argv);
    }
    if (commandLine.serveRequested()) {
        return serve(argc, argv, commandLine);
    }
    if (commandLine.checkRequested()) {
        return check(argc, argv, commandLine);
    }

    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(DesktopEntryName);
    QApplication::setWindowIcon(programIcon());
    Qiv::FE::Translations translations;
    (void)translations.install(Qiv::App::InterfaceLanguage::chosen());
    Qiv::App::InterfaceLanguage::recordFirstStart();
    if (!parsed) {
        const int status = readWithoutToolkitOptions(commandLine, arguments);
        if (status != StartWindow) {
            return status;
        }
    }

    QString errorText;
    if (!enterWorkFolder(commandLine, argv[0], &errorText)) {
        QMessageBox::critical(nullptr, ProgramName, errorText, QMessageBox::Ok);
        return 1;
    }
    announceMenuFolder(commandLine, argv[0]);

    Qiv::FE::MainWindowHost host;
    host.showWindow(availableGeometryOfFirstScreen());
    const int status = application.exec();
    host.closeWindow();
    return status;
}
