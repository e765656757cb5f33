/*
 * Turns the reason for refusing an AIML document into one translated line that names the file,
 * taking the limits it quotes from AimlConstants.
 */
#include "back-end/aiml/aimlsourcetexts.h"

#include "nlp-engine/aimlparser/aimlconstants.h"

namespace Qiv {
namespace BE {

using Aiml::AimlSource::Reason;

QString AimlSourceTexts::fileRefusal(const QString &fileName, const Aiml::AimlSource::Error &error)
{
    namespace Limits = Aiml::AimlConstants;
    QString why;
    switch (error.reason) {
    case Reason::Unreadable:
        // Returns directly, because this sentence does not have the "name: reason" form built at
        // the end.
        return tr("%1 cannot be read: %2").arg(fileName, error.text);
    case Reason::NotRegularFile:
        why = tr("it is not a file (a folder, a pipe or a device)");
        break;
    case Reason::TooLarge:
        // Whole-number division: a limit that is not a full number of MB is shown rounded down.
        why = tr("it is larger than %1 MB").arg(Limits::MaxDocumentBytes / (1024 * 1024));
        break;
    case Reason::EntityDeclaration:
        why = tr("it declares XML entities, which are not accepted");
        break;
    case Reason::TooDeep:
        why = tr("its elements are nested deeper than %1 levels").arg(Limits::MaxDocumentDepth);
        break;
    case Reason::TooManyElements:
        why = tr("it has more than %1 elements").arg(Limits::MaxDocumentElements);
        break;
    case Reason::NotWellFormed:
    case Reason::None:
        why = error.text;
        break;
    }
    // Both values are filled in by one arg() call, so a "%2" in the file name is left as it is.
    return tr("%1: %2").arg(fileName, why);
}

} // namespace BE
} // namespace Qiv
