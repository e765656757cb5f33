// The pattern graph: normalisation, insertion, the backtracking search, the flat
// wildcard matcher and the diagnostic dump.

#include "nlp-engine/aimlparser/aimlparser.h"

#include "nlp-engine/aimlparser/aimlconstants.h"
#include "nlp-engine/aimlparser/leaf.h"

namespace {

// Shared by every wildcard node.
const QString StarWord = QLatin1String(AimlConstants::StarWord);
const QString UnderscoreWord = QLatin1String(AimlConstants::UnderscoreWord);

/// Letters, digits, "*" and "_" survive normalisation; the space too, as separator.
bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('*') || c == QLatin1Char('_');
}

/// QChar::toLower, without a call for ASCII.
QChar lowerCase(QChar c)
{
    const ushort u = c.unicode();
    if (u < 0x80)
        return QChar(u >= 'A' && u <= 'Z' ? ushort(u + ('a' - 'A')) : u);
    return c.toLower();
}

} // namespace

void AIMLParser::normalizeString(QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : qAsConst(text)) {
        if (isWordCharacter(c) || c == QLatin1Char(' '))
            result.append(c.toLower());
    }
    text = result;
}

QStringList AIMLParser::normalizedWords(const QString &text)
{
    QString normalized = text;
    normalizeString(normalized);
    return normalized.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

namespace {

/// Normalises the space-separated token starting at `c` into `buffer` and returns
/// where the next token starts; `length` receives the normalised length, which is 0
/// when nothing of the token survives.
const QChar *normalizeToken(const QChar *c, const QChar *end, QChar *buffer, int &length)
{
    QChar *out = buffer;
    for (; c != end && *c != QLatin1Char(' '); ++c) {
        if (isWordCharacter(*c))
            *out++ = lowerCase(*c);
    }
    length = int(out - buffer);
    return c == end ? c : c + 1;
}

} // namespace

QChar *AIMLParser::wordBufferFor(const QString &pattern)
{
    if (m_wordBuffer.size() < pattern.size())
        m_wordBuffer.resize(pattern.size());
    return m_wordBuffer.data();
}

void AIMLParser::insertLeaf(const QString &pattern, Leaf *leaf)
{
    // normalizeString followed by splitting at spaces, one word at a time in a reused
    // buffer: only words that become new nodes are copied.
    QChar *const buffer = wordBufferFor(pattern);
    Node *node = &m_root;
    const QChar *const end = pattern.constEnd();
    for (const QChar *c = pattern.constBegin(); c != end;) {
        int length = 0;
        c = normalizeToken(c, end, buffer, length);
        if (length > 0)
            node = childForWord(node, QStringView(buffer, length));
    }
    node->addLeaf(leaf);
}

void AIMLParser::prefetchRootChild(const QString &pattern)
{
    QChar *const buffer = wordBufferFor(pattern);
    const QChar *const end = pattern.constEnd();
    for (const QChar *c = pattern.constBegin(); c != end;) {
        int length = 0;
        c = normalizeToken(c, end, buffer, length);
        if (length > 0) {
            m_root.prefetchChild(QStringView(buffer, length));
            return;
        }
    }
}

Node *AIMLParser::childForWord(Node *node, QStringView word)
{
    if (AimlConstants::isWildcardWord(word)) {
        const bool star = word.at(0) == QLatin1Char(AimlConstants::StarWord[0]);
        Node *wildcard = star ? node->starChild() : node->underscoreChild();
        if (!wildcard) {
            wildcard = m_nodes.create(node, star ? StarWord : UnderscoreWord);
            node->addChild(wildcard);
        }
        return wildcard;
    }
    Node *child = node->child(word);
    if (!child) {
        // A copy of its own: `word` points into the reused buffer.
        child = m_nodes.create(node, m_words.store(word));
        node->addChild(child);
    }
    return child;
}

bool AIMLParser::matchNode(Node *node, QStringList::const_iterator &position,
    const QStringList &words, const QString &that, const QString &topic, QStringList &thatCaptures,
    QStringList &topicCaptures, Leaf *&leaf)
{
    leaf = nullptr;
    if (position == words.constEnd())
        return false;

    if (node->isWildcard()) {
        // A failed (wildcard node, position) pair fails again whichever way it is
        // reached; remembering it keeps patterns with many wildcards polynomial.
        const QPair<const Node *, int> visit(node, int(position - words.constBegin()));
        if (m_failedWildcards.contains(visit))
            return false;
        ++position;
        while (position != words.constEnd()) {
            if (matchChildren(
                    node, position, words, that, topic, thatCaptures, topicCaptures, leaf))
                return true;
            ++position;
        }
        if (matchLeaves(node, that, topic, thatCaptures, topicCaptures, leaf))
            return true;
        m_failedWildcards.insert(visit);
        return false;
    }

    if (!node->word().isEmpty()) {
        Q_ASSERT(node->word() == QStringView(*position));
        ++position;
    }
    if (matchChildren(node, position, words, that, topic, thatCaptures, topicCaptures, leaf))
        return true;
    if (position == words.constEnd())
        return matchLeaves(node, that, topic, thatCaptures, topicCaptures, leaf);
    return false;
}

bool AIMLParser::matchChildren(Node *node, const QStringList::const_iterator &position,
    const QStringList &words, const QString &that, const QString &topic, QStringList &thatCaptures,
    QStringList &topicCaptures, Leaf *&leaf)
{
    // The search order: "_", then the one literal child that can equal the
    // word at `position`, then "*".
    Node *candidates[3] = {node->underscoreChild(), nullptr, node->starChild()};
    if (position != words.constEnd() && !AimlConstants::isWildcardWord(*position))
        candidates[1] = node->child(*position);
    for (Node *child : candidates) {
        if (!child)
            continue;
        QStringList::const_iterator childPosition = position;
        if (matchNode(child, childPosition, words, that, topic, thatCaptures, topicCaptures, leaf))
            return true;
    }
    return false;
}

bool AIMLParser::matchLeaves(Node *node, const QString &that, const QString &topic,
    QStringList &thatCaptures, QStringList &topicCaptures, Leaf *&leaf)
{
    for (Leaf *candidate = node->firstLeaf(); candidate; candidate = candidate->m_nextLeaf) {
        thatCaptures.clear();
        topicCaptures.clear();
        if (!candidate->m_that.isEmpty() && !exactMatch(candidate->m_that, that, thatCaptures))
            continue;
        if (!candidate->m_topic.isEmpty() && !exactMatch(candidate->m_topic, topic, topicCaptures))
            continue;
        leaf = candidate;
        return true;
    }
    return false;
}

bool AIMLParser::exactMatch(const QString &pattern, const QString &input, QStringList &captures)
{
    const QStringList patternWords = pattern.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList inputWords = input.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (patternWords.isEmpty())
        return inputWords.isEmpty();
    if (inputWords.isEmpty() || patternWords.size() > inputWords.size())
        return false;

    // Deliberately without backtracking: a wildcard followed by a literal stops at the
    // first later occurrence of that literal, and star captures depend on it.
    int p = 0;
    int w = 0;
    while (w < inputWords.size() && p < patternWords.size()) {
        const QString &word = patternWords.at(p);
        if (!AimlConstants::isWildcardWord(word)) {
            if (word != inputWords.at(w))
                return false;
            ++p;
            ++w;
            continue;
        }
        if (p == patternWords.size() - 1) {
            captures.append(inputWords.mid(w).join(QLatin1Char(' ')));
            return true;
        }
        const QString &next = patternWords.at(p + 1);
        if (AimlConstants::isWildcardWord(next)) {
            captures.append(inputWords.at(w));
            ++p;
            ++w;
            continue;
        }
        QStringList taken;
        while (w < inputWords.size() && inputWords.at(w) != next)
            taken.append(inputWords.at(w++));
        if (w >= inputWords.size())
            return false;
        captures.append(taken.join(QLatin1Char(' ')));
        p += 2;
        ++w;
    }
    return p == patternWords.size() && w == inputWords.size();
}

QString AIMLParser::patternPath(const Leaf *leaf)
{
    QStringList words;
    for (const Node *node = leaf->m_parent; node && node != &m_root; node = node->m_parent)
        words.prepend(node->word().toString());
    return words.join(QLatin1Char(' '));
}

void AIMLParser::dumpGraph()
{
    QString text;
    dumpNode(&m_root, 0, text);
    writeLog(text);
}

void AIMLParser::dumpNode(const Node *node, int depth, QString &text)
{
    text += QString(depth, QLatin1Char('\t')) + node->word().toString() + QLatin1String(" :\n");
    for (const Node *child : node->children())
        dumpNode(child, depth + 1, text);
    for (const Leaf *leaf = node->firstLeaf(); leaf; leaf = leaf->m_nextLeaf) {
        text += QString(depth + 1, QLatin1Char('\t')) + QLatin1String("<topic-") + leaf->m_topic
            + QLatin1String(" that-") + leaf->m_that + QLatin1String(">\n");
    }
}
