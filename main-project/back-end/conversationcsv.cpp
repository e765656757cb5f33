/*
 * Builds the whole CSV text in memory and hands it to SavedFile in one piece. serialise() takes
 * each row from line(), which passes its values through field() for quoting.
 */
#include "back-end/conversationcsv.h"

#include "back-end/logdates.h"
#include "back-end/savedfile.h"
#include "back-end/usagefigures.h"

namespace Qiv {
namespace BE {
namespace ConversationCsv {

namespace {

QByteArray field(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    // Commas and line breaks can stay as they are inside the outer quotes; a quote is doubled, so
    // a"b is written as "a""b".
    bytes.replace('"', "\"\"");
    return '"' + bytes + '"';
}

QByteArray line(const QStringList &fields)
{
    QByteArray bytes;
    for (const QString &text : fields) {
        // Even an empty field adds two quotes, so an empty `bytes` means that this is the first
        // field.
        bytes += (bytes.isEmpty() ? QByteArray() : QByteArray(",")) + field(text);
    }
    return bytes + "\r\n";
}

} // namespace

QByteArray serialise(const QList<Conversation::Entry> &entries)
{
    QByteArray text = "\xEF\xBB\xBF";
    text += line({QStringLiteral("date"), QStringLiteral("from"), QStringLiteral("to"),
        QStringLiteral("message"), QStringLiteral("answer"), QStringLiteral("answered by a rule")});
    for (const Conversation::Entry &entry : entries) {
        // These values must keep the order of the header's names above.
        text += line({LogDates::inThisCentury(entry.dateTime).toString(Qt::ISODate), entry.from,
            entry.to, entry.msg, entry.response,
            UsageFigures::sourceOf(entry) == UsageFigures::ByRules ? QStringLiteral("yes")
                                                                   : QStringLiteral("no")});
    }
    return text;
}

bool write(const QString &path, const QList<Conversation::Entry> &entries, QString *error)
{
    return SavedFile::write(path, serialise(entries), error);
}

} // namespace ConversationCsv
} // namespace BE
} // namespace Qiv
