#include "conversation.h"

#include <QRegExp>
#include <QStringList>
#include <QVector>

namespace Qiv {
namespace BE {

namespace {

const QString DateTimeFormat = QStringLiteral("dd-MM-yy hh:mm:ss");
const QString LineFormat = QStringLiteral("%1 %2 -> %3: %4 %5--> %6");
const QString LinePattern = QStringLiteral(
    "(\\d\\d-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d) (.*) -> (.*): (.*) ([!+])--> (.*)");
const QString MatchFlag = QStringLiteral("+");
const QString NoMatchFlag = QStringLiteral("!");

QString escapeLogField(QString value)
{
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\t'), QLatin1Char(' '));
    value.replace(QLatin1String("+-->"), QLatin1String("+ -->"));
    value.replace(QLatin1String("!-->"), QLatin1String("! -->"));
    return value;
}

// A group that took no characters reads back as a null string, so an entry written
// with a null response compares equal after a round trip.
QString capturedText(const QRegExp &rx, int group)
{
    const QString text = rx.cap(group);
    return text.isEmpty() ? QString() : text;
}

int twoDigits(const QString &text, int pos)
{
    return text.at(pos).digitValue() * 10 + text.at(pos + 1).digitValue();
}

// Reads "dd-MM-yy hh:mm:ss" as the toolkit's parser does (two-digit years are in the
// 1900s), without its cost: the pattern has already checked that every field is two
// digits. An impossible date or time gives a null date-time.
QDateTime parseDateTime(const QString &text)
{
    const QDate date(1900 + twoDigits(text, 6), twoDigits(text, 3), twoDigits(text, 0));
    const QTime time(twoDigits(text, 9), twoDigits(text, 12), twoDigits(text, 15));
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time);
}

Conversation::Entry parseLine(const QString &line, QRegExp &rx)
{
    Conversation::Entry entry;
    if (!rx.exactMatch(line))
        return entry;
    entry.dateTime = parseDateTime(rx.cap(1));
    entry.from = capturedText(rx, 2);
    entry.to = capturedText(rx, 3);
    entry.msg = capturedText(rx, 4);
    entry.match = rx.cap(5) == MatchFlag;
    entry.response = capturedText(rx, 6);
    return entry;
}

QRegExp makeLineRegExp()
{
    return QRegExp(LinePattern, Qt::CaseSensitive, QRegExp::RegExp);
}

} // namespace

Conversation::Entry::Entry() : match(false)
{ }

Conversation::Entry::Entry(const QDateTime &dateTime, const QString &from, const QString &to,
    const QString &msg, const QString &response, bool match)
    : dateTime(dateTime), from(from), to(to), msg(msg), response(response), match(match)
{ }

Conversation::Entry::Entry(const QString &line) : match(false)
{
    QRegExp rx = makeLineRegExp();
    *this = parseLine(line, rx);
}

bool Conversation::Entry::isNull() const
{
    return dateTime.isNull() && from.isNull() && to.isNull() && msg.isNull() && response.isNull()
        && !match;
}

QString Conversation::Entry::toString() const
{
    // Chained arg() would substitute markers found inside earlier values ("50%5 off"),
    // so all six values are placed in one pass.
    return LineFormat.arg(dateTime.toString(DateTimeFormat), escapeLogField(from),
        escapeLogField(to), escapeLogField(msg), match ? MatchFlag : NoMatchFlag,
        escapeLogField(response));
}

Conversation::Conversation() = default;

Conversation::Conversation(const QString &text)
{
    QRegExp rx = makeLineRegExp();
    const QVector<QStringRef> lines = text.splitRef(QLatin1Char('\n'), Qt::SkipEmptyParts);
    m_entries.reserve(lines.size());
    for (const QStringRef &line : lines) {
        const Entry entry = parseLine(line.toString(), rx);
        if (!entry.isNull())
            m_entries.append(entry);
    }
}

QString Conversation::toString() const
{
    QString text;
    for (const Entry &entry : m_entries) {
        text += entry.toString();
        text += QLatin1Char('\n');
    }
    return text;
}

} // namespace BE
} // namespace Qiv
