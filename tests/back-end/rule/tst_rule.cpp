/*
 * Checks a tree of rules in memory and its binary record. The tree tests build a small family,
 * mark it saved throughout, make one change and then look at which rules turned unsaved, so the
 * status serves as the trace of a change. The record tests compare written bytes with hex text,
 * read them back into a tree, and feed in damaged or extremely deep records to pin down how much
 * of them is kept. Records run depth first: a rule's name, input list, output list, type and child
 * count, followed directly by its children in the same form.
 */
#include "back-end/rule/rule.h"

#include <QBuffer>
#include <QDataStream>
#include <QtTest>

using Qiv::BE::Rule;

namespace {

// Lets expected bytes be written in spaced groups, mostly one 32-bit number or one UTF-16 unit
// each: "0000000A 0052" becomes six bytes.
QByteArray fromHex(const char *hex)
{
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

QByteArray recordOf(const Rule &rule)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The stream version is fixed so that the bytes compared in the layout test don't depend on
    // the Qt version the test is built with.
    out.setVersion(QDataStream::Qt_4_0);
    out << rule;
    return bytes;
}

// Reads into a rule that may already hold data. The stream status is not looked at, so the tests
// on damaged records judge by what ended up in the rule.
void readRecord(const QByteArray &bytes, Rule &rule)
{
    QDataStream in(bytes);
    in >> rule;
}

/// A rule with children: "parent" holding two children, the second holding one more.
Rule *makeFamily()
{
    // The caller takes over the returned parent. The tests hold it in a QScopedPointer and do not
    // delete the children themselves.
    Rule *parent = new Rule(QStringLiteral("parent"), Rule::ContainerRule);
    parent->appendChild(new Rule(QStringLiteral("first")));
    Rule *second = new Rule(QStringLiteral("second"), Rule::ContainerRule);
    second->appendChild(new Rule(QStringLiteral("grandchild")));
    parent->appendChild(second);
    return parent;
}

// New rules start as Unsaved, so without this walk over the whole tree a later Unsaved would say
// nothing about the change under test.
void markSavedAll(Rule *rule)
{
    rule->setStatus(Rule::Saved);
    for (Rule *child : rule->children())
        markSavedAll(child);
}

// Walks both trees in step, leaving out the status. A failing QCOMPARE returns from the current
// call only, so the callers above go on comparing the remaining children.
void compareTrees(const Rule &actual, const Rule &expected)
{
    QCOMPARE(actual.name(), expected.name());
    QCOMPARE(actual.input(), expected.input());
    QCOMPARE(actual.output(), expected.output());
    QCOMPARE(actual.type(), expected.type());
    // Comes before the loop, so that a differing count ends the call before child(i) is asked for
    // a child that isn't there.
    QCOMPARE(actual.childCount(), expected.childCount());
    for (int i = 0; i < expected.childCount(); ++i) {
        QCOMPARE(actual.child(i)->parent(), &actual);
        compareTrees(*actual.child(i), *expected.child(i));
    }
}

// Picks the action in changesMarkOnlyTheRuleItself(). Rows store it as int, which spares a
// metatype declaration.
enum Change {
    SameName,
    OtherName,
    SameType,
    OtherType,
    EqualInput,
    EqualOutput,
    ModifiableInput,
    ModifiableOutput,
    ReadOnlyAccess,
    InsertNone,
    RemoveNone
};

} // namespace

class TestRule : public QObject
{
    Q_OBJECT

private slots:
    void constructorsStartUnsavedAndEmpty();
    void childOutOfRangeIsNull();
    void insertChildren_data();
    void insertChildren();
    void removeChildren_data();
    void removeChildren();
    void changesMarkOnlyTheRuleItself_data();
    void changesMarkOnlyTheRuleItself();
    void appendingMarksParentNotGrandparent();
    void nextSibling();
    void recordIsWrittenInTheFileLayout();
    void recordRoundTripKeepsTreeAndText();
    void readRuleEndsUnsaved();
    void damagedRecordReadsAsFarAsItsData_data();
    void damagedRecordReadsAsFarAsItsData();
    void deepNestingIsCut_data();
    void deepNestingIsCut();
};

