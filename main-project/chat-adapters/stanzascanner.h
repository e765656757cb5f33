#ifndef QIV_CA_STANZASCANNER_H
#define QIV_CA_STANZASCANNER_H

#include <QtGlobal>

namespace Qiv {
namespace CA {

/// A streaming pass over the bytes of an XMPP stream, as the server sends them, that
/// tells whether what came so far stays inside the bounds a stanza may have: at most
/// `maxBytes` from one stanza boundary to the next, its elements nested at most `maxDepth`
/// levels below the stream, at most `maxAttributes` attributes on one element, and no
/// document type declaration (which XMPP forbids and which could
/// declare entities). It keeps a few integers whatever it reads, so that it can look at
/// the bytes before a parser that builds a document of them does.
///
/// It checks no more of the XML than it must to count: a stream that is not well formed
/// is the parser's to refuse. A stream header opens no new level where the client starts
/// a new stream, that is first of all and after the TLS proceed or the login's success,
/// and at most twice again (TLS, then the login); anywhere else it is an element like any
/// other, so that it cannot hide a depth.
class StanzaScanner
{
public:
    enum Verdict {
        WithinBounds,
        TooLarge, ///< more than maxBytes without a stanza boundary
        TooDeep, ///< an element nested more than maxDepth levels below the stream
        TooManyAttributes, ///< an element with more than maxAttributes attributes
        DocumentType ///< a declaration other than a comment or a CDATA section
    };

    struct Limits
    {
        qint64 maxBytes = 256 * 1024;
        int maxDepth = 32;
        int maxAttributes = 64;
    };

    StanzaScanner();
    explicit StanzaScanner(Limits limits);

    /// Reads the next `size` bytes of the stream. Once a bound is passed, the verdict
    /// stays and the rest is not read.
    Verdict feed(const char *data, qint64 size);
    Verdict verdict() const { return m_verdict; }
    /// Whether the bytes so far end between two stanzas (or inside no stream at all),
    /// where a parser can read every stanza it has been given.
    bool atStanzaBoundary() const { return m_state == Text && m_depth <= 1; }
    const Limits &limits() const { return m_limits; }

private:
    enum State {
        Text,
        TagOpen, ///< after '<'
        StartTagName,
        StartTag, ///< the attributes of a start tag
        AttributeValue,
        EmptyTagEnd, ///< after '/' in a start tag
        EndTag,
        DeclarationOpen, ///< after "<!"
        Comment,
        CData,
        ProcessingInstruction
    };

    void read(char c);
    void readTagOpen(char c);
    void readStartTag(char c);
    void openElement(char c);
    void endStartTag(bool empty);
    void endElementAtStreamLevel();
    bool nameIs(const char *name) const;
    bool nameEndsWith(const char *localName) const;
    void readDeclarationOpen(char c);
    // Whether the last bytes read, `c` included, are `terminator` (at most three bytes).
    bool ends(char c, const char *terminator);

    Limits m_limits;
    Verdict m_verdict = WithinBounds;
    qint64 m_sinceBoundary = 0;
    State m_state = Text;
    int m_depth = 0;
    int m_attributes = 0;
    char m_quote = 0;
    // The start of the current tag's name, enough to tell a stream header; the length is
    // one more than the buffer's when the name is longer.
    char m_name[16] = {};
    int m_nameLength = 0;
    // Whether a new stream header is due, and whether the element at the stream's own
    // level now being read makes one due once it ends.
    bool m_headerDue = true;
    bool m_restartsStream = false;
    int m_restartsLeft = 2;
    // The two bytes before the current one inside a comment, a CDATA section or a
    // processing instruction.
    char m_recent[2] = {};
};

} // namespace CA
} // namespace Qiv

#endif // QIV_CA_STANZASCANNER_H
