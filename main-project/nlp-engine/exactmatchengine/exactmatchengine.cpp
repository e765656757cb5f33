#include "nlp-engine/exactmatchengine/exactmatchengine.h"

#include "nlp-engine/randomint.h"

namespace Qiv {
namespace Nlp {

namespace {

/// Case folding maps each character to one character, so strings of different lengths
/// never compare equal and the costly comparison can be skipped.
bool equalIgnoringCase(const QString &a, const QString &b)
{
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

/// A key that is the same for any two strings equalIgnoringCase() holds for: each
/// character folded the way the comparison folds it, one character for one. A
/// surrogate pair is folded as one character, whose low half stands in for the pair's
/// second character. QString::toCaseFolded() differs: it expands some characters.
QString foldedKey(const QString &text)
{
    QString key(text.size(), Qt::Uninitialized);
    QChar *out = key.data();
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()) {
            const uint folded = QChar::toCaseFolded(QChar::surrogateToUcs4(text.at(i - 1), c));
            out[i] = QChar(QChar::requiresSurrogates(folded) ? QChar::lowSurrogate(folded)
                                                             : ushort(folded));
        } else {
            out[i] = c.toCaseFolded();
        }
    }
    return key;
}

} // namespace

ExactMatchEngine::ExactMatchEngine() = default;

RuleList &ExactMatchEngine::rules()
{
    m_indexed = false;
    return m_rules;
}

void ExactMatchEngine::setRules(const RuleList &rules)
{
    m_rules = rules;
    m_indexed = false;
}

QString ExactMatchEngine::getResponse(const QString &input, MatchList &matches)
{
    return firstOfAllResponses(input, matches);
}

QStringList ExactMatchEngine::getAllResponses(const QString &input, MatchList &matches)
{
    if (!m_indexed)
        indexInputs();
    QStringList responses;
    // Equal keys do not make equal strings, so each candidate is compared as well.
    for (const InputPosition &position : m_inputsByFoldedText.value(foldedKey(input))) {
        const Rule &rule = m_rules.at(position.first);
        if (!equalIgnoringCase(rule.input().at(position.second), input))
            continue;
        responses.append(randomElement(rule.output()));
        matches.append(qMakePair(rule.id(), position.second));
    }
    return responses;
}

void ExactMatchEngine::indexInputs()
{
    m_inputsByFoldedText.clear();
    for (int r = 0; r < m_rules.size(); ++r) {
        const Rule &rule = m_rules.at(r);
        // A rule without outputs never matches, nor does an AIML category.
        if (rule.output().isEmpty() || rule.isAimlCategory())
            continue;
        const QStringList &inputs = rule.input();
        for (int j = 0; j < inputs.size(); ++j)
            m_inputsByFoldedText[foldedKey(inputs.at(j))].append(qMakePair(r, j));
    }
    m_indexed = true;
}

} // namespace Nlp
} // namespace Qiv
