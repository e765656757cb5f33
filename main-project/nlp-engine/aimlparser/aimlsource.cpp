#include "nlp-engine/aimlparser/aimlsource.h"

#include "nlp-engine/aimlparser/aimlconstants.h"
#include "nlp-engine/aimlparser/xmlnesting.h"

#include <QFile>
#include <QTextCodec>
#include <QXmlStreamReader>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Qiv {
namespace Aiml {

namespace AimlSource {

namespace {

const char EntityDeclarationMarkup[] = "<!ENTITY";

Error refusal(Reason reason)
{
    switch (reason) {
    case Reason::NotRegularFile:
        return {reason, QStringLiteral("it is not a regular file")};
    case Reason::TooLarge:
        return {reason,
            QStringLiteral("it is larger than %1 bytes").arg(AimlConstants::MaxDocumentBytes)};
    case Reason::EntityDeclaration:
        return {reason, QStringLiteral("it declares entities")};
    case Reason::TooDeep:
        return {reason,
            QStringLiteral("elements nested deeper than %1").arg(AimlConstants::MaxDocumentDepth)};
    case Reason::TooManyElements:
        return {reason,
            QStringLiteral("more than %1 elements").arg(AimlConstants::MaxDocumentElements)};
    case Reason::Unreadable:
    case Reason::NotWellFormed:
    case Reason::None:
        break;
    }
    return {reason, QString()};
}

Error unreadable(int error)
{
    if (error == ENOENT)
        return {Reason::Unreadable, QStringLiteral("it does not exist")};
    return {
        Reason::Unreadable, QStringLiteral("it cannot be read: %1").arg(qt_error_string(error))};
}

/// The bounds checked token by token, the element count only when `maxElements` is
/// positive; an error of the reader itself is its own to say.
Error streamCheck(QXmlStreamReader &reader, int maxElements)
{
    int depth = 0;
    int elements = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            // Parameter entities are not listed among the declarations, but are in the text.
            if (!reader.entityDeclarations().isEmpty()
                || reader.text().contains(QLatin1String(EntityDeclarationMarkup)))
                return refusal(Reason::EntityDeclaration);
            break;
        case QXmlStreamReader::StartElement:
            if (++depth > AimlConstants::MaxDocumentDepth)
                return refusal(Reason::TooDeep);
            if (maxElements > 0 && ++elements > maxElements)
                return refusal(Reason::TooManyElements);
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return {};
}

/// For a text the streaming reader gave up on, which another parser may read further:
/// the scan that needs no well-formed text.
Error scanCheck(const QString &text)
{
    if (text.contains(QLatin1String(EntityDeclarationMarkup)))
        return refusal(Reason::EntityDeclaration);
    if (XmlNesting::depth(text) > AimlConstants::MaxDocumentDepth)
        return refusal(Reason::TooDeep);
    return {};
}

/// Whether measures many times quicker than the streaming reader show a text certainly
/// within the bounds: its nesting as the scan finds it, no more "<" than elements are
/// allowed (each element starts with one), no entity declaration anywhere. The usual
/// AIML file is; the others are measured exactly.
bool certainlyWithinBounds(int tagStarts, bool declaresEntities, int depth)
{
    return tagStarts <= AimlConstants::MaxDocumentElements && !declaresEntities
        && depth <= AimlConstants::MaxDocumentDepth;
}

} // namespace

Bytes readFile(const QString &fileName)
{
    Bytes read;
    const int descriptor
        = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        read.error = unreadable(errno);
        return read;
    }
    struct stat status;
    QFile file;
    if (fstat(descriptor, &status) != 0)
        read.error = unreadable(errno);
    else if (!S_ISREG(status.st_mode))
        read.error = refusal(Reason::NotRegularFile);
    else if (status.st_size > AimlConstants::MaxDocumentBytes)
        read.error = refusal(Reason::TooLarge);
    else if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        read.error = {Reason::Unreadable, file.errorString()};
    if (!file.isOpen()) {
        ::close(descriptor);
        return read;
    }
    // A read allocates all it may take: the measured size first, and only for a file
    // that grew since, up to one byte more than allowed, which tells it is too large.
    read.bytes = file.read(status.st_size + 1);
    if (read.bytes.size() > status.st_size)
        read.bytes += file.read(AimlConstants::MaxDocumentBytes + 1 - read.bytes.size());
    if (file.error() != QFileDevice::NoError)
        read.error = {Reason::Unreadable, file.errorString()};
    else if (read.bytes.size() > AimlConstants::MaxDocumentBytes)
        read.error = refusal(Reason::TooLarge);
    if (read.error.isError())
        read.bytes.clear();
    return read;
}

Error checkDocument(const QByteArray &bytes)
{
    // A text with NUL bytes may be UTF-16 or UTF-32, whose markup a byte search misses.
    if (!bytes.contains('\0')
        && certainlyWithinBounds(
            bytes.count('<'), bytes.contains(EntityDeclarationMarkup), XmlNesting::depth(bytes)))
        return {};
    QXmlStreamReader reader(bytes);
    const Error error = streamCheck(reader, AimlConstants::MaxDocumentElements);
    if (error.isError() || !reader.hasError())
        return error;
    const QTextCodec *codec = QTextCodec::codecForUtfText(bytes, QTextCodec::codecForMib(106));
    return scanCheck(codec->toUnicode(bytes));
}

Error checkDocument(const QString &text)
{
    if (certainlyWithinBounds(
            0, text.contains(QLatin1String(EntityDeclarationMarkup)), XmlNesting::depth(text)))
        return {};
    QXmlStreamReader reader(text);
    const Error error = streamCheck(reader, 0);
    if (error.isError() || !reader.hasError())
        return error;
    return scanCheck(text);
}

Bytes readDocument(const QString &fileName)
{
    Bytes read = readFile(fileName);
    if (!read.error.isError())
        read.error = checkDocument(read.bytes);
    if (read.error.isError())
        read.bytes.clear();
    return read;
}

} // namespace AimlSource

} // namespace Aiml
} // namespace Qiv
