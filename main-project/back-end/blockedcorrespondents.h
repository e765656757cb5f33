#ifndef QIV_BE_BLOCKEDCORRESPONDENTS_H
#define QIV_BE_BLOCKEDCORRESPONDENTS_H

#include <QCoreApplication>
#include <QSet>
#include <QString>
#include <QStringList>

namespace Qiv {
namespace BE {

/// The correspondents the bot does not answer on any channel: bare XMPP addresses and
/// web visitors ("web:<id>"). Kept beside the rules, one correspondent a line; lines
/// starting with # are comments.
class BlockedCorrespondents
{
    Q_DECLARE_TR_FUNCTIONS(Qiv::BE::BlockedCorrespondents)

public:
    static const qint64 MaxFileSize = 1024 * 1024;
    static const int MaxCount = 10000;
    /// The longest bare XMPP address; a longer line names no correspondent.
    static const int MaxLength = 3071;

    /// The file beside the rules file `rulesFile` (the working folder's when empty).
    static QString beside(const QString &rulesFile);

    bool contains(const QString &correspondent) const;
    /// False when `correspondent` is empty, too long, starts with #, or the list is full.
    bool block(const QString &correspondent);
    void unblock(const QString &correspondent);
    /// Sorted.
    QStringList all() const;

    /// Replaces the list with the one in `path`; a missing file blocks nobody. False,
    /// with `error` set and the list left as it was, when the file cannot be read, is
    /// larger than MaxFileSize or names more than MaxCount correspondents.
    bool read(const QString &path, QString *error);
    /// Writes the list at once, leaving the earlier file as it was when that fails.
    bool write(const QString &path, QString *error) const;

private:
    QSet<QString> m_correspondents;
};

} // namespace BE
} // namespace Qiv

#endif // QIV_BE_BLOCKEDCORRESPONDENTS_H
