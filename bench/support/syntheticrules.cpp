/*
 * Builds numbered rules and the queries that match them, all computed from the rule number.
 * replaceRules() fills a category from inputsOf() and outputsOf(), while queryFor() phrases the
 * same input forms, so their divisibility tests have to stay in step.
 */
#include "support/syntheticrules.h"

#include "back-end/coreapp.h"
#include "back-end/rule/rule.h"

using Qiv::BE::CoreApp;
using Qiv::BE::Rule;

namespace SyntheticRules {

QStringList inputsOf(int n)
{
    const QString id = QString::number(n);
    QStringList input {QStringLiteral("what is item %1").arg(id),
        QStringLiteral("tell me about item %1").arg(id), QStringLiteral("item %1 please").arg(id)};
    // Five is tested before three, so rule 15 captures the variable and has no wildcard.
    if (n % 5 == 0)
        input.append(QStringLiteral("item %1 belongs to [owner]").arg(id));
    else if (n % 3 == 0)
        input.append(QStringLiteral("show item %1 *").arg(id));
    else
        input.append(QStringLiteral("do you know item %1").arg(id));
    return input;
}

QStringList outputsOf(int n)
{
    const QString id = QString::number(n);
    if (n % 5 == 0)
        return {QStringLiteral("[owner] owns item %1").arg(id),
            QStringLiteral("Item %1 is [owner]'s").arg(id)};
    return {QStringLiteral("Item %1 is fine").arg(id), QStringLiteral("About item %1").arg(id)};
}

QString queryFor(int k, int ruleCount)
{
    // 7919 is prime, so consecutive k reach every rule before one repeats, unless ruleCount is a
    // multiple of it. With 1000 rules, k = 1 gives rule 919 and k = 2 gives 838. The product needs
    // qint64 once k passes about 271,000.
    const int n = int((qint64(k) * 7919) % ruleCount);
    const QString id = QString::number(n);
    switch (k % 4) {
    case 0:
        return QStringLiteral("What is item %1?").arg(id);
    case 1:
        return QStringLiteral("Tell me about item %1").arg(id);
    case 2:
        return QStringLiteral("Item %1, please!").arg(id);
    // The fourth form follows the rule's own last input: rule 10 is asked with a name for the
    // variable, rule 9 with words for the wildcard.
    default:
        if (n % 5 == 0)
            return QStringLiteral("Item %1 belongs to Ana").arg(id);
        if (n % 3 == 0)
            return QStringLiteral("Show item %1 right now").arg(id);
        return QStringLiteral("Do you know item %1?").arg(id);
    }
}

void replaceRules(CoreApp &app, int ruleCount)
{
    Rule *root = app.rootRule();
    root->removeAllChildren();
    auto *category = new Rule(QStringLiteral("Items"), Rule::ContainerRule);
    for (int n = 0; n < ruleCount; ++n)
        category->appendChild(new Rule(QString(), inputsOf(n), outputsOf(n)));
    root->appendChild(category);
}


} // namespace SyntheticRules
