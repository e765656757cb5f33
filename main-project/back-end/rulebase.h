#ifndef QIV_BE_RULEBASE_H
#define QIV_BE_RULEBASE_H

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace Qiv {
namespace BE {

class Rule;

/// The rule tree and the file it is kept in: loading, saving, the recovery copy, the copy
/// of a refused file, the built-in rules, the AIML export and the unsaved state. It
/// teaches nothing: treeReplaced() tells whoever does.
class RuleBase : public QObject
{
    Q_OBJECT

public:
    explicit RuleBase(QObject *parent = nullptr);
    ~RuleBase() override;

    /// How save() treats a file that load() refused and that is still on disk.
    enum RefusedFile {
        /// A copy of it is kept first (RuleFile::refusedCopyName); no copy, no save.
        KeepCopy,
        /// As KeepCopy, but a file that cannot even be read is replaced all the same.
        ReplaceWithoutCopy,
    };

    /// Loads the rule file, or builds the built-in rule base when there is none. False
    /// when the file was refused (no tree then): not a regular file, not readable, not
    /// a rule file, damaged or cut short.
    bool load(const QString &filename);
    /// Reads the file given to load() again in place of the tree in use. False when the
    /// file cannot be opened or is refused: the tree in use then stays.
    bool reload();
    /// Writes the tree to the file given to load(), and drops the recovery copy. False
    /// when any byte could not be written, or when a refused file could not be kept as
    /// `refused` asks; the previous file, the recovery copy and every rule's status are
    /// then kept.
    bool save(RefusedFile refused = KeepCopy);
    void saveAs(const QString &filename);
    /// Drops the tree and the file name, without treeReplaced().
    void close();
    /// Replaces the tree with the built-in rule base (marked Saved), keeping the file
    /// name. Meant for after load() refused the file: the next save() over that file
    /// first keeps a copy of it (RuleFile::refusedCopyName).
    void useBuiltInRules();
    /// Whether the next save() replaces a file that load() refused.
    bool replacesRefusedFile() const;
    /// Whether load() was given a file or a tree is held.
    bool isOpen() const;

    /// Writes the whole rule base to `filename` as one AIML file. False when it could not
    /// be written; `skipped` receives the main inputs of the rules the rule syntax cannot
    /// convert, which are left out.
    bool exportAiml(const QString &filename, QStringList *skipped = nullptr) const;

    /// Writes the unsaved changes to the recovery copy beside the rule file
    /// (RuleFile::recoveryName), leaving the rule file and the rules' status alone.
    /// True when written, or when there is nothing unsaved (then any earlier copy is
    /// removed).
    bool saveRecovery();
    /// Whether a recovery copy newer than the rule file is there to restore.
    bool hasNewerRecovery() const;
    /// Replaces the tree by the recovery copy's; its rules are Unsaved, as they differ
    /// from the rule file. False when the copy cannot be read.
    bool restoreRecovery();
    /// Removes the recovery copy, as when the user chose not to keep the changes.
    void discardRecovery();

    /// The rule file's name as given to load().
    QString fileName() const { return m_filename; }
    Rule *rootRule() const { return m_rootRule.get(); }
    bool hasUnsavedChanges() const;
    /// Marks every rule Saved, for when the tree is known to equal the file again (an
    /// editor that undid every change since the last save).
    void markAllAsSaved();

signals:
    /// A tree held is about to be deleted and replaced; the rules taken from it are
    /// still valid.
    void treeAboutToBeReplaced();
    /// load(), reload(), useBuiltInRules() or restoreRecovery() put a new tree in place
    /// (or, for a refused file, none).
    void treeReplaced();

private:
    void replaceTree(std::unique_ptr<Rule> tree);
    bool keepRefusedFile();

    QString m_filename;
    std::unique_ptr<Rule> m_rootRule;
    /// The file load() refused, still on disk; empty once its copy has been kept.
    QString m_refusedFilename;
};

} // namespace BE
} // namespace Qiv

#endif // QIV_BE_RULEBASE_H
