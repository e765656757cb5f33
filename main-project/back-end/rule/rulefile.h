#ifndef QIV_BE_RULEFILE_H
#define QIV_BE_RULEFILE_H

#include <QString>

#include <memory>

class QIODevice;

namespace Qiv {
namespace BE {

class Rule;

/// The rule file: a header (magic and version), the root's record and the rules' ids
/// (Rule::id(), which files of earlier versions lack). Every write goes to a temporary
/// file beside the target that takes the target's place only once each byte is known to
/// be on disk, so a failed write leaves the previous file as it was.
namespace RuleFile {

/// The copy kept of a file that was refused at loading, before it is first replaced.
QString refusedCopyName(const QString &fileName);
/// The copy of unsaved changes written while the user works, for after a crash.
QString recoveryName(const QString &fileName);

/// Checks the header and reads the tree (an empty root when the header is all there
/// is), giving ids to the rules that have none. Null when the header is refused (wrong
/// magic, version below 1) or the tree or its ids are damaged or cut short: half a rule
/// base must not take the place of the whole.
std::unique_ptr<Rule> read(QIODevice *device);
/// Reads the file `fileName`; null when it is not a regular file (a FIFO would block),
/// cannot be opened or is refused.
std::unique_ptr<Rule> read(const QString &fileName);
/// Writes the header and, when there is one, the tree to `fileName`. False when any
/// byte could not be written; the previous file is then unchanged.
bool write(const QString &fileName, const Rule *root);
/// Whether `fileName` is a regular file that can be opened for reading.
bool isReadableFile(const QString &fileName);
/// Copies `fileName` to `copyName` the same safe way. True when there is nothing to copy;
/// false when it is not a regular file or cannot be read.
bool keepCopy(const QString &fileName, const QString &copyName);
/// Removes the temporary files that writes of `fileName`, of its refused copy and of
/// its recovery copy leave behind when the program is killed in the middle of them.
void removeInterruptedWrites(const QString &fileName);

} // namespace RuleFile
} // namespace BE
} // namespace Qiv

#endif // QIV_BE_RULEFILE_H
