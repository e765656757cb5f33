#include "app/workfolder.h"
#include "front-end/mainwindowhost.h"
#include "front-end/mainwindow.h"
#include "support/modalanswerer.h"
#include "support/temporarysettings.h"
#include "support/temporaryworkingdirectory.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QTranslator>
#include <QTreeView>

#include <memory>

using Qiv::FE::MainWindow;
using Qiv::FE::MainWindowHost;

namespace {

// Marks unsaved work: while it is in the tree the edited window is still there, and a window
// opened on another folder must not show it.
const QString NewCategory = QStringLiteral("Nueva categoria");
const QRect Screen(0, 0, 1920, 1040);

// Builds the label text expected for a folder. The folder must exist by the time of the call,
// because canonicalPath() returns an empty string for a missing one. It also resolves symbolic
// links, so a temporary path reached through a link still compares equal.
QString folderText(const QString &path)
{
    return QStringLiteral("Carpeta: %1").arg(QDir::toNativeSeparators(QDir(path).canonicalPath()));
}

} // namespace

/// The window in the folder it works in: the folder shown, File > Open folder... that
/// replaces the window by one working in another folder, and the About box. Each test
/// runs in an empty working directory, with the Spanish catalogue installed.
class TestMainWindowHost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void menusOfferTheFolderAndTheAboutBox();
    void showsTheFolderInUse();
    void openingAFolder_data();
    void openingAFolder();
    void aFolderThatCannotBeOpenedKeepsTheWindow();
    void aboutBoxShowsVersionLicenceAndLibraries();

private:
    void addCategory();
    bool treeHasCategory(const QString &name) const;
    QString shownFolder() const;

    QTranslator m_translator;
    // The window remembers its layout in the settings.
    Qiv::Test::TemporarySettings m_settings;
    // These three are rebuilt for each test. The host comes last, so it is also destroyed first if
    // a failed check leaves them to the destructor.
    std::unique_ptr<Qiv::Test::TemporaryWorkingDirectory> m_workDir;
    std::unique_ptr<ModalAnswerer> m_answerer;
    std::unique_ptr<MainWindowHost> m_host;
};

void TestMainWindowHost::initTestCase()
{
    // The expected texts below are Spanish, so the catalogue has to be in place before the first
    // window is built. A failure here keeps Qt Test from running the tests at all.
    QVERIFY(m_translator.load(QStringLiteral(":/strings/strings_es")));
    QApplication::installTranslator(&m_translator);
}

void TestMainWindowHost::init()
{
    QVERIFY(m_settings.isValid());
    // The settings object lives for the whole run, so without this a layout saved by one test
    // would reach the next.
    m_settings.clear();
    // Has to precede the host, whose window takes the current directory as its folder.
    m_workDir = std::make_unique<Qiv::Test::TemporaryWorkingDirectory>();
    QVERIFY(m_workDir->isValid());
    m_answerer = std::make_unique<ModalAnswerer>();
    m_host = std::make_unique<MainWindowHost>();
    m_host->showWindow(Screen);
    QVERIFY(QTest::qWaitForWindowExposed(m_host->window()));
}

void TestMainWindowHost::cleanup()
{
    // The window goes first, while its folder still exists and the answerer can still count a
    // dialog raised during destruction.
    m_host.reset();
    QCOMPARE(m_answerer->unexpectedCount(), 0);
    QCOMPARE(m_answerer->pendingAnswers(), 0);
    m_answerer.reset();
    m_workDir.reset();
}

// Adds one category through the window's own button and input dialog, which leaves the window with
// something to save. A failed check returns from this helper only; the calling test goes on,
// though it is recorded as failed.
void TestMainWindowHost::addCategory()
{
    m_answerer->enterInNextInputDialog(NewCategory);
    m_host->window()->findChild<QToolButton *>(QStringLiteral("addCategoryButton"))->click();
    QVERIFY(treeHasCategory(NewCategory));
}

bool TestMainWindowHost::treeHasCategory(const QString &name) const
{
    const QAbstractItemModel *model
        = m_host->window()->findChild<QTreeView *>(QStringLiteral("categoriesTree"))->model();
    // Searches the top level only, from the first row, and stops at one hit. An empty tree gives
    // an invalid start index and so no match.
    return !model->match(model->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly).isEmpty();
}

QString TestMainWindowHost::shownFolder() const
{
    return m_host->window()->findChild<QLabel *>(QStringLiteral("workFolderLabel"))->text();
}

void TestMainWindowHost::menusOfferTheFolderAndTheAboutBox()
{
    const MainWindow *window = m_host->window();
    const auto *file = window->findChild<QMenu *>(QStringLiteral("menuFile"));
    const auto *help = window->findChild<QMenu *>(QStringLiteral("menuHelp"));
    QVERIFY(file && help);
    QCOMPARE(file->title(), QStringLiteral("Archivo"));
    QCOMPARE(help->title(), QStringLiteral("Ayuda"));
    const auto *openFolder = window->findChild<QAction *>(QStringLiteral("actionOpenFolder"));
    const auto *about = window->findChild<QAction *>(QStringLiteral("actionAbout"));
    // A null action is not in the list, so these two checks also guard the text() calls below. The
    // const_cast only matches the element type of the list.
    QVERIFY(file->actions().contains(const_cast<QAction *>(openFolder)));
    QVERIFY(help->actions().contains(const_cast<QAction *>(about)));
    QCOMPARE(openFolder->text(), QStringLiteral("Abrir carpeta..."));
    QCOMPARE(about->text(), QStringLiteral("Acerca de Chatbot"));
}

