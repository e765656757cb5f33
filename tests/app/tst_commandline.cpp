/*
 * Checks how CommandLine turns an argument list into requested modes, folders and service options,
 * and how WorkFolder enters and remembers a folder. Most checks are data driven: a slot ending in
 * _data fills a table, and Qt Test runs the slot of the same name once per row, fetching the
 * columns by name. A check that parses builds its own CommandLine, so no result passes from one
 * row to the next. What they share is process-wide: the application's names and version, set once
 * before the first check, and the current directory, from which relative paths are completed.
 */
#include "app/commandline.h"
#include "app/workfolder.h"
#include "support/temporarysettings.h"
#include "support/temporaryworkingdirectory.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

using Qiv::App::CommandLine;
using Qiv::App::WorkFolder;

/// What the command line asks for, and the folder the program is then to work in.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsTheCommandLine_data();
    void readsTheCommandLine();
    void workFolderIsAbsolute_data();
    void workFolderIsAbsolute();
    void serviceOptions_data();
    void serviceOptions();
    void checkNamesItsFile_data();
    void checkNamesItsFile();
    void webOptions();
    void helpListsEveryOption();
    void versionNamesTheProgram();
    void enteringAFolder_data();
    void enteringAFolder();
    void aFolderThatCannotBeEnteredKeepsTheWorkingDirectory_data();
    void aFolderThatCannotBeEnteredKeepsTheWorkingDirectory();
    void menuEntryOpensTheFolderUsedLast_data();
    void menuEntryOpensTheFolderUsedLast();
};

void TestCommandLine::initTestCase()
{
    // Set before any check runs: versionText() is later compared with a text ending in this 1.0,
    // and QStandardPaths builds application folders from the organization and application names.
    QCoreApplication::setOrganizationName(QStringLiteral("Chatbot"));
    QCoreApplication::setApplicationName(QStringLiteral("Chatbot"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
    // Test mode moves the writable standard locations to separate test folders, so a folder looked
    // up through QStandardPaths is not the user's own.
    QStandardPaths::setTestModeEnabled(true);
}

void TestCommandLine::readsTheCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("valid");
    // False in each refused row as well: a line that cannot be understood must not lead to a
    // window.
    QTest::addColumn<bool>("needsWindow");
    QTest::addColumn<bool>("help");
    QTest::addColumn<bool>("version");
    // Compared in the valid rows only; the refused ones carry an empty text as a filler.
    QTest::addColumn<QString>("workFolder");

    const QString dataFolder = WorkFolder::dataFolder();
    // The list is empty because the check itself puts the program name in front. An empty
    // workFolder means that no other folder was asked for.
    QTest::newRow("no options: the current directory")
        << QStringList() << true << true << false << false << QString();
    QTest::newRow("--workdir") << QStringList {"--workdir", "/srv/bot"} << true << true << false
                               << false << "/srv/bot";
    QTest::newRow("--workdir=") << QStringList {"--workdir=/srv/bot"} << true << true << false
                                << false << "/srv/bot";
    QTest::newRow("the menu entry's option")
        << QStringList {"--data-folder"} << true << true << false << false << dataFolder;
    QTest::newRow("--help") << QStringList {"--help"} << true << false << true << false
                            << QString();
    QTest::newRow("-h") << QStringList {"-h"} << true << false << true << false << QString();
    QTest::newRow("--version") << QStringList {"--version"} << true << false << false << true
                               << QString();
    QTest::newRow("unknown option")
        << QStringList {"--bogus"} << false << false << false << false << QString();
    QTest::newRow("--workdir without a folder")
        << QStringList {"--workdir"} << false << false << false << false << QString();
    // The equals sign makes this a value that is given but empty, while in the row above no value
    // follows at all. Both must be refused.
    QTest::newRow("--workdir with an empty folder")
        << QStringList {"--workdir="} << false << false << false << false << QString();
    // Each option names a folder of its own, so the pair is refused instead of one silently
    // winning.
    QTest::newRow("both folders") << QStringList {"--workdir", "/srv/bot", "--data-folder"} << false
                                  << false << false << false << QString();
    QTest::newRow("a loose argument")
        << QStringList {"rules.dat"} << false << false << false << false << QString();
    QTest::newRow("--serve: no window")
        << QStringList {"--serve"} << true << false << false << false << QString();
    QTest::newRow("--serve in a folder") << QStringList {"--serve", "--workdir", "/srv/bot"} << true
                                         << false << false << false << "/srv/bot";
    // An option meant for the service is refused without --serve rather than accepted and ignored.
    QTest::newRow("a service option without --serve")
        << QStringList {"--account", "bot@example.org"} << false << false << false << false
        << QString();
    QTest::newRow("--password-file without --serve") << QStringList {"--password-file",
        "secret"} << false << false << false << false << QString();
    // An empty account is an error, unlike the empty --server= in serviceOptions_data(), which is
    // valid.
    QTest::newRow("--serve with an empty account")
        << QStringList {"--serve", "--account="} << false << false << false << false << QString();
    QTest::newRow("--check: no window")
        << QStringList {"--check"} << true << false << false << false << QString();
    // A loose argument is refused on its own, as the rules.dat row shows, but accepted next to
    // --check. The working folder still comes from --workdir alone.
    QTest::newRow("--check of a file in a folder")
        << QStringList {"--check", "tests.txt", "--workdir", "/srv/bot"} << true << false << false
        << false << "/srv/bot";
    // One file at most: the second loose argument makes the whole line invalid.
    QTest::newRow("--check of two files") << QStringList {"--check", "a.txt", "b.txt"} << false
                                          << false << false << false << QString();
    QTest::newRow("--check with --serve")
        << QStringList {"--check", "--serve"} << false << false << false << false << QString();
    QTest::newRow("--web without --serve")
        << QStringList {"--web", "127.0.0.1:8080"} << false << false << false << false << QString();
    // --serve is present, so the refusal comes from the missing --web: the web options depend on
    // --web as --web depends on --serve.
    QTest::newRow("--web-origin without --web")
        << QStringList {"--serve", "--web-origin", "https://a.example.org"} << false << false
        << false << false << QString();
    // Certificate and key go together. The rest of the line is acceptable, which leaves the
    // missing key as the cause.
    QTest::newRow("--web-cert without --web-key")
        << QStringList {"--serve", "--web", "127.0.0.1:8080", "--web-cert", "c.pem"} << false
        << false << false << false << QString();
    QTest::newRow("--web with an empty endpoint")
        << QStringList {"--serve", "--web="} << false << false << false << false << QString();
}

void TestCommandLine::readsTheCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, valid);
    QFETCH(bool, needsWindow);
    QFETCH(bool, help);
    QFETCH(bool, version);
    QFETCH(QString, workFolder);

    CommandLine commandLine;
    // The first element takes the place of the program name, as in argv.
    QCOMPARE(commandLine.parse(QStringList {"chatbot"} + arguments), valid);
    // Ties the text to the result in both directions: an accepted line leaves no error text, a
    // refused one must have one.
    QCOMPARE(commandLine.errorText().isEmpty(), valid);
    // This and the next two getters are compared for refused lines too, where each row expects
    // false.
    QCOMPARE(commandLine.needsWindow(), needsWindow);
    QCOMPARE(commandLine.helpRequested(), help);
    QCOMPARE(commandLine.versionRequested(), version);
    if (valid) {
        QCOMPARE(commandLine.workFolder(), workFolder);
    }
}

