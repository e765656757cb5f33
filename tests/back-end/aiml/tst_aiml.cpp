/*
 * Checks the way of AIML files into the rule tree and back: AimlImport reads files into categories
 * and evasive replies, CoreApp answers from the rules, and AimlExport writes a tree as AIML. Some
 * categories become rules with inputs and outputs, others are kept as their source text in rules
 * of type AimlCategoryRule. Trees are compared as lines of text made by describe(). The checks
 * share one temporary working directory and write to it under relative names, so a new check needs
 * file names of its own.
 */
#include "back-end/aiml/aimlexport.h"
#include "back-end/aiml/aimlimport.h"
#include "back-end/coreapp.h"
#include "back-end/rule/rule.h"
#include "nlp-engine/aimlengine/simpleaimlengine.h"
#include "nlp-engine/defaultsanitizer.h"
#include "support/temporaryworkingdirectory.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QtTest>

using Qiv::BE::AimlImport;
using Qiv::BE::CoreApp;
using Qiv::BE::Rule;

namespace {

// AIML_FIXTURES must be defined by the build as a string literal, since it is joined with the
// slash at compile time.
QString fixture(const QString &name)
{
    return QStringLiteral(AIML_FIXTURES "/") + name;
}

// The caller owns the result. Each call builds its own engine and sanitizer, so two applications
// share no taught rules.
CoreApp *newApp()
{
    return new CoreApp(new Qiv::Nlp::SimpleAimlEngine(new Qiv::Nlp::DefaultSanitizer));
}

/// type, inputs and outputs of every rule below `category`, in tree order.
QStringList describe(const Rule *category)
{
    // A rule of type 0 with the inputs HELLO and GOOD MORNING and the output Hi there! becomes
    // 0|HELLO/GOOD MORNING|Hi there!. Only direct children get a line; the rules inside a child
    // container do not.
    QStringList lines;
    for (const Rule *rule : category->children())
        lines.append(QString::number(rule->type()) + QLatin1Char('|')
            + rule->input().join(QLatin1Char('/')) + QLatin1Char('|')
            + rule->output().join(QLatin1Char('/')));
    return lines;
}

// Looks at direct children only and gives the first match, or nullptr, which callers must check
// before use.
const Rule *childNamed(const Rule *parent, const QString &name)
{
    for (const Rule *child : parent->children()) {
        if (child->name() == name)
            return child;
    }
    return nullptr;
}

// Goes by the type, not the name, which differs between rule bases; nullptr when the root has no
// such child.
const Rule *evasives(const Rule *root)
{
    for (const Rule *child : root->children()) {
        if (child->type() == Rule::EvasivesRule)
            return child;
    }
    return nullptr;
}

/// Reads `files` and teaches `app` its categories, placed before the evasive replies as
/// an import puts them.
bool teachImported(CoreApp &app, const QStringList &files)
{
    AimlImport import;
    if (!import.read(files))
        return false;
    Rule *root = app.rootRule();
    // The index is looked up anew for each category, which keeps the files' order. With the
    // evasive replies at 0, the first category goes to 0 and moves them to 1, and the second then
    // goes to 1. release() gives up the ownership as the tree takes the rule.
    for (std::unique_ptr<Rule> &category : import.takeCategories())
        root->insertChild(
            root->children().indexOf(const_cast<Rule *>(evasives(root))), category.release());
    // The tree alone does not answer: the engine has to be refreshed after the insertions.
    app.refreshNlpEngine();
    return true;
}

// For checks that need only the text; the matched rules are dropped.
QString answer(CoreApp &app, const QString &input)
{
    CoreApp::MatchList matches;
    return app.getResponse(input, matches);
}

/// A rule base with every kind of rule: plain, variants, several outputs, a wildcard,
/// a captured variable, conditions, another variable, markup characters, accents, an
/// AIML category kept as written, and evasive replies.
Rule *everyKindOfRule()
{
    auto *root = new Rule(QStringLiteral("Rules"));
    auto *first = new Rule(QStringLiteral("First"), Rule::ContainerRule);
    // Exported as the three patterns HOLA, QUE TAL and HOLA *, which the import has to join into
    // one rule again.
    first->appendChild(new Rule(QStringLiteral(""),
        {QStringLiteral("Hola"), QString::fromUtf8("¿Qué tal?"), QStringLiteral("Hola *")},
        {QStringLiteral("Hola!")}));
    first->appendChild(new Rule(QStringLiteral(""), {QStringLiteral("Como estas")},
        {QStringLiteral("Bien"), QStringLiteral("Mal")}));
    first->appendChild(new Rule(QStringLiteral(""), {QStringLiteral("Me llamo [nombre]"),
                                                        QStringLiteral("Soy [nombre] *")},
        {QStringLiteral("Hola [nombre], me gusta [color]")}));
    first->appendChild(new Rule(QStringLiteral(""), {QStringLiteral("Soy Ana")},
        {QStringLiteral("{if [nombre] = Ana} Ya lo sé {else} No eres [nombre]")}));
    auto *second = new Rule(QStringLiteral("Second"), Rule::ContainerRule);
    second->appendChild(new Rule(QStringLiteral(""), {QStringLiteral("Tom & Jerry")},
        {QStringLiteral("a < b & c")}));
    // Markup in an output, next to a rule whose < and & are plain text: the round trip must keep
    // the two apart.
    second->appendChild(new Rule(QStringLiteral(""), {QStringLiteral("Eco *")},
        {QStringLiteral("<star/>")}));
    // Has the output of the very first rule. The import must not merge the two, although it joins
    // the variants of a single rule.
    second->appendChild(new Rule(QStringLiteral(""), {QStringLiteral("Otra")},
        {QStringLiteral("Hola!")}));
    second->appendChild(new Rule(QStringLiteral(""), {QStringLiteral("Sin respuesta")}, {}));
    // The output holds the whole category as written, and the input repeats its pattern.
    auto *kept = new Rule(QStringLiteral(""), Rule::AimlCategoryRule);
    kept->setInput({QStringLiteral("SALUDO")});
    kept->setOutput({QStringLiteral(
        "<category><pattern>SALUDO</pattern><template><srai>HOLA</srai></template></category>")});
    second->appendChild(kept);
    // Added after the first container's own rules, so walking the tree depth first gives the rules
    // in the order they are built here.
    first->appendChild(second);
    root->appendChild(first);
    auto *replies = new Rule(QStringLiteral("Evasivas"), Rule::EvasivesRule);
    replies->setOutput({QStringLiteral("No entiendo"), QStringLiteral("¿Qué?")});
    root->appendChild(replies);
    return root;
}

// Flattens nested containers, since an import gives one container per file. Each line is taken
// from describe() of the parent at the child's index, so it has the same form as the imported
// side. Containers and evasive replies add no line of their own.
void collectRules(const Rule *parent, QStringList &lines)
{
    for (const Rule *child : parent->children()) {
        if (child->type() == Rule::ContainerRule)
            collectRules(child, lines);
        else if (child->type() != Rule::EvasivesRule)
            lines += describe(child->parent()).at(child->parent()->children().indexOf(
                const_cast<Rule *>(child)));
    }
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. Each check builds its own
// application, import or tree, so only files in the working directory last from one to the next.
class TestAiml : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void importReadsRulesKeptCategoriesAndEvasives();
    void importedRulesAndKeptCategoriesAnswer_data();
    void importedRulesAndKeptCategoriesAnswer();
    void keptCategoriesSurviveSavingAndLoading();
    void failedImportKeepsNothing_data();
    void failedImportKeepsNothing();
    void failedFilesAreNamedAndTheRestImported();
    void exportWritesTooDeepMarkupAsText();
    void exportIsStandardAiml();
    void exportThenImportGivesTheSameRules();
    void setsInPatternsAreKeptThroughImportAndExport();

private:
    Qiv::Test::TemporaryWorkingDirectory m_workDir;
};

void TestAiml::initTestCase()
{
    // If this fails, Qt Test runs none of the checks, so no file is written to some other
    // directory.
    QVERIFY(m_workDir.isValid());
}

void TestAiml::importReadsRulesKeptCategoriesAndEvasives()
{
    AimlImport import;
    QVERIFY(
        import.read({fixture(QStringLiteral("rules.aiml")), fixture(QStringLiteral("kept.aiml"))}));
    QVERIFY(import.errorString().isEmpty());

    // A root on the stack that takes over the categories, so the helpers can walk them as they
    // would a loaded rule base.
    Rule tree(QStringLiteral("Rules"));
    for (std::unique_ptr<Rule> &category : import.takeCategories())
        tree.appendChild(category.release());
    const Rule *root = &tree;
    // One container per file, named after the file without its extension.
    QCOMPARE(root->childCount(), 2);
    const Rule *rules = childNamed(root, QStringLiteral("rules"));
    QVERIFY(rules);
    QCOMPARE(rules->type(), Rule::ContainerRule);
    // The expected lines use the rule notation and not AIML: [name] for a variable, {if} and
    // {else} for a condition, and a plain & in the text. Only <star/> stays as it is.
    QCOMPARE(describe(rules),
        QStringList({QStringLiteral("0|HELLO/GOOD MORNING|Hi there!"),
            QStringLiteral("0|HOW ARE YOU|Fine./Not bad."),
            QStringLiteral("0|I LIKE *|Why do you like <star/>?"),
            QStringLiteral("0|MY NAME IS [name]|Nice to meet you, [name]."),
            QStringLiteral("0|AM I ANA|{if [name] = Ana} Yes {else} No, you are [name]"),
            QStringLiteral("0|TOM AND JERRY|Tom & Jerry")}));

    const Rule *kept = childNamed(root, QStringLiteral("kept"));
    QVERIFY(kept);
    const QStringList keptRules = describe(kept);
    // Five kept categories and one plain rule: the loop covers the five, and the comparison of the
    // last line the sixth.
    QCOMPARE(keptRules.size(), 6);
    const QStringList keptPatterns = {QStringLiteral("HI"), QStringLiteral("YES"),
        QStringLiteral("WHO WON"), QStringLiteral("_ PLEASE"), QStringLiteral("TWICE")};
    for (int i = 0; i < keptPatterns.size(); ++i) {
        QCOMPARE(kept->child(i)->type(), Rule::AimlCategoryRule);
        QCOMPARE(kept->child(i)->input(), QStringList {keptPatterns.at(i)});
    }
    // A rule has no separate place for such context, so it stays in the stored text: the that
    // inside the category, and in the next line the topic written around it.
    QVERIFY(kept->child(1)->output().first().contains(QLatin1String("<that>DO YOU LIKE TEA</that>")));
    QVERIFY(kept->child(2)->output().first().startsWith(QLatin1String("<topic name=\"SPORTS\">")));
    // The file is ISO-8859-1.
    QCOMPARE(keptRules.last(), QString::fromUtf8("0|CAFÉ|Café con leche, señor."));

    // Evasive replies are handed out apart from the categories, so they appear in neither
    // container above.
    QCOMPARE(import.evasives(),
        QStringList({QStringLiteral("Sorry?"), QStringLiteral("Say that again.")}));
}

void TestAiml::importedRulesAndKeptCategoriesAnswer_data()
{
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("expected");

    QTest::newRow("variant") << QStringList {QStringLiteral("good morning")}
                             << QStringLiteral("Hi there!");
    QTest::newRow("wildcard") << QStringList {QStringLiteral("I like tea")}
                              << QStringLiteral("Why do you like tea?");
    // The first input only stores the name. Bob is not Ana, so the second one gets the else
    // branch.
    QTest::newRow("variable and condition")
        << QStringList {QStringLiteral("my name is Bob"), QStringLiteral("am I Ana")}
        << QStringLiteral("No, you are Bob");
    // The reply belongs to the plain rule HELLO, so kept categories and plain rules must end up in
    // the same engine.
    QTest::newRow("kept srai reaches a rule") << QStringList {QStringLiteral("hi")}
                                              << QStringLiteral("Hi there!");
    // Matches _ PLEASE and gets the reply of HELLO, so the words before please are answered in
    // their own right.
    QTest::newRow("kept underscore") << QStringList {QStringLiteral("hello please")}
                                     << QStringLiteral("Hi there!");
    // The space between the two names is a text of blanks only between two elements, which reading
    // XML easily drops.
    QTest::newRow("kept blank between elements") << QStringList {QStringLiteral("twice")}
                                                 << QStringLiteral("Ada Ada");
    QTest::newRow("accented") << QStringList {QString::fromUtf8("café")}
                              << QString::fromUtf8("Café con leche, señor.");
}

void TestAiml::importedRulesAndKeptCategoriesAnswer()
{
    QFETCH(QStringList, inputs);
    QFETCH(QString, expected);

    std::unique_ptr<CoreApp> app(newApp());
    // No check writes a file of this name; load() must succeed all the same and leave a root to
    // which the import can be added.
    QVERIFY(app->load(QStringLiteral("missing.dat")));
    QVERIFY(teachImported(
        *app, {fixture(QStringLiteral("rules.aiml")), fixture(QStringLiteral("kept.aiml"))}));
    QString last;
    // The inputs go to the same application, so a variable set by one is there for the next. Only
    // the last answer is compared.
    for (const QString &input : inputs)
        last = answer(*app, input);
    QCOMPARE(last, expected);
}

void TestAiml::keptCategoriesSurviveSavingAndLoading()
{
    {
        // Lives in a block of its own and is gone before the second application loads, which can
        // then know the category only from saved.dat.
        std::unique_ptr<CoreApp> app(newApp());
        QVERIFY(app->load(QStringLiteral("saved.dat")));
        QVERIFY(teachImported(*app, {fixture(QStringLiteral("kept.aiml"))}));
        QVERIFY(app->save());
    }
    std::unique_ptr<CoreApp> app(newApp());
    QVERIFY(app->load(QStringLiteral("saved.dat")));
    const Rule *kept = childNamed(app->rootRule(), QStringLiteral("kept"));
    QVERIFY(kept);
    // Index 4 is TWICE, the fifth of the kept patterns.
    QCOMPARE(kept->child(4)->type(), Rule::AimlCategoryRule);
    QCOMPARE(answer(*app, QStringLiteral("twice")), QStringLiteral("Ada Ada"));
    CoreApp::MatchList matches;
    // Asked again, this time for the matches: the only one must be the rule in the tree itself,
    // compared by address and not by content.
    app->getResponse(QStringLiteral("twice"), matches);
    QCOMPARE(matches.size(), 1);
    QCOMPARE(matches.first().first, kept->child(4));
}

void TestAiml::failedImportKeepsNothing_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("error");

