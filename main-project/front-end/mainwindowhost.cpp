#include "front-end/mainwindowhost.h"

#include "app/workfolder.h"
#include "chat-adapters/xmppchatbot.h"
#include "front-end/mainwindow.h"

#include <QMessageBox>

namespace Qiv {
namespace FE {

MainWindowHost::MainWindowHost(QObject *parent) : QObject(parent)
{ }

MainWindowHost::~MainWindowHost()
{
    delete m_window;
}

void MainWindowHost::closeWindow()
{
    delete m_window;
    m_window = nullptr;
    CA::XmppChatbot::waitForClosingSessions(SessionCloseMs);
}

void MainWindowHost::showWindow(const QRect &available)
{
    m_window = createWindow();
    // A window of an earlier run comes back where the user left it.
    if (!m_window->hasRememberedGeometry()) {
        const QRect geometry = MainWindow::initialGeometry(m_window->size(), available.size());
        m_window->resize(geometry.size());
        m_window->move(geometry.topLeft());
    }
    m_window->show();
}

MainWindow *MainWindowHost::createWindow()
{
    auto *window = new MainWindow;
    // Queued: the old window is deleted here, after the slot that asked has returned.
    connect(window, &MainWindow::openFolderRequested, this, &MainWindowHost::onOpenFolderRequested,
        Qt::QueuedConnection);
    return window;
}

void MainWindowHost::onOpenFolderRequested(const QString &path)
{
    QString errorText;
    if (!App::WorkFolder::enter(path, &errorText)) {
        QMessageBox::critical(m_window, tr("Folder not opened"), errorText, QMessageBox::Ok);
        return;
    }
    App::WorkFolder::remember(path);
    MainWindow *previous = m_window;
    m_window = createWindow();
    m_window->resize(previous->size());
    m_window->move(previous->pos());
    // The new window is shown before the old one goes, so the program never has no
    // window and does not quit.
    m_window->show();
    delete previous;
}

} // namespace FE
} // namespace Qiv
