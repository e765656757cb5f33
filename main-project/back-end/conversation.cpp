#include "back-end/conversation.h"

#include <algorithm>

namespace Qiv {
namespace BE {

namespace {

const QString DateTimeFormat = QStringLiteral("dd-MM-yy hh:mm:ss");
const QString LineFormat = QStringLiteral("%1 %2 -> %3: %4 %5--> %6");
const QString MatchFlag = QStringLiteral("+");
const QString NoMatchFlag = QStringLiteral("!");
// Lines of earlier versions carry only the other two flags.
const QString KnowledgeSetFlag = QStringLiteral("~");
const QString BlockedFlag = QStringLiteral("#");
// A rule's answer names the rule after its flag, as "+[17]"; lines of earlier versions
// never do.
const QString RuleFlagFormat = QStringLiteral("+[%1]");
const int MaxRuleIdDigits = 9;

// A line whose fields hold anything the reader would mistake, or a terminal would act
// on, starts (after its stamp) with this marker, and its fields are escaped: each
// backslash doubled, a control character written as \n, \r, \t or \xHH, and the
// characters that would complete a separator (the ">" of "->" and "-->", the space of
// ": ") preceded by a backslash. Lines without it are read as they are, as every line
// of earlier logs.
const QLatin1String EscapedMarker("\\ ");
const QLatin1Char Escape('\\');

bool isControl(QChar c)
{
    const ushort u = c.unicode();
    return u < 0x20 || (u >= 0x7f && u <= 0x9f);
}

bool needsEscape(QChar c, QChar previous)
{
    return c == Escape || isControl(c) || (c == QLatin1Char('>') && previous == QLatin1Char('-'))
        || (c == QLatin1Char(' ') && previous == QLatin1Char(':'));
}

/// `value` escaped for a marked line; `escaped` is set when anything had to be.
QString escapeLogField(const QString &value, bool &escaped)
{
    // Most fields need nothing, and are then shared rather than copied.
    const auto start = std::adjacent_find(value.cbegin(), value.cend(),
        [](QChar previous, QChar c) { return needsEscape(c, previous); });
    if (start == value.cend() && (value.isEmpty() || !needsEscape(value.front(), QChar())))
        return value;
    QString result;
    result.reserve(value.size() + 8);
    QChar previous;
    for (const QChar c : value) {
        if (c == QLatin1Char('\n')) {
            result += QLatin1String("\\n");
        } else if (c == QLatin1Char('\r')) {
            result += QLatin1String("\\r");
        } else if (c == QLatin1Char('\t')) {
            result += QLatin1String("\\t");
        } else if (isControl(c)) {
            result += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        } else if (needsEscape(c, previous)) {
            result += Escape;
            result += c;
        } else {
            result += c;
        }
        previous = c;
    }
    escaped = true;
    return result;
}

int hexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

/// The text of a field of a marked line. An escape it does not know stands for the
/// character after the backslash.
QString unescapeLogField(const QString &field)
{
    if (!field.contains(Escape))
        return field;
    QString result;
    result.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        const QChar c = field.at(i);
        if (c != Escape || i + 1 == field.size()) {
            result += c;
            continue;
        }
        const QChar next = field.at(++i);
        if (next == QLatin1Char('n')) {
            result += QLatin1Char('\n');
        } else if (next == QLatin1Char('r')) {
            result += QLatin1Char('\r');
        } else if (next == QLatin1Char('t')) {
            result += QLatin1Char('\t');
        } else if (next == QLatin1Char('x') && i + 2 < field.size()
            && hexDigit(field.at(i + 1)) >= 0 && hexDigit(field.at(i + 2)) >= 0) {
            result += QChar(hexDigit(field.at(i + 1)) * 16 + hexDigit(field.at(i + 2)));
            i += 2;
        } else {
            result += next;
        }
    }
    return result;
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
// Where `from` starts: after the date, the time and one space.
const int FromStart = StampLength + 1;
const QLatin1String Arrow(" -> ");
const QLatin1String Colon(": ");
const QLatin1String FlagArrow("--> ");

bool hasStampPrefix(const QString &line)
{
    static const char shape[] = "00-00-00 00:00:00 ";
    if (line.size() < FromStart)
        return false;
    for (int i = 0; i < FromStart; ++i) {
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

bool isFlag(QChar c)
{
    return c == QLatin1Char('+') || c == QLatin1Char('!') || c == QLatin1Char('~')
        || c == QLatin1Char('#');
}

/// A flag token: " +--> ", " !--> ", " ~--> ", " #--> ", or " +[17]--> " for a rule's
/// answer that names the rule.
struct FlagToken
{
    /// Where its space is, or -1 when there is none.
    int start = -1;
    QChar flag;
    quint32 ruleId = 0;
    /// Where the response starts, after the arrow.
    int end = 0;
};

/// The rule id of a token whose "]" stands just before `arrow`, and where its space is;
/// -1 when the text before the arrow is not " +[digits]".
int ruleIdTokenStart(const QString &line, int arrow, quint32 &ruleId)
{
    int digits = arrow - 1;
    quint32 id = 0;
    quint32 scale = 1;
    while (digits > 0 && arrow - 1 - digits < MaxRuleIdDigits) {
        const ushort c = line.at(digits - 1).unicode();
        if (c < '0' || c > '9')
            break;
        id += (c - '0') * scale;
        scale *= 10;
        --digits;
    }
    const int start = digits - 3;
    if (digits == arrow - 1 || start < 0 || line.at(digits - 1) != QLatin1Char('[')
        || line.at(digits - 2) != QLatin1Char('+') || line.at(start) != QLatin1Char(' '))
        return -1;
    ruleId = id;
    return start;
}

/// The last flag token whose arrow is at or before `from`.
FlagToken lastFlagToken(const QString &line, int from)
{
    FlagToken token;
    for (int arrow = line.lastIndexOf(FlagArrow, from); arrow >= 2;
         arrow = line.lastIndexOf(FlagArrow, arrow - 1)) {
        const QChar flag = line.at(arrow - 1);
        token.end = arrow + FlagArrow.size();
        if (line.at(arrow - 2) == QLatin1Char(' ') && isFlag(flag)) {
            token.start = arrow - 2;
            token.flag = flag;
            return token;
        }
        if (flag == QLatin1Char(']')) {
            token.start = ruleIdTokenStart(line, arrow, token.ruleId);
            token.flag = QLatin1Char('+');
            if (token.start >= 0)
                return token;
        }
    }
    return FlagToken();
}

QString flagOf(const Conversation::Entry &entry)
{
    if (entry.blocked)
        return BlockedFlag;
    if (entry.byKnowledgeSet)
        return KnowledgeSetFlag;
    if (entry.match && entry.ruleId != 0 && entry.ruleId <= Conversation::MaxLoggedRuleId)
        return RuleFlagFormat.arg(entry.ruleId);
    return entry.match ? MatchFlag : NoMatchFlag;
}

/// Reads a line as the pattern "(\d\d-\d\d-\d\d \d\d:\d\d:\d\d) (.*) -> (.*): (.*)
/// ([!+~#]|\+\[[0-9]{1,9}\])--> (.*)" matched whole, each greedy group taking as much
/// as it can while the rest still matches. Taking as much as possible, from the left,
/// means: the message ends at the last flag token, the correspondent ("to") at the last
/// ": " before it, and the sender ("from") at the last " -> " before that; if any of them
/// is missing, no shorter choice can match either. False when the line is not an entry.
bool parseLine(const QString &line, Conversation::Entry &entry)
{
    if (!hasStampPrefix(line))
        return false;
    const bool escaped = line.midRef(FromStart, EscapedMarker.size()) == EscapedMarker;
    const int fromStart = escaped ? FromStart + EscapedMarker.size() : FromStart;
    // Each search starts where the next field could at the latest begin; a start
    // before the sender's could not match, and a negative one would count from the end.
    const FlagToken token = lastFlagToken(line, line.size() - FlagArrow.size());
    const int flag = token.start;
    const int lastColon = flag - Colon.size();
    const int colon
        = lastColon >= fromStart + Arrow.size() ? line.lastIndexOf(Colon, lastColon) : -1;
    const int lastArrow = colon - Arrow.size();
    const int arrow = lastArrow >= fromStart ? line.lastIndexOf(Arrow, lastArrow) : -1;
    if (arrow < fromStart)
        return false;

    const auto field = [&](int from, int to) {
        const QString text = textOrNull(line, from, to);
        return escaped ? unescapeLogField(text) : text;
    };
    entry.dateTime = parseDateTime(line.left(StampLength));
    entry.from = field(fromStart, arrow);
    entry.to = field(arrow + Arrow.size(), colon);
    entry.msg = field(colon + Colon.size(), flag);
    entry.blocked = token.flag == QLatin1Char('#');
    entry.byKnowledgeSet = token.flag == QLatin1Char('~');
    entry.match = entry.byKnowledgeSet || token.flag == QLatin1Char('+');
    entry.ruleId = token.ruleId;
    entry.response = field(token.end, line.size());
    return true;
}

/// A crash can leave NUL bytes where a line was being written; they are never part of
/// an entry, so they end a line as a line feed does and the next entry still reads.
bool isLineEnd(QChar c)
{
    return c == QLatin1Char('\n') || c.isNull();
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
    if (!parseLine(line, *this))
        *this = Entry();
}

bool Conversation::Entry::isNull() const
{
    return dateTime.isNull() && from.isNull() && to.isNull() && msg.isNull() && response.isNull()
        && !match && !byKnowledgeSet && !blocked && ruleId == 0;
}

QString Conversation::Entry::toString() const
{
    // Chained arg() would substitute markers found inside earlier values ("50%5 off"),
    // so all six values are placed in one pass.
    bool escaped = false;
    const QString fields[] = {escapeLogField(from, escaped), escapeLogField(to, escaped),
        escapeLogField(msg, escaped), escapeLogField(response, escaped)};
    return LineFormat.arg(dateTime.toString(DateTimeFormat),
        escaped ? EscapedMarker + fields[0] : fields[0], fields[1], fields[2],
        flagOf(*this), fields[3]);
}

Conversation::Conversation() = default;

Conversation::Conversation(const QString &text)
{
    int start = 0;
    for (int i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isLineEnd(text.at(i)))
            continue;
        if (i > start) {
            const Entry entry(text.mid(start, i - start));
            if (!entry.isNull())
                m_entries.append(entry);
        }
        start = i + 1;
    }
}

Conversation Conversation::fromLog(const QByteArray &bytes)
{
    // By size: the conversion from a QByteArray alone would stop at the first NUL.
    return Conversation(QString::fromUtf8(bytes.constData(), bytes.size()));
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
