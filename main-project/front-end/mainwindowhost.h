#ifndef QIV_FE_MAINWINDOWHOST_H
#define QIV_FE_MAINWINDOWHOST_H

#include <QObject>
#include <QRect>
#include <QString>

namespace Qiv {
namespace FE {

class MainWindow;

/// Keeps the program's main window. The window works in the working directory; when
/// the user opens another folder, the host enters it and replaces the window by a new
/// one, so the program works there exactly as if it had been started there.
class MainWindowHost : public QObject
{
    Q_OBJECT

public:
    explicit MainWindowHost(QObject *parent = nullptr);
    ~MainWindowHost() override;

    /// Creates the first window, fitted to `available` (the screen's free area) unless
    /// it took its geometry from the settings, and shows it.
    void showWindow(const QRect &available);
    MainWindow *window() const { return m_window; }
    /// Deletes the window, then lets the chat sessions it left close their streams as
    /// "Disconnect" does (for SessionCloseMs at most), so that leaving the program does
    /// not cut them.
    void closeWindow();

    static const int SessionCloseMs = 3000;

private slots:
    void onOpenFolderRequested(const QString &path);

private:
    MainWindow *createWindow();

    MainWindow *m_window = nullptr;
};

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_MAINWINDOWHOST_H