    QTest::newRow("ill-formed") << QStringList {fixture(QStringLiteral("broken.aiml"))}
                                << fixture(QStringLiteral("broken.aiml"))
            + QStringLiteral(", line 5: ");
    QTest::newRow("not AIML") << QStringList {fixture(QStringLiteral("notaiml.xml"))}
                              << fixture(QStringLiteral("notaiml.xml"))
            + QStringLiteral(", line 2: this is not an AIML file");
    QTest::newRow("missing") << QStringList {fixture(QStringLiteral("none.aiml"))}
                             << fixture(QStringLiteral("none.aiml")) + QStringLiteral(" cannot be read");
}

void TestAiml::failedImportKeepsNothing()
{
    QFETCH(QStringList, files);
    QFETCH(QString, error);

    AimlImport import;
    QVERIFY(!import.read(files));
    QVERIFY2(import.errorString().startsWith(error), qPrintable(import.errorString()));
    // After a failed read() there must be nothing to take, not even what came before the fault in
    // the file.
    QVERIFY(import.takeCategories().empty());
    QVERIFY(import.evasives().isEmpty());
}

void TestAiml::failedFilesAreNamedAndTheRestImported()
{
    const QString broken = fixture(QStringLiteral("broken.aiml"));
    const QString missing = fixture(QStringLiteral("none.aiml"));
    AimlImport import;
    // Good and bad files alternate, so the import has to go on after a failure. read() still gives
    // true, and the two failures show only in errorString(), one line each in the order of the
    // files.
    QVERIFY(import.read({broken, fixture(QStringLiteral("rules.aiml")), missing,
        fixture(QStringLiteral("kept.aiml"))}));
    const QStringList failures = import.errorString().split(QLatin1Char('\n'));
    QCOMPARE(failures.size(), 2);
    QVERIFY2(failures.at(0).startsWith(broken + QStringLiteral(", line 5: ")),
        qPrintable(failures.at(0)));
    QVERIFY2(failures.at(1).startsWith(missing + QStringLiteral(" cannot be read")),
        qPrintable(failures.at(1)));
    QStringList names;
    for (const std::unique_ptr<Rule> &category : import.takeCategories())
        names.append(category->name());
    QCOMPARE(names, (QStringList {QStringLiteral("rules"), QStringLiteral("kept")}));
}

