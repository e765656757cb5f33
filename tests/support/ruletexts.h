#ifndef QIV_TEST_RULETEXTS_H
#define QIV_TEST_RULETEXTS_H

// Rules written for tests as one line each: "input | variant => reply | reply".
// Header only: the tests that use it link the back end themselves.

#include "back-end/rule/rule.h"

#include <QString>
#include <QStringList>

namespace Qiv {
namespace Test {

/// The inputs (first) and the replies of a rule line; no reply after an empty "=>" side.
inline QPair<QStringList, QStringList> ruleTexts(const QString &line)
{
    const QStringList sides = line.split(QStringLiteral(" => "));
    const QString separator = QStringLiteral(" | ");
    return qMakePair(
        sides.value(0).split(separator), sides.value(1).split(separator, Qt::SkipEmptyParts));
}

/// Replaces every category of `root` but the last (the evasive replies) by one category
/// `name` holding a rule per line, and returns it.
inline BE::Rule *replaceCategories(BE::Rule *root, const QString &name, const QStringList &lines)
{
    root->removeChildren(0, root->childCount() - 1);
    root->insertChildren(0, 1);
    BE::Rule *category = root->child(0);
    category->setType(BE::Rule::ContainerRule);
    category->setName(name);
    for (const QString &line : lines) {
        const QPair<QStringList, QStringList> texts = ruleTexts(line);
        category->appendChild(new BE::Rule(QString(), texts.first, texts.second));
    }
    return category;
}

} // namespace Test
} // namespace Qiv

#endif // QIV_TEST_RULETEXTS_H
