// Feeds arbitrary bytes, as a server could send them after a stream header, to the
// stanza scanner: in pieces of any size it must come to the same verdict as in one, and
// whatever it lets through that a document parser reads must hold no element nested, or
// with attributes, past the scanner's bounds (the parser recurses on nesting).

#include "chat-adapters/stanzascanner.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomNamedNodeMap>

#include <cstdint>
#include <cstdlib>
#include <vector>

using Qiv::CA::StanzaScanner;

namespace {

constexpr size_t MaxInputSize = 64 * 1024;
const QByteArray Header = "<?xml version='1.0'?><stream:stream xmlns='jabber:client' "
                          "xmlns:stream='http://etherx.jabber.org/streams' version='1.0'>";
const QByteArray StreamEnd = "</stream:stream>";
// Stream headers the scanner takes as new streams nest in a single document.
const int RestartsNested = 2;

StanzaScanner scanned(const QByteArray &bytes, int piece)
{
    StanzaScanner scanner;
    for (int at = 0; at < bytes.size(); at += piece)
        scanner.feed(bytes.constData() + at, qMin(piece, int(bytes.size()) - at));
    return scanner;
}

// Depth first without recursion: the document may be deeper than a stack allows.
void checkBounds(const QDomElement &root, const StanzaScanner::Limits &limits)
{
    std::vector<std::pair<QDomElement, int>> pending {{root, 0}};
    while (!pending.empty()) {
        const auto [element, depth] = pending.back();
        pending.pop_back();
        if (depth > limits.maxDepth + RestartsNested
            || element.attributes().count() > limits.maxAttributes)
            std::abort();
        for (QDomElement child = element.firstChildElement(); !child.isNull();
             child = child.nextSiblingElement())
            pending.emplace_back(child, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > MaxInputSize)
        return 0;
    const int piece = 1 + data[0] % 64;
    const QByteArray bytes
        = Header + QByteArray(reinterpret_cast<const char *>(data + 1), int(size - 1));
    const StanzaScanner whole = scanned(bytes, int(bytes.size()));
    const StanzaScanner pieces = scanned(bytes, piece);
    if (whole.verdict() != pieces.verdict()
        || whole.atStanzaBoundary() != pieces.atStanzaBoundary())
        std::abort();
    if (whole.verdict() != StanzaScanner::WithinBounds)
        return 0;
    // Only what the scanner lets through reaches a parser; a parser that failed read
    // nothing.
    QDomDocument document;
    if (document.setContent(bytes + StreamEnd, true))
        checkBounds(document.documentElement(), whole.limits());
    return 0;
}