void TestAiml::exportWritesTooDeepMarkupAsText()
{
    // Nested deeper than any parser here reads without exhausting its stack; taught as
    // plain text, and so exported.
    const QString deep
        = QStringLiteral("<b>").repeated(100000) + QStringLiteral("</b>").repeated(100000);
    std::unique_ptr<Rule> root(new Rule(QStringLiteral("Rules")));
    root->appendChild(new Rule(QStringLiteral(""), {QStringLiteral("Hondo")}, {deep}));
    QStringList skipped;
    const QString text = Qiv::BE::AimlExport::document(root.get(), &skipped);
    // Nothing may be reported as left out: the deep output has to be written, not dropped.
    QVERIFY(skipped.isEmpty());
    // Escaped brackets show that the tags became text. The document therefore stays flat, and
    // QDomDocument can parse it below despite 100,000 levels in the output.
    QVERIFY(text.contains(QStringLiteral("&lt;b&gt;&lt;b&gt;")));
    QDomDocument document;
    QVERIFY(document.setContent(text));
}

void TestAiml::exportIsStandardAiml()
{
    std::unique_ptr<Rule> root(everyKindOfRule());
    QStringList skipped;
    const QString text = Qiv::BE::AimlExport::document(root.get(), &skipped);
    QVERIFY(skipped.isEmpty());
    QDomDocument document;
    QVERIFY(document.setContent(text));
    QCOMPARE(document.documentElement().tagName(), QStringLiteral("aiml"));
    QCOMPARE(document.documentElement().attribute(QStringLiteral("version")), QStringLiteral("1.0.1"));
    QStringList patterns;
    const QDomNodeList elements = document.elementsByTagName(QStringLiteral("pattern"));
    for (int i = 0; i < elements.size(); ++i)
        patterns.append(elements.item(i).toElement().text());
    // Patterns are normalised to upper case without accents or punctuation: ¿Qué tal? becomes QUE
    // TAL, and Tom & Jerry becomes TOM JERRY. A variable becomes a wildcard, so Soy [nombre] *
    // gives SOY * *. The last * is the category of the evasive replies, which answers when nothing
    // else matches.
    QCOMPARE(patterns,
        QStringList({QStringLiteral("HOLA"), QStringLiteral("QUE TAL"), QStringLiteral("HOLA *"),
            QStringLiteral("COMO ESTAS"), QStringLiteral("ME LLAMO *"), QStringLiteral("SOY * *"),
            QStringLiteral("SOY ANA"), QStringLiteral("TOM JERRY"), QStringLiteral("ECO *"),
            QStringLiteral("OTRA"), QStringLiteral("SIN RESPUESTA"), QStringLiteral("SALUDO"),
            QStringLiteral("*")}));
    // [nombre] is captured by the pattern, so it is stored inside think, which prints nothing, and
    // the text uses the star directly. [color] is not captured and has to be read with get.
    QVERIFY(text.contains(QLatin1String("<template><think><set name=\"nombre\"><star/></set>"
                                        "</think>Hola <star/>, me gusta <get name=\"color\" />"
                                        "</template>")));
    QVERIFY(text.contains(QLatin1String("<template>a &lt; b &amp; c</template>")));
    QVERIFY(text.contains(QString::fromUtf8("<category><pattern>*</pattern><template><random>"
                                            "<li>No entiendo</li><li>¿Qué?</li></random>")));

    // Another program reads it as a plain AIML file.
    QFile file(QStringLiteral("export.aiml"));
    // The relative name puts the file into the working directory. Read back as UTF-8, it must
    // equal the text document() returned.
    QVERIFY(Qiv::BE::AimlExport::write(root.get(), file.fileName()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), text);
}

