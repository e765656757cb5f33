/*
 * Walks the bytes of an XMPP stream one at a time through a small state machine and stops at the
 * first bound that is passed. feed() hands each byte to read(), which picks a helper by the
 * current state; the helpers move the state, the depth and the counts, or set the verdict. All of
 * this lives in members, so a tag or a terminator may be split between two calls of feed(), and
 * the bytes must arrive in order and without gaps.
 */
#include "chat-adapters/stanzascanner.h"

#include <cstring>

namespace Qiv {
namespace CA {

namespace {

const char StreamHeaderName[] = "stream:stream";
// After these the client starts a new stream (TLS, the login).
const char TlsProceedName[] = "proceed";
const char LoginSuccessName[] = "success";

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

StanzaScanner::StanzaScanner() : StanzaScanner(Limits())
{ }

StanzaScanner::StanzaScanner(Limits limits) : m_limits(limits)
{ }

StanzaScanner::Verdict StanzaScanner::feed(const char *data, qint64 size)
{
    for (qint64 i = 0; i < size && m_verdict == WithinBounds; ++i) {
        read(data[i]);
        // Judged after the byte is read, so the '>' that completes a stanza resets the count and
        // whitespace between stanzas adds nothing.
        m_sinceBoundary = atStanzaBoundary() ? 0 : m_sinceBoundary + 1;
        if (m_sinceBoundary > m_limits.maxBytes)
            m_verdict = TooLarge;
    }
    return m_verdict;
}

void StanzaScanner::read(char c)
{
    switch (m_state) {
    case Text:
        if (c == '<')
            m_state = TagOpen;
        break;
    case TagOpen:
        readTagOpen(c);
        break;
    case StartTagName:
        if (isSpace(c) || c == '/' || c == '>') {
            m_state = StartTag;
            readStartTag(c);
        } else if (m_nameLength < int(sizeof m_name)) {
            m_name[m_nameLength++] = c;
        } else {
            m_nameLength = int(sizeof m_name) + 1;
        }
        break;
    case StartTag:
        readStartTag(c);
        break;
    case AttributeValue:
        // Only the quote that opened the value closes it; a '>', '/' or '=' inside is plain text.
        if (c == m_quote)
            m_state = StartTag;
        break;
    case EmptyTagEnd:
        if (c == '>')
            endStartTag(true);
        else
            readStartTag(c);
        break;
    case EndTag:
        if (c == '>') {
            // A stray end tag cannot push the depth below zero. Going from 2 to 1 ends a stanza,
            // from 1 to 0 the stream itself.
            if (m_depth > 0)
                --m_depth;
            if (m_depth == 1)
                endElementAtStreamLevel();
            m_state = Text;
        }
        break;
    case DeclarationOpen:
        readDeclarationOpen(c);
        break;
    case Comment:
        if (ends(c, "-->"))
            m_state = Text;
        break;
    case CData:
        if (ends(c, "]]>"))
            m_state = Text;
        break;
    case ProcessingInstruction:
        if (ends(c, "?>"))
            m_state = Text;
        break;
    }
}

void StanzaScanner::readTagOpen(char c)
{
    // Bytes left from an earlier comment must not help to end this one.
    m_recent[0] = m_recent[1] = 0;
    switch (c) {
    case '/':
        m_state = EndTag;
        break;
    case '!':
        m_state = DeclarationOpen;
        break;
    case '?':
        m_state = ProcessingInstruction;
        break;
    default:
        openElement(c);
        break;
    }
}

// Counted as soon as it opens, so that a tag that never ends is counted too.
void StanzaScanner::openElement(char c)
{
    // The stream itself counts as 1, so with maxDepth 32 an element opening at depth 32 passes and
    // one at 33 is refused.
    if (m_depth > m_limits.maxDepth) {
        m_verdict = TooDeep;
        return;
    }
    m_attributes = 0;
    m_nameLength = 0;
    m_state = StartTagName;
    read(c);
}

void StanzaScanner::readStartTag(char c)
{
    switch (c) {
    case '"':
    case '\'':
        m_quote = c;
        m_state = AttributeValue;
        break;
    case '=':
        if (++m_attributes > m_limits.maxAttributes)
            m_verdict = TooManyAttributes;
        break;
    case '/':
        m_state = EmptyTagEnd;
        break;
    case '>':
        endStartTag(false);
        break;
    default:
        m_state = StartTag;
        break;
    }
}

void StanzaScanner::endStartTag(bool empty)
{
    m_state = Text;
    const bool atStreamLevel = m_depth <= 1;
    if (atStreamLevel && m_headerDue && nameIs(StreamHeaderName)) {
        // Set, not incremented: after a restart the old stream's end tag never comes, and its
        // level would otherwise stay counted.
        m_depth = 1;
        m_headerDue = false;
        return;
    }
    if (atStreamLevel) {
        m_headerDue = false;
        m_restartsStream = m_restartsLeft > 0
            && (nameEndsWith(TlsProceedName) || nameEndsWith(LoginSuccessName));
        if (m_restartsStream)
            --m_restartsLeft;
    }
    // An empty element such as <proceed/> has no end tag to finish it later, so it is finished
    // here.
    if (!empty)
        ++m_depth;
    else if (atStreamLevel)
        endElementAtStreamLevel();
}

void StanzaScanner::endElementAtStreamLevel()
{
    m_headerDue = m_restartsStream;
    m_restartsStream = false;
}

bool StanzaScanner::nameIs(const char *name) const
{
    const size_t length = std::strlen(name);
    return size_t(m_nameLength) == length && std::memcmp(m_name, name, length) == 0;
}

// The local name, with or without a prefix.
bool StanzaScanner::nameEndsWith(const char *localName) const
{
    const int length = int(std::strlen(localName));
    if (m_nameLength > int(sizeof m_name) || m_nameLength < length)
        return false;
    const int start = m_nameLength - length;
    // "sasl:success" matches, as its byte 4 is a colon; "unsuccess" does not.
    return std::memcmp(m_name + start, localName, size_t(length)) == 0
        && (start == 0 || m_name[start - 1] == ':');
}

void StanzaScanner::readDeclarationOpen(char c)
{
    if (c == '-')
        m_state = Comment;
    else if (c == '[')
        m_state = CData;
    else
        m_verdict = DocumentType;
}

bool StanzaScanner::ends(char c, const char *terminator)
{
    const size_t length = std::strlen(terminator);
    // Copied before the shift below, which overwrites the older byte needed for a three-byte
    // terminator.
    const char before[2] = {m_recent[0], m_recent[1]};
    m_recent[0] = m_recent[1];
    m_recent[1] = c;
    if (c != terminator[length - 1])
        return false;
    if (length == 2)
        return before[1] == terminator[0];
    return before[0] == terminator[0] && before[1] == terminator[1];
}

} // namespace CA
} // namespace Qiv
