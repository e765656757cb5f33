#ifndef QIV_SERVICE_CONVERSATIONCHECK_H
#define QIV_SERVICE_CONVERSATIONCHECK_H

#include <QCoreApplication>
#include <QString>

#include <cstdio>

namespace Qiv {
namespace Service {

/// `chatbot --check [FILE]`: the bot's test conversations run on the terminal with the
/// rules beside them, so a script can tell whether the rules still answer as they did.
class ConversationCheck
{
    Q_DECLARE_TR_FUNCTIONS(Qiv::Service::ConversationCheck)

public:
    /// Every test passed.
    static const int Passed = 0;
    /// A test failed.
    static const int Failed = 1;
    /// The tests or the rules could not be read.
    static const int NotRun = 2;

    /// Runs the tests of `testsFile` (empty: those of the working folder) with the
    /// `rules.dat` of its folder, printing each failure and a summary on `out` and what
    /// kept them from running on `err`.
    static int run(const QString &testsFile, FILE *out, FILE *err);
};

} // namespace Service
} // namespace Qiv

#endif // QIV_SERVICE_CONVERSATIONCHECK_H
