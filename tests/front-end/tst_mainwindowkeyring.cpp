// "Remember password" through the real window against a keyring of the test's own (a
// private session bus with GNOME Keyring) and the local XMPP server: the password goes to
// the keyring and never to the settings, comes back at the next start, and is forgotten
// when the box is cleared.

#include "chat-adapters/certificatepins.h"
#include "chat-adapters/passwordkeyring.h"
#include "front-end/mainwindow.h"
#include "support/modalanswerer.h"
#include "support/temporarykeyring.h"
#include "support/temporarysettings.h"
#include "support/temporaryworkingdirectory.h"
#include "support/xmpptestserver.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include <memory>

using Qiv::FE::MainWindow;

namespace {

const QString BotAddress = QStringLiteral("bot@localhost");
const QString Password = QStringLiteral("k3yring-pass");
const QString Connected = QStringLiteral("¡Conexión exitosa!");
constexpr int NetworkTimeoutMs = 20000;

} // namespace

// One test function covers three starts of the window in a row. Settings, keyring and server last
// through all of them, so each window finds what the previous one left behind.
class TestMainWindowKeyring : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void passwordIsRememberedInTheKeyringOnly();

private:
    void startWindow();
    void connectAndClose();
    QString keyringPassword();
    // Looks in the current window, so it may be called only between startWindow() and the reset of
    // m_window. Where assertions are enabled, a wrong name or type stops the run and prints the
    // name.
    template<class T> T *widget(const char *name) const
    {
        T *found = m_window->findChild<T *>(QLatin1String(name));
        Q_ASSERT_X(found, "widget", name);
        return found;
    }

    Qiv::Test::TemporarySettings m_settings;
    Qiv::Test::TemporaryKeyring m_keyring;
    XmppTestServer m_server;
    QTranslator m_translator;
    std::unique_ptr<Qiv::Test::TemporaryWorkingDirectory> m_workDir;
    std::unique_ptr<ModalAnswerer> m_answerer;
    // Declared last, so a window left open by a failed check is destroyed before the answerer,
    // server and keyring.
    std::unique_ptr<MainWindow> m_window;
};

void TestMainWindowKeyring::initTestCase()
{
    // Started before any window exists, since the window asks the keyring at start-up.
    QVERIFY2(m_keyring.start(), qPrintable(m_keyring.errorString()));
    QVERIFY(m_translator.load(QStringLiteral(":/strings/strings_es")));
    QApplication::installTranslator(&m_translator);
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    QVERIFY2(
        m_server.addAccount(QStringLiteral("bot"), Password), qPrintable(m_server.errorString()));
    // Done before the first connection, so the local server's certificate is already known by its
    // fingerprint.
    Qiv::CA::CertificatePins::pin(m_server.domain(), m_server.certificateFingerprint());
    m_workDir = std::make_unique<Qiv::Test::TemporaryWorkingDirectory>();
    QVERIFY(m_workDir->isValid());
    m_answerer = std::make_unique<ModalAnswerer>();
}

void TestMainWindowKeyring::startWindow()
{
    m_window = std::make_unique<MainWindow>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // The keyring answers once it has been asked at start-up.
    QTRY_VERIFY_WITH_TIMEOUT(widget<QCheckBox>("rememberPasswordCheck")->isEnabled(), 10000);
}

// Waits for the connection to succeed before closing, because the keyring is brought up to date
// with a connection. Closing while connected raises a question, so Yes is queued before close(),
// which returns true only if the window agreed to close.
void TestMainWindowKeyring::connectAndClose()
{
    QTest::mouseClick(widget<QPushButton>("connectButton"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(
        widget<QLabel>("connectionStatusLabel")->text(), Connected, NetworkTimeoutMs);
    m_answerer->pressInNextBox(QMessageBox::Yes);
    QVERIFY(m_window->close());
    m_window.reset();
}

// Reads through a keyring object of its own, independent of the window. The spy is attached before
// the request so that the signal is not missed. A timeout gives "<no answer>" and not an empty
// string, so a silent keyring cannot pass for a forgotten password.
QString TestMainWindowKeyring::keyringPassword()
{
    Qiv::CA::PasswordKeyring keyring;
    QSignalSpy read(&keyring, &Qiv::CA::PasswordKeyring::passwordRead);
    keyring.readPassword(BotAddress);
    return read.wait(10000) ? read.first().at(1).toString() : QStringLiteral("<no answer>");
}

void TestMainWindowKeyring::passwordIsRememberedInTheKeyringOnly()
{
    startWindow();
    QVERIFY(!widget<QCheckBox>("rememberPasswordCheck")->isChecked());
    QTest::keyClicks(widget<QLineEdit>("usernameText"), BotAddress);
    QTest::keyClicks(widget<QLineEdit>("passwordText"), Password);
    // Typed as host:port; host "localhost" and port 5300 would give "localhost:5300".
    QTest::keyClicks(widget<QLineEdit>("serverText"),
        m_server.host() + QLatin1Char(':') + QString::number(m_server.port()));
    QTest::mouseClick(widget<QCheckBox>("rememberPasswordCheck"), Qt::LeftButton);
    connectAndClose();
    // The window is already destroyed here, so the value can only come from the keyring.
    QCOMPARE(keyringPassword(), Password);
    QVERIFY(!m_settings.fileText().contains(Password));

    // The next start fills the password in from the keyring.
    startWindow();
    QVERIFY(widget<QCheckBox>("rememberPasswordCheck")->isChecked());
    // The password may arrive later than the moment the box becomes enabled, hence the polling.
    QTRY_COMPARE_WITH_TIMEOUT(widget<QLineEdit>("passwordText")->text(), Password, 10000);
    // Cleared, the box forgets the password at the next connection.
    QTest::mouseClick(widget<QCheckBox>("rememberPasswordCheck"), Qt::LeftButton);
    connectAndClose();
    // Each attempt makes a new read, which allows for a removal that finishes after the window has
    // closed.
    QTRY_COMPARE_WITH_TIMEOUT(keyringPassword(), QString(), 10000);

    startWindow();
    QVERIFY(!widget<QCheckBox>("rememberPasswordCheck")->isChecked());
    // An absence gives nothing to wait for, so a late password gets 300 ms to show up before the
    // field is compared.
    QTest::qWait(300);
    QCOMPARE(widget<QLineEdit>("passwordText")->text(), QString());
    // The answerer is shared by all three windows, so this one check covers the whole sequence.
    QCOMPARE(m_answerer->unexpectedCount(), 0);
    m_window.reset();
}

QTEST_MAIN(TestMainWindowKeyring)
#include "tst_mainwindowkeyring.moc"