// Compares the rules first and then a second export. That last comparison starts at the third line
// of each text, as section() counts from 0, so the first two lines may differ. The original is
// exported from its first container, because the imported tree has neither a root nor evasive
// replies.
void TestAiml::exportThenImportGivesTheSameRules()
{
    std::unique_ptr<Rule> original(everyKindOfRule());
    QVERIFY(Qiv::BE::AimlExport::write(original.get(), QStringLiteral("roundtrip.aiml")));

    AimlImport import;
    QVERIFY(import.read({QStringLiteral("roundtrip.aiml")}));
    std::vector<std::unique_ptr<Rule>> categories = import.takeCategories();
    // The two nested containers of the original come back as one, named after the file, which is
    // why the expected lines are collected flat.
    QCOMPARE(categories.size(), std::size_t(1));
    const Rule *imported = categories.front().get();
    QCOMPARE(imported->name(), QStringLiteral("roundtrip"));

    QStringList expected;
    collectRules(original.get(), expected);
    QCOMPARE(describe(imported), expected);
    QCOMPARE(import.evasives(), evasives(original.get())->output());

    // And a second round changes nothing more.
    QCOMPARE(Qiv::BE::AimlExport::document(imported).section(QLatin1Char('\n'), 2),
        Qiv::BE::AimlExport::document(original->child(0)).section(QLatin1Char('\n'), 2));
}