void TestRule::constructorsStartUnsavedAndEmpty()
{
    Rule plain;
    QVERIFY(plain.name().isEmpty());
    // Empty and null are kept apart because the record writes them differently: an empty string as
    // length 00000000, a null one as FFFFFFFF.
    QVERIFY(!plain.name().isNull());
    QCOMPARE(plain.type(), Rule::OrdinaryRule);
    QCOMPARE(plain.status(), Rule::Unsaved);
    QCOMPARE(plain.parent(), static_cast<Rule *>(nullptr));

    Rule named(QStringLiteral("n"), &plain);
    QCOMPARE(named.parent(), &plain);
    QCOMPARE(plain.childCount(), 0); // constructing with a parent does not attach

    Rule typed(QStringLiteral("e"), Rule::EvasivesRule);
    QCOMPARE(typed.type(), Rule::EvasivesRule);

    Rule full(QStringLiteral("r"), {QStringLiteral("in")}, {QStringLiteral("out")});
    QCOMPARE(full.type(), Rule::OrdinaryRule);
    QCOMPARE(full.input(), QStringList {QStringLiteral("in")});
    QCOMPARE(full.output(), QStringList {QStringLiteral("out")});
    QCOMPARE(full.status(), Rule::Unsaved);
}

void TestRule::childOutOfRangeIsNull()
{
    QScopedPointer<Rule> family(makeFamily());
    QVERIFY(!family->child(-1));
    // With two children the valid indexes are 0 and 1, so -1 and 2 are the nearest ones outside.
    QVERIFY(!family->child(family->childCount()));
    QCOMPARE(family->child(1)->name(), QStringLiteral("second"));
}

void TestRule::insertChildren_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("namesAfter");

    // Stands for the name of an inserted child. It is null while a new rule's name is empty, but
    // QString's comparison treats the two as equal.
    const QString added;
    QTest::newRow("append two") << 2 << 2 << true << QStringList {"first", "second", added, added};
    QTest::newRow("in front") << 0 << 1 << true << QStringList {added, "first", "second"};
    QTest::newRow("none") << 1 << 0 << true << QStringList {"first", "second"};
    // Position 2 equals the child count and still means append; 3 would leave a gap and is
    // refused.
    QTest::newRow("past the end") << 3 << 1 << false << QStringList {"first", "second"};
    QTest::newRow("negative") << -1 << 1 << false << QStringList {"first", "second"};
}

void TestRule::insertChildren()
{
    QFETCH(int, position);
    QFETCH(int, count);
    QFETCH(bool, accepted);
    QFETCH(QStringList, namesAfter);

    QScopedPointer<Rule> family(makeFamily());
    markSavedAll(family.data());
    QCOMPARE(family->insertChildren(position, count), accepted);

    QStringList names;
    for (const Rule *child : family->children()) {
        names << child->name();
        QCOMPARE(child->parent(), family.data());
    }
    QCOMPARE(names, namesAfter);
    // A refused call must leave the status alone, while an accepted one marks the rule even when
    // the count is 0.
    QCOMPARE(family->status(), accepted ? Rule::Unsaved : Rule::Saved);
    for (const Rule *child : family->children()) {
        // The family's own children all have names, so an empty name singles out the inserted
        // ones.
        if (child->name().isEmpty()) {
            QCOMPARE(child->type(), Rule::OrdinaryRule);
            QCOMPARE(child->status(), Rule::Unsaved);
        }
    }
}

void TestRule::removeChildren_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("namesAfter");

    QTest::newRow("first") << 0 << 1 << true << QStringList {"second"};
    QTest::newRow("all") << 0 << 2 << true << QStringList {};
    QTest::newRow("none") << 0 << 0 << true << QStringList {"first", "second"};
    // Starting at 1 and taking 2 would end at 3, beyond the two children. The whole call is
    // refused; the one child in reach is not removed.
    QTest::newRow("too many") << 1 << 2 << false << QStringList {"first", "second"};
    QTest::newRow("negative") << -1 << 1 << false << QStringList {"first", "second"};
    // Only a negative position or an end beyond the children is refused.
    QTest::newRow("negative count") << 1 << -1 << true << QStringList {"first", "second"};
    // 1 plus the largest int does not fit an int. The range check must refuse this without letting
    // the sum wrap to a negative end that would look valid.
    QTest::newRow("count beyond int range")
        << 1 << std::numeric_limits<int>::max() << false << QStringList {"first", "second"};
    QTest::newRow("position beyond int range")
        << std::numeric_limits<int>::max() << 1 << false << QStringList {"first", "second"};
}

