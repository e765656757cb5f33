// Feeds arbitrary bytes to both readers of the conversation log, NULs and invalid UTF-8
// included: the whole-text reader and the history's scanner must find the same entries,
// and each line must read as the log's greedy pattern reads it (an escaped line once
// its marker is left out).

#include "fuzzharness.h"
#include "back-end/conversation.h"
#include "back-end/conversationlogscanner.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

using Qiv::BE::Conversation;
using Qiv::BE::ConversationLogScanner;

namespace {

constexpr size_t MaxInputSize = 16 * 1024;
// The pattern's three greedy groups backtrack in cubic time on a line that does not
// match; only short lines are held against it.
constexpr int MaxCheckedLineLength = 200;
constexpr int MaxCheckedLines = 16;
const QString LogFile = QStringLiteral("chat_conversations.log");
// Where the marker of an escaped line stands: after the stamp and its space.
constexpr int EscapedFrom = 18;

QString textOrNull(const QString &text)
{
    return text.isEmpty() ? QString() : text;
}

/// The line as the log's pattern reads it, each group as long as it can be.
Conversation::Entry readByPattern(const QString &line)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(
            QStringLiteral("(\\d\\d-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d) (.*) -> (.*): (.*) "
                           "([!+~#]|\\+\\[([0-9]{1,9})\\])--> (.*)")),
        QRegularExpression::UseUnicodePropertiesOption
            | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = pattern.match(line);
    Conversation::Entry entry;
    if (!match.hasMatch())
        return entry;
    // The date parser is not at stake: the stamp is read as in a plain line.
    entry.dateTime
        = Conversation::Entry(match.captured(1) + QStringLiteral(" a -> b: c +--> d")).dateTime;
    entry.from = textOrNull(match.captured(2));
    entry.to = textOrNull(match.captured(3));
    entry.msg = textOrNull(match.captured(4));
    entry.match = match.captured(5) == QLatin1String("~") || match.captured(5).startsWith('+');
    entry.byKnowledgeSet = match.captured(5) == QLatin1String("~");
    entry.blocked = match.captured(5) == QLatin1String("#");
    entry.ruleId = match.captured(6).toUInt();
    entry.response = textOrNull(match.captured(7));
    return entry;
}

bool sameEntry(const Conversation::Entry &a, const Conversation::Entry &b)
{
    return a.dateTime == b.dateTime && a.from == b.from && a.to == b.to && a.msg == b.msg
        && a.response == b.response && a.match == b.match && a.byKnowledgeSet == b.byKnowledgeSet
        && a.blocked == b.blocked && a.ruleId == b.ruleId && a.isNull() == b.isNull();
}

bool sameFieldsPresent(const Conversation::Entry &a, const Conversation::Entry &b)
{
    return a.dateTime == b.dateTime && a.from.isNull() == b.from.isNull()
        && a.to.isNull() == b.to.isNull() && a.msg.isNull() == b.msg.isNull()
        && a.response.isNull() == b.response.isNull() && a.match == b.match && a.ruleId == b.ruleId
        && a.isNull() == b.isNull();
}

/// A line marked as escaped ("\\ " after the stamp) splits where the pattern splits
/// it without the marker, each field then unescaped; what it reads writes back to a
/// line that reads the same.
void checkEscapedLine(const QString &line)
{
    const Conversation::Entry entry(line);
    if (!sameFieldsPresent(
            entry, readByPattern(line.left(EscapedFrom) + line.mid(EscapedFrom + 2))))
        std::abort();
    if (!entry.isNull() && entry.dateTime.isValid()
        && !sameEntry(Conversation::Entry(entry.toString()), entry))
        std::abort();
}

void checkLinesAgainstThePattern(const QString &text)
{
    int checked = 0;
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("[\\n\\x{0}]")))) {
        if (line.size() > MaxCheckedLineLength || checked++ >= MaxCheckedLines)
            continue;
        if (line.midRef(EscapedFrom, 2) == QLatin1String("\\ "))
            checkEscapedLine(line);
        else if (!sameEntry(Conversation::Entry(line), readByPattern(line)))
            std::abort();
    }
}

QStringList describe(const QList<Conversation::Entry> &entries)
{
    QStringList lines;
    for (const Conversation::Entry &entry : entries)
        lines << entry.toString();
    lines.sort();
    return lines;
}

QList<Conversation::Entry> scan(const QString &fileName)
{
    QList<Conversation::Entry> entries;
    ConversationLogScanner scanner;
    QObject::connect(&scanner, &ConversationLogScanner::conversationsFound,
        [&entries, &fileName](const Qiv::BE::LoggedConversations &part) {
            for (const Qiv::BE::LoggedConversation &conversation : part)
                entries += ConversationLogScanner::readEntries(fileName, conversation.lines);
        });
    QEventLoop loop;
    QObject::connect(&scanner, &ConversationLogScanner::finished, &loop, &QEventLoop::quit);
    scanner.start(fileName);
    if (!scanner.isFinished())
        loop.exec();
    QCoreApplication::processEvents(); // parts reported before the end
    return entries;
}

void checkBothReaders(const QByteArray &bytes)
{
    const Conversation whole = Conversation::fromLog(bytes);
    checkLinesAgainstThePattern(QString::fromUtf8(bytes.constData(), bytes.size()));

    QFile log(LogFile);
    if (!log.open(QIODevice::WriteOnly) || log.write(bytes) != bytes.size())
        std::abort();
    log.close();
    if (describe(scan(LogFile)) != describe(whole.entries()))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    keepArtifactsWhereStarted(argc, argv);
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return checkInWorkingDirectory(data, size, MaxInputSize, checkBothReaders);
}
