#ifndef QIV_BE_CONVERSATIONCSV_H
#define QIV_BE_CONVERSATIONCSV_H

#include "back-end/conversation.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace Qiv {
namespace BE {

/// Exchanges as CSV for a spreadsheet (RFC 4180: comma-separated, CRLF line ends, every
/// field quoted with its quotes doubled; UTF-8 with a byte order mark, which spreadsheet
/// programs need to read it as UTF-8).
namespace ConversationCsv {

/// The header line and one line per entry: date and time (ISO 8601), correspondent,
/// bot, message, answer, and whether a rule answered.
QByteArray serialise(const QList<Conversation::Entry> &entries);
/// Writes them to `path` at once; false, with `error` set, when that fails.
bool write(const QString &path, const QList<Conversation::Entry> &entries, QString *error);

} // namespace ConversationCsv
} // namespace BE
} // namespace Qiv

#endif // QIV_BE_CONVERSATIONCSV_H