void TestAiml::setsInPatternsAreKeptThroughImportAndExport()
{
    QVERIFY(QDir().mkpath(QStringLiteral("sets")));
    // The set that <set>color</set> names in the pattern, with one entry per line. It is written
    // before the application loads and is taught.
    QFile set(QStringLiteral("sets/color.txt"));
    QVERIFY(set.open(QIODevice::WriteOnly));
    set.write("red\nlight blue\n");
    set.close();
    // Written without line breaks, since the export is searched for exactly this text further
    // down.
    const QString category = QStringLiteral(
        "<category><pattern>I LIKE <set>color</set></pattern><template>So <star/>.</template>"
        "</category>");
    QFile file(QStringLiteral("colors.aiml"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(("<aiml version=\"2.0\">" + category + "</aiml>").toUtf8());
    file.close();

    std::unique_ptr<CoreApp> app(newApp());
    QVERIFY(app->load(QStringLiteral("colors.dat")));
    QVERIFY(teachImported(*app, {file.fileName()}));
    const Rule *colors = childNamed(app->rootRule(), QStringLiteral("colors"));
    QVERIFY(colors);
    QCOMPARE(colors->child(0)->type(), Rule::AimlCategoryRule);
    QCOMPARE(colors->child(0)->input(), QStringList {QStringLiteral("I LIKE <set>color</set>")});
    // Light Blue is an entry of two words, written in lower case in the set. It must match
    // regardless of case, and the star gives it back with the user's capitals.
    QCOMPARE(answer(*app, QStringLiteral("I like Light Blue")), QStringLiteral("So Light Blue."));

    const QString exported = Qiv::BE::AimlExport::document(colors);
    QVERIFY2(exported.contains(category), qPrintable(exported));
    QVERIFY(Qiv::BE::AimlExport::write(colors, QStringLiteral("colors2.aiml")));
    AimlImport again;
    QVERIFY(again.read({QStringLiteral("colors2.aiml")}));
    // Held in a variable because it owns the rules that describe() reads below.
    const std::vector<std::unique_ptr<Rule>> categories = again.takeCategories();
    QCOMPARE(categories.size(), std::size_t(1));
    // Covers the type, the pattern and the stored category text at once, so the set has to survive
    // a second trip through a file.
    QCOMPARE(describe(categories.front().get()), describe(colors));
}

QTEST_GUILESS_MAIN(TestAiml)
#include "tst_aiml.moc"
