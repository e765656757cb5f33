#include "nlp-engine/aimlparser/conversationmemory.h"

namespace Qiv {
namespace Aiml {

QString ConversationMemory::bounded(const QString &text)
{
    // A character takes at most three bytes, a surrogate pair four for two.
    if (text.size() * 3 <= MaxValueBytes)
        return text;
    int size = 0;
    int end = 0;
    while (end < text.size()) {
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size()
            && text.at(end + 1).isLowSurrogate();
        const uint code = pair ? QChar::surrogateToUcs4(text.at(end), text.at(end + 1))
                               : text.at(end).unicode();
        // An unpaired surrogate falls in the three-byte range, which is also the size of the
        // replacement character that UTF-8 encoding puts in its place.
        const int bytes = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        if (size + bytes > MaxValueBytes)
            break;
        size += bytes;
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

} // namespace Aiml
} // namespace Qiv
