#ifndef QIV_BE_AIMLIMPORT_H
#define QIV_BE_AIMLIMPORT_H

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace Qiv {
namespace BE {

class Rule;

/// Reads AIML files into rules: one new category per file. A category whose pattern and
/// template the rule syntax can express becomes a rule (categories with the same template
/// join one rule, their patterns its inputs); every other one (that, topic, srai, other
/// tags) becomes an AIML category rule that keeps it as written. The catch-all "*"
/// category of plain replies gives evasive replies instead.
class AimlImport
{
    Q_DECLARE_TR_FUNCTIONS(Qiv::BE::AimlImport)

public:
    AimlImport();
    ~AimlImport();

    /// Reads every file, in order. A file that cannot be read, is refused or is not AIML
    /// is left out and named in errorString(), one line each with its reason (and its
    /// line); the others are kept. False when no file was kept.
    bool read(const QStringList &fileNames);

    /// The categories read, one per file, named after the file; the caller owns them.
    std::vector<std::unique_ptr<Rule>> takeCategories();
    /// The replies of the files' catch-all categories, each once, in file order.
    const QStringList &evasives() const { return m_evasives; }
    const QString &errorString() const { return m_errorString; }

private:
    bool readFile(const QString &fileName);

    std::vector<std::unique_ptr<Rule>> m_categories;
    QStringList m_evasives;
    QString m_errorString;
};

} // namespace BE
} // namespace Qiv

#endif // QIV_BE_AIMLIMPORT_H