void TestCommandLine::workFolderIsAbsolute_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("expected");

    // The expected path is built from the current directory while the table is filled, and nothing
    // changes that directory before the rows run. With /home/u as the current directory, a/b is
    // expected as /home/u/a/b.
    QTest::newRow("relative") << "bot" << QDir::current().filePath("bot");
    QTest::newRow("relative, two levels") << "a/b" << QDir::current().filePath("a/b");
    QTest::newRow("absolute") << "/tmp/bot"
                              << "/tmp/bot";
}

void TestCommandLine::workFolderIsAbsolute()
{
    QFETCH(QString, given);
    QFETCH(QString, expected);

    CommandLine commandLine;
    QVERIFY(commandLine.parse({"chatbot", "--workdir", given}));
    QCOMPARE(commandLine.workFolder(), expected);
}

void TestCommandLine::serviceOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("account");
    // Tells a missing --server from an empty one, as the server text is empty in both cases: the
    // row "none" expects false, the row "an empty server" true.
    QTest::addColumn<bool>("hasServer");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("configFolder");
    QTest::addColumn<QString>("passwordFile");

    const QDir here = QDir::current();
    QTest::newRow("none") << QStringList() << QString() << false << QString() << QString()
                          << QString();
    // Absolute paths must come back unchanged, and host and port stay together in one text.
    QTest::newRow("every one") << QStringList {"--account", "bot@example.org", "--server",
        "xmpp.example.org:5223", "--config", "/etc/chatbot", "--password-file", "/run/secret"}
                               << "bot@example.org" << true << "xmpp.example.org:5223"
                               << "/etc/chatbot"
                               << "/run/secret";
    QTest::newRow("an empty server: discovery")
        << QStringList {"--server="} << QString() << true << QString() << QString() << QString();
    // Both paths are completed from the current directory; no --workdir is involved.
    QTest::newRow("relative files")
        << QStringList {"--config", "cfg", "--password-file", "pw"} << QString() << false
        << QString() << here.filePath("cfg") << here.filePath("pw");
}