void TestMainWindowHost::showsTheFolderInUse()
{
    QCOMPARE(shownFolder(), folderText(m_workDir->path()));
    QCOMPARE(Qiv::App::WorkFolder::lastUsed(), Qiv::App::WorkFolder::dataFolder());
}

void TestMainWindowHost::openingAFolder_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("switched");
    QTest::addColumn<bool>("saved");

    QTest::newRow("nothing to save") << false << int(QMessageBox::NoButton) << true << false;
    QTest::newRow("saved first") << true << int(QMessageBox::Yes) << true << true;
    QTest::newRow("changes dropped") << true << int(QMessageBox::No) << true << false;
    QTest::newRow("cancelled") << true << int(QMessageBox::Cancel) << false << false;
}

void TestMainWindowHost::openingAFolder()
{
    QFETCH(bool, edited);
    QFETCH(int, answer);
    QFETCH(bool, switched);
    QFETCH(bool, saved);

    const QString first = QDir::currentPath();
    const QString other = m_workDir->filePath(QStringLiteral("other/bot"));
    if (edited) {
        addCategory();
        m_answerer->pressInNextBox(QMessageBox::StandardButton(answer));
    }
    const MainWindow *before = m_host->window();
    const QRect geometry = before->geometry();
    m_host->window()->openFolder(other);
    QTest::qWait(50);

    QCOMPARE(m_host->window() != before, switched);
    QCOMPARE(QFile::exists(QDir(first).filePath(QStringLiteral("rules.dat"))), saved);
    if (!switched) {
        QCOMPARE(QDir::currentPath(), first);
        QVERIFY(treeHasCategory(NewCategory));
        QCOMPARE(Qiv::App::WorkFolder::lastUsed(), Qiv::App::WorkFolder::dataFolder());
        return;
    }
    // The menu entry starts there next time.
    QCOMPARE(Qiv::App::WorkFolder::lastUsed(), other);
    // The new window works in the new folder exactly as a start there would.
    QCOMPARE(QDir::currentPath(), QDir(other).canonicalPath());
    QVERIFY(m_host->window()->isVisible());
    QCOMPARE(m_host->window()->geometry(), geometry);
    QCOMPARE(shownFolder(), folderText(other));
    QVERIFY(QFile::exists(QDir(other).filePath(QStringLiteral("aiml_parser.log"))));
    QVERIFY(!treeHasCategory(NewCategory));
}

void TestMainWindowHost::aFolderThatCannotBeOpenedKeepsTheWindow()
{
    const QString file = m_workDir->filePath(QStringLiteral("notes.txt"));
    QFile notes(file);
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.close();
    const MainWindow *before = m_host->window();

    m_answerer->pressInNextBox(QMessageBox::Ok);
    m_host->window()->openFolder(file);
    QTRY_COMPARE(m_answerer->seen().size(), 1);

    QCOMPARE(m_answerer->seen().first().title, QStringLiteral("Carpeta no abierta"));
    QVERIFY(m_answerer->seen().first().text.contains(QStringLiteral("es un archivo")));
    QCOMPARE(m_host->window(), before);
    QCOMPARE(QDir::currentPath(), QDir(m_workDir->path()).canonicalPath());
    QCOMPARE(shownFolder(), folderText(m_workDir->path()));
    QCOMPARE(Qiv::App::WorkFolder::lastUsed(), Qiv::App::WorkFolder::dataFolder());
}

void TestMainWindowHost::aboutBoxShowsVersionLicenceAndLibraries()
{
    m_answerer->pressInNextBox(QMessageBox::Ok);
    m_host->window()->findChild<QAction *>(QStringLiteral("actionAbout"))->trigger();

    // Checked without waiting, so the box must have been shown and answered before trigger()
    // returns.
    QCOMPARE(m_answerer->seen().size(), 1);
    QCOMPARE(m_answerer->seen().first().title, QStringLiteral("Acerca de Chatbot"));
    const QString text = m_answerer->seen().first().text;
    // The version macros are joined to the text as adjacent literals, so they must expand to
    // string literals. On failure the whole text is printed.
    QVERIFY2(text.contains(QStringLiteral("Chatbot " CHATBOT_VERSION)), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Licencia: GPL-3.0-or-later")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Qt " QT_VERSION_STR)), qPrintable(text));
    // Only the leading number is fixed for these two libraries: "QXmpp 1.5" would pass, "QXmpp
    // 2.0" would not.
    QVERIFY2(text.contains(QStringLiteral("QXmpp 1.")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("QtKeychain 0.")), qPrintable(text));
}

QTEST_MAIN(TestMainWindowHost)
#include "tst_mainwindowhost.moc"
