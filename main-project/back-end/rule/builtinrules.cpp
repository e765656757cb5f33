/*
 * Builds a starting rule tree in memory from fixed Spanish or English texts. One BuiltInTexts
 * value feeds the category builders, which put ordinary rules under container rules, while the
 * evasives category carries its replies itself. The helpers return raw pointers that belong to the
 * caller until appendChild hands them to a parent, whose destructor deletes them.
 */
#include "back-end/rule/builtinrules.h"

#include "app/interfacelanguage.h"
#include "back-end/rule/rule.h"

#include <QCoreApplication>

namespace Qiv {
namespace BE {

namespace {

// The root's name is the only translated text; it keeps the context it always had, so
// the catalogue's entry still applies.
const char *const RootNameContext = "Qiv::BE::CoreApp";
// The macro only marks the text for the translation tools; the lookup happens in makeBuiltInRules.
// The context spelled out here must stay equal to RootNameContext, or the lookup would miss the
// entry.
const char *const RootName = QT_TRANSLATE_NOOP("Qiv::BE::CoreApp", "Rules");

// The rule gets an empty name: only categories and the root are named here.
Rule *makeRule(const QStringList &input, const QStringList &output)
{
    return new Rule(QStringLiteral(""), input, output);
}

/// The built-in rule base's texts in one language.
struct BuiltInTexts
{
    // Both text functions fill these fields by position, so a change of order here must be made in
    // both. goodDayReply and personalInformation are neighbours of the same type, and swapping
    // them would still compile.
    QString greetings;
    QStringList hello;
    QString helloReply;
    QStringList goodDay;
    QString goodDayReply;
    QString personalInformation;
    QStringList name;
    QString nameReply;
    QString evasives;
    QStringList evasiveReplies;
};

// Written as the first versions wrote them, which every rules.dat made since holds.
BuiltInTexts spanishTexts()
{
    return {QStringLiteral("Saludos"),
        {QStringLiteral("Hola"), QStringLiteral("Holaa"), QStringLiteral("Holaaa"),
            QStringLiteral("Hola *")},
        QStringLiteral("Hola!"),
        {QStringLiteral("Buenas"), QStringLiteral("Buen dia"), QStringLiteral("Buenas tardes"),
            QStringLiteral("Que haces *")},
        QStringLiteral("Buenas, Como estas?"), QStringLiteral("Informacion Personal"),
        {QStringLiteral("Cual es tu nombre?"), QStringLiteral("Como te llamas?"),
            QStringLiteral("Quien sos?")},
        QStringLiteral("Ebrimo"), QStringLiteral("Si no entiende"),
        {QStringLiteral("Perdon, no entiendo"),
            QStringLiteral("No entiendo, puedes explicarlo de otra manera?")}};
}

// Matches the Spanish texts in shape: four greetings, four good-day inputs, three name questions
// and two evasive replies.
BuiltInTexts englishTexts()
{
    return {QStringLiteral("Greetings"),
        {QStringLiteral("Hello"), QStringLiteral("Hi"), QStringLiteral("Hey"),
            QStringLiteral("Hello *")},
        QStringLiteral("Hello!"),
        {QStringLiteral("Good morning"), QStringLiteral("Good afternoon"),
            QStringLiteral("Good evening"), QStringLiteral("What are you doing *")},
        QStringLiteral("Hello, how are you?"), QStringLiteral("Personal information"),
        {QStringLiteral("What is your name?"), QStringLiteral("What are you called?"),
            QStringLiteral("Who are you?")},
        QStringLiteral("Ebrimo"), QStringLiteral("If it does not understand"),
        {QStringLiteral("Sorry, I do not understand"),
            QStringLiteral("I do not understand, could you say it another way?")}};
}

// Spanish is the only language tested for, so every other first-start language gets the English
// texts.
BuiltInTexts builtInTexts()
{
    return App::InterfaceLanguage::firstStart() == App::InterfaceLanguage::Spanish ? spanishTexts()
                                                                                   : englishTexts();
}

Rule *makeGreetingsCategory(const BuiltInTexts &texts)
{
    Rule *category = new Rule(texts.greetings, Rule::ContainerRule);
    category->appendChild(makeRule(texts.hello, {texts.helloReply}));
    category->appendChild(makeRule(texts.goodDay, {texts.goodDayReply}));
    return category;
}

Rule *makePersonalInformationCategory(const BuiltInTexts &texts)
{
    Rule *category = new Rule(texts.personalInformation, Rule::ContainerRule);
    category->appendChild(makeRule(texts.name, {texts.nameReply}));
    return category;
}

} // namespace

Rule *makeBuiltInEvasives()
{
    const BuiltInTexts texts = builtInTexts();
    Rule *evasives = new Rule(texts.evasives, Rule::EvasivesRule);
    // The replies are the category's own output, not child rules.
    evasives->setOutput(texts.evasiveReplies);
    return evasives;
}

std::unique_ptr<Rule> makeBuiltInRules()
{
    // The name is translated once, when the tree is made, and then stored as plain text. It
    // follows the translator installed at that moment, while the texts below follow the
    // first-start language, so the two can differ.
    auto root = std::make_unique<Rule>(QCoreApplication::translate(RootNameContext, RootName));
    const BuiltInTexts texts = builtInTexts();
    root->appendChild(makeGreetingsCategory(texts));
    root->appendChild(makePersonalInformationCategory(texts));
    root->appendChild(makeBuiltInEvasives());
    return root;
}

} // namespace BE
} // namespace Qiv