void TestRule::removeChildren()
{
    QFETCH(int, position);
    QFETCH(int, count);
    QFETCH(bool, accepted);
    QFETCH(QStringList, namesAfter);

    QScopedPointer<Rule> family(makeFamily());
    markSavedAll(family.data());
    QCOMPARE(family->removeChildren(position, count), accepted);

    QStringList names;
    for (const Rule *child : family->children())
        names << child->name();
    QCOMPARE(names, namesAfter);
    QCOMPARE(family->status(), accepted ? Rule::Unsaved : Rule::Saved);
}

void TestRule::changesMarkOnlyTheRuleItself_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<bool>("marked");

    QTest::newRow("same name") << int(SameName) << false;
    QTest::newRow("other name") << int(OtherName) << true;
    QTest::newRow("same type") << int(SameType) << false;
    QTest::newRow("other type") << int(OtherType) << true;
    QTest::newRow("equal input list") << int(EqualInput) << true;
    QTest::newRow("equal output list") << int(EqualOutput) << true;
    QTest::newRow("modifiable input alone") << int(ModifiableInput) << true;
    QTest::newRow("modifiable output alone") << int(ModifiableOutput) << true;
    QTest::newRow("read-only access") << int(ReadOnlyAccess) << false;
    QTest::newRow("insert no children") << int(InsertNone) << true;
    QTest::newRow("remove no children") << int(RemoveNone) << true;
}

void TestRule::changesMarkOnlyTheRuleItself()
{
    QFETCH(int, change);
    QFETCH(bool, marked);

    QScopedPointer<Rule> parent(makeFamily());
    markSavedAll(parent.data());
    // The second child has both a parent and a child of its own, so a mark that spreads up or down
    // the tree would be noticed.
    Rule *rule = parent->child(1);
    // A const view of the same rule. It selects the const accessors, which do not mark, whereas
    // the same calls through "rule" do.
    const Rule *readOnly = rule;
    switch (change) {
    case SameName:
        rule->setName(QStringLiteral("second"));
        break;
    case OtherName:
        rule->setName(QStringLiteral("renamed"));
        break;
    case SameType:
        rule->setType(Rule::ContainerRule);
        break;
    case OtherType:
        rule->setType(Rule::EvasivesRule);
        break;
    case EqualInput:
        // The current list is fetched through the const view. Reading it with rule->input() would
        // mark the rule by itself and hide whether setInput() does so for an equal list.
        rule->setInput(readOnly->input());
        break;
    case EqualOutput:
        rule->setOutput(readOnly->output());
        break;
    case ModifiableInput:
        // Merely asking for the modifiable list counts as a change, even though nothing is done
        // with it.
        rule->input();
        break;
    case ModifiableOutput:
        rule->output();
        break;
    case ReadOnlyAccess:
        readOnly->input();
        readOnly->output();
        // These three are called through the non-const pointer on purpose: unlike input() and
        // output(), they must not mark the rule.
        rule->children();
        rule->child(0);
        rule->parent();
        break;
    case InsertNone:
        rule->insertChildren(0, 0);
        break;
    case RemoveNone:
        rule->removeChildren(0, 0);
        break;
    }
    QCOMPARE(rule->status(), marked ? Rule::Unsaved : Rule::Saved);
    QCOMPARE(parent->status(), Rule::Saved);
    QCOMPARE(rule->child(0)->status(), Rule::Saved);
}

void TestRule::appendingMarksParentNotGrandparent()
{
    QScopedPointer<Rule> grandparent(makeFamily());
    markSavedAll(grandparent.data());
    Rule *parent = grandparent->child(1);
    Rule *item = new Rule(QStringLiteral("new"));
    // Set to Saved so that the check below can show that appending leaves the item's own status
    // untouched and marks just the new parent.
    item->setStatus(Rule::Saved);

    QVERIFY(parent->appendChild(item));
    QCOMPARE(parent->children().last(), item);
    QCOMPARE(item->parent(), parent);
    QCOMPARE(item->status(), Rule::Saved);
    QCOMPARE(parent->status(), Rule::Unsaved);
    QCOMPARE(grandparent->status(), Rule::Saved);

    // A rule constructed with its parent may still be appended to that parent.
    QVERIFY(parent->appendChild(new Rule(QStringLiteral("own"), parent)));
    // One child from makeFamily() plus the two appended here.
    QCOMPARE(parent->childCount(), 3);
}

