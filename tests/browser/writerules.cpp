// Writes the rules the browser test talks to into rules.dat of the current folder, as
// the window saves them.

#include "back-end/coreapp.h"
#include "back-end/rule/rule.h"

#include <QCoreApplication>

using Qiv::BE::Rule;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Qiv::BE::CoreApp writer;
    if (!writer.load(QStringLiteral("none.dat")))
        return 1;
    writer.saveAs(QStringLiteral("rules.dat"));
    auto *category = new Rule(QStringLiteral("Web"), Rule::ContainerRule);
    category->appendChild(new Rule(
        QString(), {QStringLiteral("me llamo [name]")}, {QStringLiteral("Encantado, [name]")}));
    category->appendChild(new Rule(
        QString(), {QStringLiteral("como me llamo")}, {QStringLiteral("Usted se llama [name]")}));
    category->appendChild(new Rule(QString(), {QStringLiteral("muestra la imagen")},
        {QStringLiteral("<img src=x onerror=\"document.title='ejecutado'\"> aqui")}));
    writer.rootRule()->insertChild(0, category);
    return writer.save() ? 0 : 1;
}
