// Start-up of the main window over a large rule base and a long conversation log:
// the time until the first rule is selected, next to its parts measured on their own.
// Run by hand on the offscreen platform:
//   QT_QPA_PLATFORM=offscreen build/bench/startup/bench_startup
#include "nlp-engine/aimlengine/simpleaimlengine.h"
#include "back-end/conversation.h"
#include "front-end/conversationhistorywidget.h"
#include "back-end/coreapp.h"
#include "nlp-engine/defaultsanitizer.h"
#include "front-end/mainwindow.h"
#include "support/syntheticlog.h"
#include "back-end/rule/rule.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QTreeView>

#include <cstdio>

using Qiv::BE::Conversation;
using Qiv::BE::CoreApp;
using Qiv::BE::Rule;

namespace {

// Writes a synthetic rule base and conversation log into a temporary directory, times each part of
// the start-up alone, then times the construction of the whole window over the same files. The
// files must be written first, and the silent load must be timed before the real one, because the
// teaching time is the difference between the two. The sum of the parts is printed for comparison
// with the whole; the ratio at the end divides the whole by teaching alone. Targets are only
// printed and do not change the exit code.
constexpr int RuleCount = 10000;
constexpr int RulesPerCategory = 100;
constexpr int LogEntries = 100000;
constexpr int Days = 30;

const QString RulesFile = QStringLiteral("rules.dat");
const QString LogFile = QStringLiteral("chat_conversations.log");

// Accepts rules and answers nothing, so loading can be timed without teaching.
class SilentEngine : public Qiv::Nlp::Engine
{
public:
    const Qiv::Nlp::RuleList &rules() const override { return m_rules; }
    Qiv::Nlp::RuleList &rules() override { return m_rules; }
    // Drops the rules, so rules() stays empty and a load through this engine costs only the work
    // done outside it.
    void setRules(const Qiv::Nlp::RuleList &) override { }
    QString getResponse(const QString &, Qiv::Nlp::MatchList &) override { return QString(); }
    QStringList getAllResponses(const QString &, Qiv::Nlp::MatchList &) override
    {
        return QStringList();
    }

private:
    Qiv::Nlp::RuleList m_rules;
};

void writeRuleBase()
{
    CoreApp coreApp(new SilentEngine);
    // save() takes no file name, so the name is given here, although the file does not exist yet
    // in the fresh directory.
    coreApp.load(RulesFile);
    Rule *root = coreApp.rootRule();
    const int categories = RuleCount / RulesPerCategory;
    for (int c = 0; c < categories; ++c) {
        // The new category goes in before the last child of the root, which stays last. With n
        // children it is inserted at n - 1; the count is then n + 1, so childCount() - 2 finds it
        // at n - 1 again.
        root->insertChildren(root->childCount() - 1, 1);
        Rule *category = root->child(root->childCount() - 2);
        category->setType(Rule::ContainerRule);
        category->setName(QStringLiteral("Categoría %1").arg(c));
        for (int r = 0; r < RulesPerCategory; ++r) {
            // Category and rule number together make the inputs of each rule unique: c = 3, r = 7
            // gives "pregunta número 3 7".
            const QString key = QStringLiteral("%1 %2").arg(c).arg(r);
            category->appendChild(new Rule(QString(),
                {QStringLiteral("pregunta número %1").arg(key),
                    QStringLiteral("otra forma de preguntar %1").arg(key),
                    QStringLiteral("dime algo sobre * %1").arg(key)},
                {QStringLiteral("respuesta %1").arg(key),
                    QStringLiteral("otra respuesta, señor %1").arg(key)}));
        }
    }
    // Going on without the file would time the start-up over an empty rule base, so the run ends
    // here.
    if (!coreApp.save()) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(RulesFile));
        std::exit(1);
    }
}

void writeConversationLog()
{
    // Seconds between entries, in whole numbers: 2,592,000 / 100,000 gives 25, so the log covers a
    // little under 29 of the 30 days.
    const qint64 step = qint64(Days) * 24 * 3600 / LogEntries;
    if (!SyntheticLog::write(LogFile, LogEntries, QDateTime(QDate(2026, 11, 1), QTime(8, 0)), step)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(LogFile));
        std::exit(1);
    }
}

double msSince(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QTemporaryDir workDir;
    QDir::setCurrent(workDir.path());
    writeRuleBase();
    writeConversationLog();
    std::printf("rule base: %d rules; conversation log: %d entries\n", RuleCount, LogEntries);

    QElapsedTimer timer;

    double loadingMs = 0;
    {
        CoreApp coreApp(new SilentEngine);
        timer.start();
        coreApp.load(RulesFile);
        // Read inside the block, so that destroying the CoreApp is not counted.
        loadingMs = msSince(timer);
    }

    // Loading teaches the engine; teaching again would find nothing changed and do
    // nothing, so teaching is what the real engine's load costs beyond the silent one's.
    double teachingMs = 0;
    {
        CoreApp coreApp(new Qiv::Nlp::SimpleAimlEngine(new Qiv::Nlp::DefaultSanitizer));
        timer.start();
        coreApp.load(RulesFile);
        teachingMs = msSince(timer) - loadingMs;
    }

    // This part covers reading the file, decoding the UTF-8 and parsing the entries. The parsed
    // conversation is kept for filling the history view below.
    timer.start();
    QFile log(LogFile);
    log.open(QIODevice::ReadOnly);
    const Conversation conversation(QString::fromUtf8(log.readAll()));
    const double readingLogMs = msSince(timer);

    double fillingMs = 0;
    {
        ConversationHistoryWidget history;
        timer.start();
        // The widget is built before the timer starts, so the figure holds only the handing over
        // of the entries.
        history.setConversation(conversation);
        fillingMs = msSince(timer);
    }

    timer.start();
    // The window is given no paths, so it depends on the working directory set above. Only its
    // constructor is timed: it is neither shown nor given a turn of the event loop.
    auto *window = new Qiv::FE::MainWindow;
    const double startupMs = msSince(timer);
    const auto *tree = window->findChild<QTreeView *>(QStringLiteral("categoriesTree"));
    // Checked before any event is processed, so "yes" means that the constructor itself made the
    // selection. A tree that is not found by its object name also counts as "NO".
    const bool ruleSelected = tree && tree->selectionModel()->hasSelection();
    delete window;

    const double parts = loadingMs + teachingMs + readingLogMs + fillingMs;
    std::printf("loading rules (file only)      %9.1f ms\n", loadingMs);
    std::printf("teaching the AIML engine       %9.1f ms\n", teachingMs);
    std::printf("reading the conversation log   %9.1f ms (%zu entries)\n", readingLogMs,
        size_t(conversation.entries().size()));
    std::printf("filling the history view       %9.1f ms\n", fillingMs);
    std::printf("sum of the parts               %9.1f ms\n", parts);
    std::printf("whole window start-up          %9.1f ms (first rule selected: %s)\n", startupMs,
        ruleSelected ? "yes" : "NO");
    std::printf("start-up / teaching            %9.2f (target < 3)\n", startupMs / teachingMs);
    return 0;
}