void TestRule::nextSibling()
{
    QScopedPointer<Rule> family(makeFamily());
    QCOMPARE(family->child(0)->nextSibling(), family->child(1));
    QVERIFY(!family->child(1)->nextSibling());
    QVERIFY(!family->nextSibling());

    // Knows its parent but is missing from the parent's child list. The sibling after it is then
    // the first child, as if it stood at index -1; with an empty list, as for the orphan below,
    // there is none.
    Rule detached(QStringLiteral("not in the list"), family.data());
    QCOMPARE(detached.nextSibling(), family->child(0));

    Rule lonelyParent;
    Rule orphan(&lonelyParent);
    QVERIFY(!orphan.nextSibling());
}

void TestRule::recordIsWrittenInTheFileLayout()
{
    Rule root(QStringLiteral("Rules"));
    // 0000000A is the name's length in bytes, five UTF-16 units of two bytes. The four zeros are
    // the input count, output count, type and child count.
    QCOMPARE(recordOf(root).toHex(' '),
        fromHex("0000000A 00520075006C00650073 00000000 00000000 00000000 00000000").toHex(' '));

    // The second list holds a null and an empty string side by side, to show that the record keeps
    // them distinct.
    Rule withLists(QString(), {QStringLiteral("é")}, {QString(), QStringLiteral("")});
    withLists.setType(Rule::EvasivesRule);
    withLists.appendChild(new Rule(QStringLiteral("")));
    // null name FFFFFFFF; lists: count then strings; type 1; one child of type 0
    QCOMPARE(recordOf(withLists).toHex(' '),
        fromHex("FFFFFFFF 00000001 00000002 00E9 00000002 FFFFFFFF 00000000"
                " 00000001 00000001"
                " 00000000 00000000 00000000 00000000 00000000")
            .toHex(' '));
}

void TestRule::recordRoundTripKeepsTreeAndText()
{
    QScopedPointer<Rule> original(makeFamily());
    original->setInput({QStringLiteral("¿Cómo estás?"), QStringLiteral("ñandú *")});
    original->setOutput({QStringLiteral("日本語 😀"), QString(), QStringLiteral("")});
    original->child(0)->setType(Rule::EvasivesRule);
    original->child(0)->setName(QString());
    original->child(1)->child(0)->setName(QStringLiteral("Ünïcödé"));

    Rule copy;
    readRecord(recordOf(*original), copy);
    compareTrees(copy, *original);
    // compareTrees() cannot see this difference, since QCOMPARE takes null and empty strings as
    // equal, so it is checked separately.
    QVERIFY(copy.output().at(1).isNull());
    QVERIFY(!copy.output().at(2).isNull());
}

void TestRule::readRuleEndsUnsaved()
{
    QScopedPointer<Rule> original(makeFamily());
    Rule copy;
    readRecord(recordOf(*original), copy);
    copy.setStatus(Rule::Saved);
    readRecord(recordOf(*original), copy); // every field equal, yet the lists were set
    QCOMPARE(copy.status(), Rule::Unsaved);
    // Reading appends children instead of replacing them: after the second read the copy has four,
    // and index 2 is the first of the newly read ones.
    QCOMPARE(copy.child(2)->status(), Rule::Unsaved);
}

