/*
 * Converts test conversations to and from a line-based text file. read() checks the file and
 * passes its bytes to parse(), which goes line by line, each step being added to the conversation
 * begun last; write() passes the text from serialise() to SavedFile::write(). escaped() and
 * unescape() keep each value on one line, which the format depends on. Failures are reported
 * through an Error that read(), write() and parse() reset at their start.
 */
#include "back-end/testconversationfile.h"

#include "back-end/savedfile.h"
#include "back-end/workingfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Qiv {
namespace BE {

namespace {

// The three marks are each two characters long, which parse() relies on when it cuts the value off
// with mid(2).
const QString NameKeyword = QStringLiteral("test ");
const QString InputMark = QStringLiteral("> ");
const QString AnswerMark = QStringLiteral("< ");
const QString RuleMark = QStringLiteral("= ");

// Each line starts with #, so parse() skips the header when the file is read back. It is converted
// as Latin-1 in serialise().
const char *const Header
    = "# The chatbot's test conversations, run after every teaching and by chatbot --check.\n"
      "# \"test NAME\" starts a conversation; then \"> \" is what a person writes, \"< \" the\n"
      "# answer expected and \"= \" the main input of the rule expected to answer (for a\n"
      "# rule with random replies; \"(evasive replies)\" for any evasive reply).\n"
      "# \"\\n\" is a line break, \"\\\\\" a backslash. Lines starting with # are comments.\n";

TestConversationFile::Error badLine(int line, const QString &text)
{
    TestConversationFile::Error error;
    error.kind = TestConversationFile::Error::BadLine;
    error.line = line;
    error.text = text;
    return error;
}

} // namespace

QString TestConversationFile::beside(const QString &rulesFile)
{
    return WorkingFiles::besideRules(rulesFile, WorkingFiles::TestConversationsName);
}

bool TestConversationFile::read(
    const QString &path, QList<TestConversation> *conversations, Error *error)
{
    conversations->clear();
    *error = Error();
    QFile file(path);
    // No file means no tests yet, which is a success with an empty list.
    if (!file.exists()) {
        return true;
    }
    const QFileInfo info(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        error->kind = Error::Unreadable;
        error->text = tr("%1 cannot be read.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (file.size() > MaxFileSize) {
        error->kind = Error::TooLarge;
        error->text = tr("%1 is larger than %2 MB.")
                          .arg(QDir::toNativeSeparators(path))
                          .arg(MaxFileSize / (1024 * 1024));
        return false;
    }
    // The read is bounded as well, so a file that grows after the check of its size cannot fill
    // memory.
    return parse(file.read(MaxFileSize + 1), conversations, error);
}

bool TestConversationFile::write(
    const QString &path, const QList<TestConversation> &conversations, Error *error)
{
    *error = Error();
    QString reason;
    if (SavedFile::write(path, serialise(conversations), &reason))
        return true;
    error->kind = Error::Unwritable;
    // Both values go into one arg() call, so that a "%2" within the path is not taken for the
    // place of the reason.
    error->text = tr("%1 cannot be written: %2").arg(QDir::toNativeSeparators(path), reason);
    return false;
}

// Stops at the first bad line and returns false; the conversations and steps read before it are
// then still in the list.
bool TestConversationFile::parse(
    const QByteArray &text, QList<TestConversation> *conversations, Error *error)
{
    conversations->clear();
    *error = Error();
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    for (int number = 1; number <= lines.size(); ++number) {
        QString line = lines.at(number - 1);
        // Splitting at the line feed leaves the carriage return of a Windows line ending, which
        // would otherwise become part of the value.
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        if (line.startsWith(NameKeyword)) {
            // Checked before appending, so exactly MaxConversations are accepted and the next
            // "test" line is the one reported.
            if (conversations->size() >= MaxConversations) {
                *error = badLine(number,
                    tr("Line %1: more than %2 test conversations.")
                        .arg(number)
                        .arg(MaxConversations));
                return false;
            }
            conversations->append({line.mid(NameKeyword.size()).trimmed(), {}});
            continue;
        }
        QString value;
        const bool known = line.startsWith(InputMark) || line.startsWith(AnswerMark)
            || line.startsWith(RuleMark);
        // An unknown mark and a bad escape give the same error. The value is unescaped here once
        // for all three marks.
        if (!known || !unescape(line.mid(2), &value)) {
            *error = badLine(number, tr("Line %1 is not understood: %2").arg(number).arg(line));
            return false;
        }
        // Without this check last() below would be called on an empty list.
        if (conversations->isEmpty()) {
            *error
                = badLine(number, tr("Line %1 comes before the first \"test\" line.").arg(number));
            return false;
        }
        QList<TestConversation::Step> &steps = conversations->last().steps;
        if (line.startsWith(InputMark)) {
            if (steps.size() >= MaxSteps) {
                *error = badLine(number,
                    tr("Line %1: more than %2 inputs in one test.").arg(number).arg(MaxSteps));
                return false;
            }
            steps.append({value, {}, {}});
            continue;
        }
        // An input takes one expectation, an answer or a rule: after "> Hi" and "< Hello", a line
        // "= Hi" is refused because expectedAnswer is already filled.
        if (steps.isEmpty() || !steps.last().expectedAnswer.isEmpty()
            || !steps.last().expectedRule.isEmpty()) {
            *error = badLine(
                number, tr("Line %1 expects something without an input before it.").arg(number));
            return false;
        }
        (line.startsWith(AnswerMark) ? steps.last().expectedAnswer : steps.last().expectedRule)
            = value;
    }
    return true;
}

QByteArray TestConversationFile::serialise(const QList<TestConversation> &conversations)
{
    QString text = QString::fromLatin1(Header);
    for (const TestConversation &conversation : conversations) {
        text += QLatin1Char('\n') + NameKeyword + conversation.name + QLatin1Char('\n');
        for (const TestConversation::Step &step : conversation.steps) {
            text += InputMark + escaped(step.input) + QLatin1Char('\n');
            // The rule wins if a step has both, since parse() would refuse a second expectation. A
            // step with neither is written as its input alone and reads back the same way.
            if (!step.expectedRule.isEmpty()) {
                text += RuleMark + escaped(step.expectedRule) + QLatin1Char('\n');
            } else if (!step.expectedAnswer.isEmpty()) {
                text += AnswerMark + escaped(step.expectedAnswer) + QLatin1Char('\n');
            }
        }
    }
    return text.toUtf8();
}

QString TestConversationFile::escaped(const QString &value)
{
    QString text = value;
    // Backslashes must be doubled before line feeds are replaced; the other way round, the
    // backslash of each new "\n" would be doubled too and read back as a backslash and an n.
    // Carriage returns are dropped, so "a", CR, LF, "b" becomes "a\nb" on one line.
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\r'), QString());
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return text;
}

bool TestConversationFile::unescape(const QString &value, QString *text)
{
    text->clear();
    for (int i = 0; i < value.size(); ++i) {
        if (value.at(i) != QLatin1Char('\\')) {
            text->append(value.at(i));
            continue;
        }
        // A backslash at the very end gives a null character here, which matches neither escape,
        // so the value is refused.
        const QChar next = i + 1 < value.size() ? value.at(i + 1) : QChar();
        if (next == QLatin1Char('n')) {
            text->append(QLatin1Char('\n'));
        } else if (next == QLatin1Char('\\')) {
            text->append(QLatin1Char('\\'));
        } else {
            return false;
        }
        // Steps over the second character of the pair, so that in "\\n" the first two characters
        // give one backslash and the n stays a plain letter.
        ++i;
    }
    return true;
}

} // namespace BE
} // namespace Qiv
