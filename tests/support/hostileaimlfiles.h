#ifndef HOSTILEAIMLFILES_H
#define HOSTILEAIMLFILES_H

#include <QByteArray>
#include <QMetaType>
#include <QString>

namespace Qiv {
namespace Test {

/// AIML files of the kinds found on the web that no reader may choke on, made where a
/// test asks, and good ones to load beside them.
namespace HostileAimlFiles {

enum class Kind {
    /// Nested entity expansion, about 200 KB that would expand to gigabytes.
    EntityBomb,
    /// Elements nested 100,000 levels deep.
    DeepNesting,
    /// A named pipe, which no one ever writes to.
    Fifo,
    /// A symbolic link to a named pipe.
    LinkToFifo,
    /// A symbolic link to /dev/zero, endless.
    DevZero,
    /// A folder whose name ends in ".aiml".
    Folder,
    /// A file of one byte more than the readers take (sparse).
    OverSize,
};

/// An AIML document with one category.
QByteArray document(const QString &pattern, const QString &answer);
/// `count` elements, each inside the one before, below an "aiml" root.
QByteArray nested(int count);
/// An entity declared over and over in terms of the one before, used once.
QByteArray entityBomb();

/// Makes a file of `kind` at `fileName`; false when it cannot.
bool make(Kind kind, const QString &fileName);
bool write(const QString &fileName, const QByteArray &bytes);

} // namespace HostileAimlFiles

} // namespace Test
} // namespace Qiv

Q_DECLARE_METATYPE(Qiv::Test::HostileAimlFiles::Kind)

#endif // HOSTILEAIMLFILES_H