void TestCommandLine::serviceOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, account);
    QFETCH(bool, hasServer);
    QFETCH(QString, server);
    QFETCH(QString, configFolder);
    QFETCH(QString, passwordFile);

    CommandLine commandLine;
    // On failure the parser's own reason is printed, so a refused row explains itself in the test
    // output.
    QVERIFY2(commandLine.parse(QStringList {"chatbot", "--serve"} + arguments),
        qPrintable(commandLine.errorText()));
    QVERIFY(commandLine.serveRequested());
    const Qiv::App::ServiceOptions options = commandLine.serviceOptions();
    QCOMPARE(options.account, account);
    QCOMPARE(options.hasServer, hasServer);
    QCOMPARE(options.server, server);
    QCOMPARE(options.configFolder, configFolder);
    QCOMPARE(options.passwordFile, passwordFile);
}

void TestCommandLine::checkNamesItsFile_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");

    // An empty name is how the caller learns that --check was given without a file.
    QTest::newRow("the working folder's") << QStringList {"--check"} << QString();
    QTest::newRow("relative") << QStringList {"--check", "t.txt"}
                              << QDir::current().filePath("t.txt");
    // The file is a loose argument and not the value of --check, so it may also stand before the
    // option.
    QTest::newRow("before the option") << QStringList {"/srv/t.txt", "--check"} << "/srv/t.txt";
}

void TestCommandLine::checkNamesItsFile()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);

    CommandLine commandLine;
    QVERIFY2(commandLine.parse(QStringList {"chatbot"} + arguments),
        qPrintable(commandLine.errorText()));
    QVERIFY(commandLine.checkRequested());
    QVERIFY(!commandLine.serveRequested());
    QCOMPARE(commandLine.checkFile(), file);
}

void TestCommandLine::webOptions()
{
    CommandLine commandLine;
    // --web-origin is given twice to show that its values add up in the order given, instead of
    // the last one replacing the first.
    QVERIFY2(commandLine.parse({"chatbot", "--serve", "--web", "0.0.0.0:8080", "--web-origin",
                 "https://a.example.org", "--web-origin", "https://b.example.org", "--web-cert",
                 "cert.pem", "--web-key", "/etc/chatbot/key.pem"}),
        qPrintable(commandLine.errorText()));
    const Qiv::App::ServiceOptions options = commandLine.serviceOptions();
    QCOMPARE(options.webEndpoint, QString("0.0.0.0:8080"));
    QCOMPARE(options.webOrigins, (QStringList {"https://a.example.org", "https://b.example.org"}));
    // The relative certificate path is completed from the current directory, while the absolute
    // key path below stays as given, so one parse covers both cases.
    QCOMPARE(options.webCertificate, QDir::current().filePath("cert.pem"));
    QCOMPARE(options.webKey, QString("/etc/chatbot/key.pem"));
    // The same object parses a second line: the endpoint of the first must not survive into it.
    QVERIFY(commandLine.parse({"chatbot", "--serve"}));
    QVERIFY(commandLine.serviceOptions().webEndpoint.isEmpty());
}

void TestCommandLine::helpListsEveryOption()
{
    CommandLine commandLine;
    QVERIFY(commandLine.parse({"chatbot", "--help"}));
    const QString help = commandLine.helpText();
    // Each text must occur in the help exactly as written, placeholder included, so renaming an
    // option or its placeholder fails here until this list follows. The list is kept by hand: a
    // new option is checked only once it is added.
    for (const char *option : {"--help", "--version", "--workdir <DIR>", "--data-folder", "--serve",
             "--account <ADDRESS>", "--server <HOST>", "--config <DIR>", "--password-file <FILE>",
             "CHATBOT_PASSWORD", "--web <ADDRESS:PORT>", "--web-origin <URL>", "--web-cert <FILE>",
             "--web-key <FILE>", "--check"}) {
        // The option doubles as the failure message, so the output names the one that is missing.
        QVERIFY2(help.contains(QLatin1String(option)), option);
    }
    // The help must show the real path of the data folder, in the platform's notation, and not
    // just the option that selects it.
    QVERIFY(help.contains(QDir::toNativeSeparators(WorkFolder::dataFolder())));
}

void TestCommandLine::versionNamesTheProgram()
{
    // The number matches the version set in initTestCase(). The program's name is expected in
    // lower case although the application name is Chatbot.
    QCOMPARE(CommandLine::versionText(), QStringLiteral("chatbot 1.0"));
}

