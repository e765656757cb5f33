#ifndef QIV_BE_LOGDATES_H
#define QIV_BE_LOGDATES_H

#include <QDateTime>

namespace Qiv {
namespace BE {

/// The dates of the conversation log as figures use them, read for many lines at a time:
/// the log writes two-digit years, which its reader takes as in the 1900s; no chatbot
/// answered then, so such a year is this century's.
namespace LogDates {

inline QDate dayOf(const QDateTime &logged)
{
    const QDate day = logged.date();
    return day.year() < 2000 ? day.addYears(100) : day;
}

inline QDateTime inThisCentury(const QDateTime &logged)
{
    return QDateTime(dayOf(logged), logged.time());
}

/// Ordered by the wall clock the log writes, without converting either to a time zone.
inline bool isBefore(const QDateTime &a, const QDateTime &b)
{
    return a.date() < b.date() || (a.date() == b.date() && a.time() < b.time());
}

} // namespace LogDates
} // namespace BE
} // namespace Qiv

#endif // QIV_BE_LOGDATES_H
