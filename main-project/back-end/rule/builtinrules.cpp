/*
 * Builds the starting rule tree in code. The helpers return parentless rules through raw pointers,
 * and each appendChild passes ownership upwards until the root's unique_ptr holds the whole tree.
 * Only the root's name goes through translation; the other texts are fixed Spanish.
 */
#include "back-end/rule/builtinrules.h"

#include "back-end/rule/rule.h"

#include <QCoreApplication>

namespace Qiv {
namespace BE {

namespace {

// The root's name is the only translated text; it keeps the context it always had, so
// the catalogue's entry still applies.
const char *const RootNameContext = "Qiv::BE::CoreApp";
// The macro only marks the text for extraction; the lookup happens in makeBuiltInRules, so its
// context must equal RootNameContext.
const char *const RootName = QT_TRANSLATE_NOOP("Qiv::BE::CoreApp", "Rules");

Rule *makeRule(const QStringList &input, const QStringList &output)
{
    return new Rule(QStringLiteral(""), input, output);
}

Rule *makeGreetingsCategory()
{
    Rule *category = new Rule(QStringLiteral("Saludos"), Rule::ContainerRule);
    // Several inputs share one output here: "Hola" and "Holaa" both belong to the rule answering
    // "Hola!".
    category->appendChild(makeRule({QStringLiteral("Hola"), QStringLiteral("Holaa"),
                                       QStringLiteral("Holaaa"), QStringLiteral("Hola *")},
        {QStringLiteral("Hola!")}));
    category->appendChild(
        makeRule({QStringLiteral("Buenas"), QStringLiteral("Buen dia"),
                     QStringLiteral("Buenas tardes"), QStringLiteral("Que haces *")},
            {QStringLiteral("Buenas, Como estas?")}));
    return category;
}

Rule *makePersonalInformationCategory()
{
    Rule *category = new Rule(QStringLiteral("Informacion Personal"), Rule::ContainerRule);
    category->appendChild(
        makeRule({QStringLiteral("Cual es tu nombre?"), QStringLiteral("Como te llamas?"),
                     QStringLiteral("Quien sos?")},
            {QStringLiteral("Ebrimo")}));
    return category;
}

} // namespace

// The caller owns the result until it is appended to a parent.
Rule *makeBuiltInEvasives()
{
    Rule *evasives = new Rule(QStringLiteral("Si no entiende"), Rule::EvasivesRule);
    evasives->setOutput({QStringLiteral("Perdon, no entiendo"),
        QStringLiteral("No entiendo, puedes explicarlo de otra manera?")});
    return evasives;
}

std::unique_ptr<Rule> makeBuiltInRules()
{
    // Translated at the time of the call, so a translator installed later does not change this
    // name.
    auto root = std::make_unique<Rule>(QCoreApplication::translate(RootNameContext, RootName));
    root->appendChild(makeGreetingsCategory());
    root->appendChild(makePersonalInformationCategory());
    root->appendChild(makeBuiltInEvasives());
    return root;
}

} // namespace BE
} // namespace Qiv
