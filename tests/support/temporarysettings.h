#ifndef TEMPORARYSETTINGS_H
#define TEMPORARYSETTINGS_H

#include <QString>
#include <QTemporaryDir>

namespace Qiv {
namespace Test {

/// Points the program's settings store (organisation and application "Chatbot", as
/// main() names it) at an empty temporary folder for as long as the object lives, so a
/// test never reads or writes the real user's settings. Make it before anything reads a
/// QSettings.
class TemporarySettings
{
public:
    TemporarySettings();
    TemporarySettings(const TemporarySettings &) = delete;
    TemporarySettings &operator=(const TemporarySettings &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    /// Empties the store.
    void clear();
    /// The file the store is written to.
    QString fileName() const;
    /// The file's whole text, for checking what was (and was not) written.
    QString fileText() const;

private:
    QTemporaryDir m_dir;
};

} // namespace Test
} // namespace Qiv

#endif // TEMPORARYSETTINGS_H
