#include "back-end/conversation.h"

#include <QRegExp>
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

// -1 unless both are ASCII digits: the pattern's \d takes any decimal digit, the
// toolkit's date parser only these.
int twoDigits(const QString &text, int pos)
{
    const ushort high = text.at(pos).unicode();
    const ushort low = text.at(pos + 1).unicode();
    if (high < '0' || high > '9' || low < '0' || low > '9')
        return -1;
    return (high - '0') * 10 + (low - '0');
}

// Reads "dd-MM-yy hh:mm:ss" as the toolkit's parser does (two-digit years are in the
// 1900s), without its cost. An impossible date or time, and a local time that a
// daylight-saving change skips, give a null date-time.
QDateTime parseDateTime(const QString &text)
{
    const int fields[] = {twoDigits(text, 0), twoDigits(text, 3), twoDigits(text, 6),
        twoDigits(text, 9), twoDigits(text, 12), twoDigits(text, 15)};
    for (int field : fields) {
        if (field < 0)
            return QDateTime();
    }
    const QDate date(1900 + fields[2], fields[1], fields[0]);
    const QTime time(fields[3], fields[4], fields[5]);
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    const QDateTime dateTime(date, time);
    return dateTime.isValid() ? dateTime : QDateTime();
}

const int StampLength = 17;
const QLatin1String Arrow(" -> ");
const QLatin1String Colon(": ");
const QLatin1String FlagArrow("--> ");

bool hasStampPrefix(const QString &line)
{
    static const char shape[] = "00-00-00 00:00:00 ";
    if (line.size() < StampLength + 1)
        return false;
    for (int i = 0; i <= StampLength; ++i) {
        const QChar c = line.at(i);
        if (shape[i] == '0' ? !c.isDigit() : c != QLatin1Char(shape[i]))
            return false;
    }
    return true;
}

QString textOrNull(const QString &line, int from, int to)
{
    return to > from ? line.mid(from, to - from) : QString();
}

// When " -> ", then ": ", then "--> " each occur only once where the pattern could use
// them, the line has a single way to match and any matcher gives the same groups; such
// lines, nearly all of a real log, are split here without the regular expression.
// Anything else is left to it (false), so the greedy reading stays the one that counts.
bool splitUnambiguousLine(const QString &line, Conversation::Entry &entry)
{
    if (!hasStampPrefix(line))
        return false;
    const int arrow = line.indexOf(Arrow, StampLength + 1);
    if (arrow < 0 || line.indexOf(Arrow, arrow + 1) >= 0)
        return false;
    const int colon = line.indexOf(Colon, arrow + Arrow.size());
    if (colon < 0 || line.indexOf(Colon, colon + 1) >= 0)
        return false;
    const int flagArrow = line.indexOf(FlagArrow, colon + Colon.size() + 2);
    if (flagArrow < 0 || line.indexOf(FlagArrow, flagArrow + 1) >= 0)
        return false;
    const QChar flag = line.at(flagArrow - 1);
    if (line.at(flagArrow - 2) != QLatin1Char(' ')
        || (flag != QLatin1Char('+') && flag != QLatin1Char('!')))
        return false;

    entry.dateTime = parseDateTime(line.left(StampLength));
    entry.from = textOrNull(line, StampLength + 1, arrow);
    entry.to = textOrNull(line, arrow + Arrow.size(), colon);
    entry.msg = textOrNull(line, colon + Colon.size(), flagArrow - 2);
    entry.match = flag == QLatin1Char('+');
    entry.response = textOrNull(line, flagArrow + FlagArrow.size(), line.size());
    return true;
}

Conversation::Entry parseLine(const QString &line, QRegExp &rx)
{
    Conversation::Entry entry;
    if (splitUnambiguousLine(line, entry) || !rx.exactMatch(line))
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

QString Conversation::logDateTimeFormat()
{
    return DateTimeFormat;
}

} // namespace BE
} // namespace Qiv
