#ifndef QIV_APP_WORKFOLDER_H
#define QIV_APP_WORKFOLDER_H

#include <QCoreApplication>
#include <QString>

namespace Qiv {
namespace App {

/// The folder the program keeps its files in: the working directory.
class WorkFolder
{
    Q_DECLARE_TR_FUNCTIONS(Qiv::App::WorkFolder)

public:
    /// The user's data folder (QStandardPaths::AppDataLocation), where the program works
    /// when started from the application menu.
    static QString dataFolder();
    /// The folder the user last opened in the window ("Open folder..."), where the
    /// program works when started from the application menu; the data folder when none
    /// is remembered or it is gone. A --workdir of one run is not remembered.
    static QString lastUsed();
    /// Remembers `path` as the folder last used.
    static void remember(const QString &path);

    /// Makes `path` the working directory, creating it first when it does not exist.
    /// False, with the reason in `errorText`, when it cannot be created, entered or
    /// written to; the working directory is then unchanged.
    static bool enter(const QString &path, QString *errorText);
};

} // namespace App
} // namespace Qiv

#endif // QIV_APP_WORKFOLDER_H
