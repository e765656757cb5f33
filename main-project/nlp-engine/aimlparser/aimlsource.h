#ifndef QIV_AIMLSOURCE_H
#define QIV_AIMLSOURCE_H

#include <QByteArray>
#include <QString>

namespace Qiv {
namespace Aiml {

/// The one way into the program for an AIML document from outside (an import, the
/// knowledge set, "learn", the interpreter's own files): its file is read with the
/// file checks and the size bound, and its text is checked against the bounds on what
/// a parser may build from it, before any parser sees it. Files from the web may be
/// pipes, devices, entity bombs or nested deeper than a recursive parser's stack.
namespace AimlSource {

/// Why a file or a document was refused.
enum class Reason {
    None,
    /// It does not exist or cannot be opened or read; text says why.
    Unreadable,
    /// A folder, a pipe, a device, a socket: never read, so that nothing waits on it.
    NotRegularFile,
    /// More than AimlConstants::MaxDocumentBytes.
    TooLarge,
    /// It declares entities, whose expansion could grow without bound.
    EntityDeclaration,
    /// Elements nested deeper than AimlConstants::MaxDocumentDepth.
    TooDeep,
    /// More than AimlConstants::MaxDocumentElements elements.
    TooManyElements,
    /// Not well-formed, as the parser that read it after the checks says; text is its
    /// message. Never given by the functions here.
    NotWellFormed,
};

struct Error
{
    Reason reason = Reason::None;
    /// Why, in English, as the interpreter's log says it ("it is not a regular file").
    QString text;

    bool isError() const { return reason != Reason::None; }
};

/// The bytes of a file, or why they could not be had.
struct Bytes
{
    QByteArray bytes;
    Error error;
};

/// Reads `fileName` when it is a regular file of at most MaxDocumentBytes. It is opened
/// without blocking and checked once open, so that a pipe, a device or a link to one is
/// refused without waiting on it, whatever it was replaced with after any earlier check.
Bytes readFile(const QString &fileName);

/// Whether the document in `bytes` (in the encoding it declares) stays within the
/// bounds: no entity declarations, nesting and element count bounded. Measured without
/// building anything; a text that is not well-formed is still measured, and left to the
/// parser that follows to say where it goes wrong.
Error checkDocument(const QByteArray &bytes);
/// The same for a text the program holds already, such as the document of the user's
/// own rules, whose count of elements grows with the rules and is not bounded here:
/// nesting and entity declarations only.
Error checkDocument(const QString &text);

/// readFile() and then checkDocument(): the bytes are empty when there is an error.
Bytes readDocument(const QString &fileName);

} // namespace AimlSource

} // namespace Aiml
} // namespace Qiv

#endif // QIV_AIMLSOURCE_H
