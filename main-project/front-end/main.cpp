#include "front-end/mainwindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QTranslator>

namespace {

const QString SpanishCatalogue = QStringLiteral(":/strings/strings_es");

QRect availableGeometryOfFirstScreen()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    return screens.isEmpty() ? QRect() : screens.first()->availableGeometry();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // Names the program's one settings store.
    QCoreApplication::setOrganizationName(QStringLiteral("Chatbot"));
    QCoreApplication::setApplicationName(QStringLiteral("Chatbot"));

    // Installed whatever the system language: the interface is always Spanish where the
    // catalogue has an entry.
    QTranslator translator;
    (void)translator.load(SpanishCatalogue);
    application.installTranslator(&translator);

    const QRect available = availableGeometryOfFirstScreen();
    Qiv::FE::MainWindow window;
    const QRect geometry = Qiv::FE::MainWindow::initialGeometry(window.size(), available.size());
    window.resize(geometry.size());
    window.move(geometry.topLeft());
    window.show();
    return application.exec();
}
