/*
 * Replays stored test conversations against the rules in their own folder and turns the result
 * into an exit status. The tests file must exist and be readable and the rules must load, in that
 * order; the first obstacle goes to the error stream and ends the run before any conversation is
 * played.
 */
#include "service/conversationcheck.h"

#include "back-end/coreapp.h"
#include "back-end/defaultcoreapp.h"
#include "back-end/testconversationfile.h"
#include "back-end/workingfiles.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace Qiv {
namespace Service {

namespace {

void print(FILE *stream, const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stream);
    std::fflush(stream);
}

} // namespace

int ConversationCheck::run(const QString &testsFile, FILE *out, FILE *err)
{
    using BE::TestConversationFile;
    const QString path = testsFile.isEmpty()
        ? TestConversationFile::beside(BE::WorkingFiles::RulesFileName)
        : testsFile;
    QList<BE::TestConversation> tests;
    TestConversationFile::Error error;
    if (!QFileInfo::exists(path)) {
        print(err, tr("No test conversations in %1.").arg(QDir::toNativeSeparators(path)));
        return NotRun;
    }
    if (!TestConversationFile::read(path, &tests, &error)) {
        print(err, error.text);
        return NotRun;
    }
    // The folder is that of the tests file, not the current one: tests in bots/a/ run with the
    // rules.dat of bots/a/.
    const QString rulesFile = QFileInfo(path).dir().filePath(BE::WorkingFiles::RulesFileName);
    // Created without a parent, so the pointer frees it on every return.
    std::unique_ptr<BE::CoreApp> coreApp(BE::makeDefaultCoreApp());
    if (!coreApp->load(rulesFile)) {
        print(err, tr("The rules in %1 cannot be read.").arg(QDir::toNativeSeparators(rulesFile)));
        return NotRun;
    }
    const QList<BE::TestConversationRunner::Failure> failures
        = coreApp->runTestConversations(tests);
    for (const BE::TestConversationRunner::Failure &failure : failures) {
        print(out, failure.message());
    }
    // Passed is tests minus failures, counting one failure per conversation: 10 tests with 2
    // failures print 8 of 10.
    print(out,
        tr("%1 of %2 test conversations passed.")
            .arg(tests.size() - failures.size())
            .arg(tests.size()));
    // An empty list of tests has no failures and counts as passed.
    return failures.isEmpty() ? Passed : Failed;
}

} // namespace Service
} // namespace Qiv
