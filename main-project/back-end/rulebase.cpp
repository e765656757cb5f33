#include "back-end/rulebase.h"

#include "back-end/aiml/aimlexport.h"
#include "back-end/rule/builtinrules.h"
#include "back-end/rule/rule.h"
#include "back-end/rule/rulefile.h"
#include "back-end/rule/ruleids.h"
#include "back-end/rule/ruletraversal.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace Qiv {
namespace BE {

RuleBase::RuleBase(QObject *parent) : QObject(parent)
{ }

RuleBase::~RuleBase() = default;

bool RuleBase::load(const QString &filename)
{
    m_filename = filename;
    RuleFile::removeInterruptedWrites(filename);

    // Only a missing file means "no rules yet": one that is there but cannot be read
    // holds the user's rules all the same.
    const QFileInfo file(filename);
    if (!file.exists() && !file.isSymLink()) {
        useBuiltInRules();
        return true;
    }
    replaceTree(RuleFile::read(filename));
    const bool result = m_rootRule != nullptr;
    if (result)
        markAllAsSaved();
    else
        m_refusedFilename = filename;
    emit treeReplaced();
    return result;
}

bool RuleBase::reload()
{
    std::unique_ptr<Rule> reread = RuleFile::read(m_filename);
    if (!reread)
        return false;
    replaceTree(std::move(reread));
    markAllAsSaved();
    m_refusedFilename.clear();
    emit treeReplaced();
    return true;
}

bool RuleBase::save(RefusedFile refused)
{
    if (m_filename.isEmpty())
        return false;
    if (replacesRefusedFile() && !keepRefusedFile() && refused != ReplaceWithoutCopy)
        return false;
    // Named before they are written, so that whoever reads the file (a service answering
    // with it) names them as this tree does.
    RuleIds::assignMissing(m_rootRule.get());
    if (!RuleFile::write(m_filename, m_rootRule.get()))
        return false;
    m_refusedFilename.clear();
    markAllAsSaved();
    discardRecovery();
    return true;
}

void RuleBase::saveAs(const QString &filename)
{
    m_filename = filename;
    save();
}

void RuleBase::close()
{
    m_rootRule.reset();
    m_filename.clear();
    m_refusedFilename.clear();
}

void RuleBase::useBuiltInRules()
{
    replaceTree(makeBuiltInRules());
    RuleIds::assignMissing(m_rootRule.get());
    markAllAsSaved();
    emit treeReplaced();
}

bool RuleBase::replacesRefusedFile() const
{
    return !m_filename.isEmpty() && m_refusedFilename == m_filename;
}

bool RuleBase::isOpen() const
{
    return !m_filename.isEmpty() || m_rootRule;
}

bool RuleBase::exportAiml(const QString &filename, QStringList *skipped) const
{
    return AimlExport::write(m_rootRule.get(), filename, skipped);
}

bool RuleBase::saveRecovery()
{
    if (m_filename.isEmpty())
        return true;
    // A copy of changes since undone, or since saved, would be offered after a crash.
    if (!hasUnsavedChanges()) {
        discardRecovery();
        return true;
    }
    RuleIds::assignMissing(m_rootRule.get());
    return RuleFile::write(RuleFile::recoveryName(m_filename), m_rootRule.get());
}

bool RuleBase::hasNewerRecovery() const
{
    if (m_filename.isEmpty())
        return false;
    const QFileInfo recovery(RuleFile::recoveryName(m_filename));
    const QFileInfo rules(m_filename);
    return recovery.isFile() && (!rules.exists() || recovery.lastModified() > rules.lastModified());
}

bool RuleBase::restoreRecovery()
{
    std::unique_ptr<Rule> restored = RuleFile::read(RuleFile::recoveryName(m_filename));
    if (!restored)
        return false;
    replaceTree(std::move(restored));
    emit treeReplaced();
    return true;
}

void RuleBase::discardRecovery()
{
    if (!m_filename.isEmpty())
        QFile::remove(RuleFile::recoveryName(m_filename));
}

bool RuleBase::hasUnsavedChanges() const
{
    return findInPreOrder(
        m_rootRule.get(), [](const Rule *rule) { return rule->status() == Rule::Unsaved; });
}

void RuleBase::markAllAsSaved()
{
    findInPreOrder(m_rootRule.get(), [](const Rule *rule) {
        const_cast<Rule *>(rule)->setStatus(Rule::Saved);
        return false;
    });
}

/// Puts `tree` in place of the tree held; whoever took rules from the old tree hears of
/// it while they are still valid.
void RuleBase::replaceTree(std::unique_ptr<Rule> tree)
{
    if (m_rootRule)
        emit treeAboutToBeReplaced();
    m_rootRule = std::move(tree);
}

bool RuleBase::keepRefusedFile()
{
    if (!RuleFile::keepCopy(m_filename, RuleFile::refusedCopyName(m_filename)))
        return false;
    m_refusedFilename.clear();
    return true;
}

} // namespace BE
} // namespace Qiv
