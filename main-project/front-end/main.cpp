#include "front-end/mainwindow.h"
#include "front-end/translations.h"

#include <QApplication>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>

namespace {

QRect availableGeometryOfFirstScreen()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    return screens.isEmpty() ? QRect() : screens.first()->availableGeometry();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // One settings store for the whole program; code uses a default-constructed QSettings.
    QCoreApplication::setOrganizationName(QStringLiteral("Chatbot"));
    QCoreApplication::setApplicationName(QStringLiteral("Chatbot"));

    // Installed whatever the system language: the interface is always Spanish where the
    // catalogues have an entry.
    Qiv::FE::Translations translations;
    (void)translations.install();

    const QRect available = availableGeometryOfFirstScreen();
    Qiv::FE::MainWindow window;
    if (!window.hasRememberedGeometry()) {
        const QRect geometry
            = Qiv::FE::MainWindow::initialGeometry(window.size(), available.size());
        window.resize(geometry.size());
        window.move(geometry.topLeft());
    }
    window.show();
    return application.exec();
}
