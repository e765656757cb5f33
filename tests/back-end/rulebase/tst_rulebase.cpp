/*
 * Checks which signals a rule base sends when its rule tree is replaced, and whether it holds a
 * tree afterwards. Each data row names one operation with its expected result, signals and final
 * state, and a single test function runs them all through a switch. Operations that need a tree
 * get one loaded and saved first, before the signals are connected.
 */
#include "back-end/rule/rule.h"
#include "back-end/rulebase.h"
#include "support/temporaryworkingdirectory.h"

#include <QFile>
#include <QtTest>

#include <memory>

using Qiv::BE::Rule;
using Qiv::BE::RuleBase;

namespace {

const QString RulesFile = QStringLiteral("rules.dat");

enum Operation { LoadMissing, LoadRefused, Reload, ReloadRefused, Restore, BuiltIn, Close };

// Content that loading refuses. For a refused reload it must be written after the base has loaded,
// or there would be no tree to keep.
void writeGarbage()
{
    QFile file(RulesFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write("not a rule file") > 0);
}

} // namespace

// Lets the "operation" column be stored in a QVariant and fetched again.
Q_DECLARE_METATYPE(Operation)

class TestRuleBase : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void tellsOfEachTreeItReplaces_data();
    void tellsOfEachTreeItReplaces();

private:
    std::unique_ptr<Qiv::Test::TemporaryWorkingDirectory> m_workDir;
};

void TestRuleBase::init()
{
    m_workDir = std::make_unique<Qiv::Test::TemporaryWorkingDirectory>();
    QVERIFY(m_workDir->isValid());
}

void TestRuleBase::cleanup()
{
    m_workDir.reset();
}

void TestRuleBase::tellsOfEachTreeItReplaces_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<QStringList>("heardSignals");
    QTest::addColumn<bool>("holdsATree");

    const QStringList replaced {"replaced"};
    const QStringList both {"about to replace a tree", "replaced"};
    QTest::newRow("load without a file") << LoadMissing << true << replaced << true;
    // A refused load still tells of a replacement and leaves no tree, whereas a refused reload is
    // silent and keeps the old one.
    QTest::newRow("load of a refused file") << LoadRefused << false << replaced << false;
    QTest::newRow("reload") << Reload << true << both << true;
    QTest::newRow("reload of a refused file") << ReloadRefused << false << QStringList() << true;
    QTest::newRow("recovery copy restored") << Restore << true << both << true;
    QTest::newRow("built-in rules over a tree") << BuiltIn << true << both << true;
    QTest::newRow("close") << Close << true << QStringList() << false;
}

void TestRuleBase::tellsOfEachTreeItReplaces()
{
    QFETCH(Operation, operation);
    QFETCH(bool, succeeds);
    QFETCH(QStringList, heardSignals);
    QFETCH(bool, holdsATree);

    RuleBase base;
    if (operation == LoadRefused)
        writeGarbage();
    if (operation != LoadMissing && operation != LoadRefused) {
        // Loading succeeds without a file; saving then puts one on disk for reload() to read.
        QVERIFY(base.load(RulesFile));
        QVERIFY(base.save());
    }
    QStringList heard;
    // Notes whether the old tree is still there when the signal comes, as listeners must be able
    // to let go of its rules.
    connect(&base, &RuleBase::treeAboutToBeReplaced, this, [&base, &heard] {
        heard << (base.rootRule() ? "about to replace a tree" : "about to replace nothing");
    });
    connect(&base, &RuleBase::treeReplaced, this, [&heard] { heard << "replaced"; });

    // Stays true for the operations whose outcome is not returned.
    bool result = true;
    switch (operation) {
    case LoadMissing:
    case LoadRefused:
        result = base.load(RulesFile);
        break;
    case Reload:
        result = base.reload();
        break;
    case ReloadRefused:
        writeGarbage();
        result = base.reload();
        break;
    case Restore:
        // Changed in memory only, so the name can come back through nothing but the recovery copy.
        base.rootRule()->child(0)->setName(QStringLiteral("changed"));
        QVERIFY(base.saveRecovery());
        result = base.restoreRecovery();
        // Fetched again from the root, because the restored tree consists of other rules.
        QCOMPARE(base.rootRule()->child(0)->name(), QStringLiteral("changed"));
        break;
    case BuiltIn:
        base.useBuiltInRules();
        break;
    case Close:
        base.close();
        QVERIFY(base.fileName().isEmpty());
        QVERIFY(!base.isOpen());
        break;
    }
    QCOMPARE(result, succeeds);
    QCOMPARE(heard, heardSignals);
    QCOMPARE(base.rootRule() != nullptr, holdsATree);
}

QTEST_GUILESS_MAIN(TestRuleBase)
#include "tst_rulebase.moc"
