#ifndef QIV_BE_TESTCONVERSATIONFILE_H
#define QIV_BE_TESTCONVERSATIONFILE_H

#include "back-end/testconversation.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>

namespace Qiv {
namespace BE {

/// The bot's test conversations as a text file a person can read, edit and compare:
///
///     # A comment
///     test Greetings
///     > Hello
///     < Hi! How are you?
///     > Tell me a joke
///     = Jokes
///
/// "test" names a conversation, ">" gives an input, "<" the answer expected and "=" the
/// rule expected to answer. A backslash starts "\n" (a line break) or "\\".
class TestConversationFile
{
    Q_DECLARE_TR_FUNCTIONS(Qiv::BE::TestConversationFile)

public:
    /// Why a file was not read or written.
    struct Error
    {
        enum Kind { NoError, Unreadable, TooLarge, BadLine, Unwritable };
        Kind kind = NoError;
        /// For BadLine: the line, counted from 1.
        int line = 0;
        QString text;
    };

    /// Bounds a file is read within.
    static const qint64 MaxFileSize = 4 * 1024 * 1024;
    static const int MaxConversations = 10000;
    static const int MaxSteps = 1000;

    /// The file beside the rules file `rulesFile` (the working folder's when empty).
    static QString beside(const QString &rulesFile);

    /// Reads `path`; a missing file holds no conversation.
    static bool read(const QString &path, QList<TestConversation> *conversations, Error *error);
    /// Writes `conversations` to `path` at once, leaving the earlier file as it was when
    /// that fails.
    static bool write(
        const QString &path, const QList<TestConversation> &conversations, Error *error);

    static bool parse(const QByteArray &text, QList<TestConversation> *conversations, Error *error);
    static QByteArray serialise(const QList<TestConversation> &conversations);

private:
    static QString escaped(const QString &value);
    static bool unescape(const QString &value, QString *text);
};

} // namespace BE
} // namespace Qiv

#endif // QIV_BE_TESTCONVERSATIONFILE_H