void TestRule::damagedRecordReadsAsFarAsItsData_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("childNames");

    const char *rulesName = "0000000A 00520075006C00650073";
    // With no data at all the rule keeps its starting values, which serve as the expected result
    // in the rows for broken names too.
    QTest::newRow("empty") << QByteArray() << QString() << QStringList() << 0 << QStringList();
    // Claims 2147483646 bytes with 14 left. The name stays empty and the bytes after it are not
    // taken for lists or a type.
    QTest::newRow("huge string length") << fromHex("7FFFFFFE 0052 0075 00000001 00000002 0041")
                                        << QString() << QStringList() << 0 << QStringList();
    QTest::newRow("short string length beyond the data")
        << fromHex("00000100 0052 0075") << QString() << QStringList() << 0 << QStringList();
    // Just below FFFFFFFF, the mark of a null string, so it must be treated as a length and fail
    // as one.
    QTest::newRow("string length beyond any string")
        << fromHex("FFFFFFF0 0052 0075") << QString() << QStringList() << 0 << QStringList();
    // UTF-16 text cannot have three bytes. Skipping them and reading on would give type 2, so the
    // expected 0 shows that reading stops at the name.
    QTest::newRow("odd string length")
        << fromHex("00000003 005200 00000000 00000000 00000002 00000001") << QString()
        << QStringList() << 0 << QStringList();
    // The count is only an upper limit: "A" and "B" are kept, then the data ends. The type, which
    // would come later, stays 0.
    QTest::newRow("huge list count keeps what is there")
        << fromHex(QByteArray(rulesName) + " 7FFFFFFF 00000002 0041 00000002 0042") << "Rules"
        << QStringList {"A", "B"} << 0 << QStringList();
    // The second string claims 4 bytes but 2 remain, so it is dropped whole instead of being added
    // as half a string.
    QTest::newRow("list element cut short")
        << fromHex(QByteArray(rulesName) + " 00000002 00000002 0041 00000004 0042") << "Rules"
        << QStringList {"A"} << 0 << QStringList();
    // The type precedes the child count and is therefore already 2. A child for which no data is
    // left does not appear in the tree, not even as an empty rule.
    QTest::newRow("huge child count, no children")
        << fromHex(QByteArray(rulesName) + " 00000000 00000000 00000002 7FFFFFFF") << "Rules"
        << QStringList() << 2 << QStringList();
    QTest::newRow("huge child count, one child")
        << fromHex(QByteArray(rulesName)
               + " 00000000 00000000 00000002 7FFFFFFF"
                 " 00000002 0041 00000000 00000000 00000000 00000000")
        << "Rules" << QStringList() << 2 << QStringList {"A"};
    // Unlike a child without any data, one whose name could be read is kept, although its input
    // count has only three of four bytes. The two further children claimed are not made up.
    QTest::newRow("child cut after its name") << fromHex(
        QByteArray(rulesName) + " 00000000 00000000 00000002 00000003 00000002 0041 000000")
                                              << "Rules" << QStringList() << 2 << QStringList {"A"};
    QTest::newRow("missing child count")
        << fromHex(QByteArray(rulesName) + " 00000000 00000000 00000002") << "Rules"
        << QStringList() << 2 << QStringList();
}

void TestRule::damagedRecordReadsAsFarAsItsData()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(QStringList, input);
    QFETCH(int, type);
    QFETCH(QStringList, childNames);

    Rule rule;
    readRecord(bytes, rule);
    QCOMPARE(rule.name(), name);
    QCOMPARE(rule.input(), input);
    QVERIFY(rule.output().isEmpty());
    QCOMPARE(int(rule.type()), type);
    QStringList names;
    for (const Rule *child : rule.children())
        names << child->name();
    QCOMPARE(names, childNames);
}

void TestRule::deepNestingIsCut_data()
{
    QTest::addColumn<int>("levels");
    QTest::addColumn<int>("levelsRead");

    // Levels include the root, so 1000 is the greatest depth read completely.
    QTest::newRow("deepest kept whole") << 1000 << 1000;
    // Would overflow the stack if read as it stands.
    QTest::newRow("crafted") << 200000 << 1000;
}

void TestRule::deepNestingIsCut()
{
    QFETCH(int, levels);
    QFETCH(int, levelsRead);

    QByteArray bytes;
    // One level in 20 bytes: empty name, two empty lists, type 2 and a child count of 1. The next
    // level's record follows directly, so repeating these bytes nests the rules.
    const QByteArray nestedCategory = fromHex("00000000 00000000 00000000 00000002 00000001");
    // Starts at 1 because the innermost rule, "A", is added after the loop: 1000 levels are 999 of
    // these plus that one.
    for (int i = 1; i < levels; ++i)
        bytes += nestedCategory;
    bytes += fromHex("00000002 0041 00000000 00000000 00000000 00000000");

    Rule root;
    readRecord(bytes, root);
    int depth = 1;
    const Rule *rule = &root;
    // Goes down in a loop, not by recursion, so that measuring the depth adds no stack use of its
    // own.
    while (rule->childCount() == 1) {
        rule = rule->child(0);
        ++depth;
    }
    QCOMPARE(depth, levelsRead);
    // When the tree is cut, the last rule kept has no children although its record announces one.
    QCOMPARE(rule->childCount(), 0);
    // Read whole, the deepest rule is "A". Cut at 1000 of 200000 levels, it is one of the repeated
    // rules, whose name is empty.
    QCOMPARE(rule->name(), levels == levelsRead ? QStringLiteral("A") : QString());
}

// Runs without an application object, which these tests can do without: they wait for no events
// and work on bytes in memory.
QTEST_APPLESS_MAIN(TestRule)
#include "tst_rule.moc"
