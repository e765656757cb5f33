#include "nlp-engine/aimlparser/aimldates.h"

#include <QDateTime>

#include <ctime>
#include <optional>

namespace Qiv {
namespace Aiml {

namespace AimlDates {

namespace {

constexpr int SecondsPerMinute = 60;
constexpr int SecondsPerHour = 60 * SecondsPerMinute;

/// `text` read in `format`, as a wall-clock time; nothing when it is not a date in that
/// format, from its first character to its last.
std::optional<QDateTime> readDate(const QString &format, const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > MaxDateLength)
        return std::nullopt;
    if (format.isEmpty()) {
        QDateTime date = QDateTime::fromString(trimmed, Qt::ISODate);
        if (!date.isValid())
            return std::nullopt;
        date.setTimeSpec(Qt::UTC);
        return date;
    }
    // A format without a day, or without a year, reads as the first day of 1900.
    std::tm parts {};
    parts.tm_mday = 1;
    const QByteArray pattern = format.left(MaxFormatLength).toLocal8Bit();
    const QByteArray bytes = trimmed.toLocal8Bit();
    const char *end = strptime(bytes.constData(), pattern.constData(), &parts);
    if (!end || *end != '\0')
        return std::nullopt;
    const QDate date(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
    const QTime time(parts.tm_hour, parts.tm_min, parts.tm_sec);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // Both ends in the same zone, without its changes of time: an interval between
    // wall-clock times.
    return QDateTime(date, time, Qt::UTC);
}

/// The whole units of `style` from `from` to `to`, which does not come first; -1 for a
/// style that is none of them.
qint64 unitsBetween(const QString &style, const QDateTime &from, const QDateTime &to)
{
    if (style == QLatin1String("years")) {
        int years = to.date().year() - from.date().year();
        if (from.addYears(years) > to)
            --years;
        return years;
    }
    if (style == QLatin1String("months")) {
        int months = (to.date().year() - from.date().year()) * 12 + to.date().month()
            - from.date().month();
        if (from.addMonths(months) > to)
            --months;
        return months;
    }
    if (style == QLatin1String("days")) {
        qint64 days = from.date().daysTo(to.date());
        if (from.addDays(days) > to)
            --days;
        return days;
    }
    const qint64 seconds = from.secsTo(to);
    if (style == QLatin1String("hours"))
        return seconds / SecondsPerHour;
    if (style == QLatin1String("minutes"))
        return seconds / SecondsPerMinute;
    if (style == QLatin1String("seconds"))
        return seconds;
    return -1;
}

} // namespace

QString now(const QString &format)
{
    constexpr std::size_t MaxLength = 512;
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char buffer[MaxLength];
    const QByteArray pattern = format.left(MaxFormatLength).toLocal8Bit();
    const std::size_t length = std::strftime(buffer, sizeof buffer, pattern.constData(), &local);
    return QString::fromLocal8Bit(buffer, int(length));
}

QString interval(
    const QString &format, const QString &style, const QString &from, const QString &to)
{
    const std::optional<QDateTime> start = readDate(format, from);
    const std::optional<QDateTime> end = readDate(format, to);
    if (!start || !end)
        return Unknown;
    const QString unit = style.trimmed().toLower();
    const bool backwards = *end < *start;
    const qint64 units
        = backwards ? unitsBetween(unit, *end, *start) : unitsBetween(unit, *start, *end);
    if (units < 0)
        return Unknown;
    return QString::number(backwards ? -units : units);
}

} // namespace AimlDates

} // namespace Aiml
} // namespace Qiv
