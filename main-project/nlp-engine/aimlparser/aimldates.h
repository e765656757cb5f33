#ifndef QIV_AIML_AIMLDATES_H
#define QIV_AIML_AIMLDATES_H

#include <QLatin1String>
#include <QString>

namespace Qiv {
namespace Aiml {

/// Dates as AIML 2.0's "date" and "interval" write and read them, in the C library's
/// strftime formats ("%B %d, %Y"), in the program's locale. Bounded: a format is read
/// to MaxFormatLength characters and a date to MaxDateLength, so that no template can
/// ask for an answer of any length.
namespace AimlDates {

inline constexpr int MaxFormatLength = 128;
inline constexpr int MaxDateLength = 128;
/// What "interval" gives for a date it cannot read or a style it does not know.
inline const QLatin1String Unknown("unknown");

/// The time now in `format`.
QString now(const QString &format);
/// The whole years, months, days, hours, minutes or seconds (`style`) from the date
/// `from` to the date `to`, both in `format` (ISO 8601 when it is empty); negative when
/// `to` comes first, Unknown when a date cannot be read or the style is none of those.
QString interval(
    const QString &format, const QString &style, const QString &from, const QString &to);

} // namespace AimlDates

} // namespace Aiml
} // namespace Qiv

#endif // QIV_AIML_AIMLDATES_H