void TestCommandLine::enteringAFolder_data()
{
    QTest::addColumn<QString>("folder");

    QTest::newRow("existing") << ".";
    QTest::newRow("missing") << "new";
    // Neither level exists, so enter() has to create the parent folder as well.
    QTest::newRow("missing, two levels") << "new/bot";
}

void TestCommandLine::enteringAFolder()
{
    QFETCH(QString, folder);

    Qiv::Test::TemporaryWorkingDirectory workDir;
    QVERIFY(workDir.isValid());
    const QString path = workDir.filePath(folder);
    QString errorText;
    QVERIFY(WorkFolder::enter(path, &errorText));
    QVERIFY(errorText.isEmpty());
    // The path is made canonical because the current directory is reported with links resolved and
    // without the dot of the first row. For a folder that does not exist canonicalPath() is empty,
    // so this also shows that the folder was created.
    QCOMPARE(QDir::currentPath(), QDir(path).canonicalPath());
}

void TestCommandLine::aFolderThatCannotBeEnteredKeepsTheWorkingDirectory_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("reason");

    // The check creates rules.dat as a plain file. Entering it fails because something that is no
    // folder has the name; entering rules.dat/bot fails because no folder can be made below a
    // file.
    QTest::newRow("a file") << "rules.dat"
                            << "is a file, not a folder";
    QTest::newRow("below a file") << "rules.dat/bot"
                                  << "could not be created";
}

void TestCommandLine::aFolderThatCannotBeEnteredKeepsTheWorkingDirectory()
{
    QFETCH(QString, folder);
    QFETCH(QString, reason);

    Qiv::Test::TemporaryWorkingDirectory workDir;
    QVERIFY(workDir.isValid());
    QFile file(workDir.filePath(QStringLiteral("rules.dat")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Taken once the temporary directory is in place, as this is the directory a failed enter()
    // must leave alone.
    const QString before = QDir::currentPath();

    QString errorText;
    QVERIFY(!WorkFolder::enter(workDir.filePath(folder), &errorText));
    QVERIFY2(errorText.contains(reason), qPrintable(errorText));
    // Besides the reason, the message must name the folder as it was passed in.
    QVERIFY(errorText.contains(workDir.filePath(folder)));
    QCOMPARE(QDir::currentPath(), before);
}

void TestCommandLine::menuEntryOpensTheFolderUsedLast_data()
{
    QTest::addColumn<QString>("remembered");
    // True where nothing usable is remembered and the data folder is expected in its place.
    QTest::addColumn<bool>("dataFolder");

    QTest::newRow("none yet: the data folder") << QString() << true;
    QTest::newRow("a folder opened before") << "bot" << false;
    QTest::newRow("a folder removed since: the data folder") << "gone" << true;
    QTest::newRow("a file where the folder was: the data folder") << "rules.dat" << true;
}

void TestCommandLine::menuEntryOpensTheFolderUsedLast()
{
    QFETCH(QString, remembered);
    QFETCH(bool, dataFolder);

    Qiv::Test::TemporarySettings settings;
    Qiv::Test::TemporaryWorkingDirectory workDir;
    QVERIFY(settings.isValid() && workDir.isValid());
    // All three names are set up for every row; the row only decides which of them is remembered.
    QVERIFY(QDir().mkpath(workDir.filePath(QStringLiteral("bot"))));
    QVERIFY(QDir().mkpath(workDir.filePath(QStringLiteral("gone"))));
    QFile file(workDir.filePath(QStringLiteral("rules.dat")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The first row must leave nothing stored, so remember() is not called for it at all.
    if (!remembered.isEmpty()) {
        WorkFolder::remember(workDir.filePath(remembered));
    }
    // Removed only after remember() was called, which imitates a folder that was deleted between
    // two runs.
    QVERIFY(QDir(workDir.filePath(QStringLiteral("gone"))).removeRecursively());

    CommandLine commandLine;
    QVERIFY(commandLine.parse({QStringLiteral("chatbot"), QStringLiteral("--data-folder")}));
    QVERIFY(commandLine.menuFolderRequested());
    // Only bot is still a folder when it is asked for; gone no longer exists and rules.dat is a
    // file, so both give the data folder.
    QCOMPARE(commandLine.workFolder(),
        dataFolder ? WorkFolder::dataFolder() : workDir.filePath(remembered));
    // A folder of its own run does not change it.
    QVERIFY(commandLine.parse(
        {QStringLiteral("chatbot"), QStringLiteral("--workdir"), QStringLiteral("/srv/bot")}));
    // Holds only if a second parse() on the same object clears what the first one set.
    QVERIFY(!commandLine.menuFolderRequested());
}

// Creates a QCoreApplication, so the checks need no display. The moc file is included below
// because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
