#ifndef QIV_AIML_SENTENCECONTEXT_H
#define QIV_AIML_SENTENCECONTEXT_H

#include "nlp-engine/aimlparser/normalization.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>

namespace Qiv {
namespace Aiml {

/// One sentence of a request, shared by its search through the pattern graph and the
/// evaluation of the category found: the words, the that-sentence and topic fixed for
/// the whole request, and the captures.
struct SentenceContext
{
    // Matched as normalised words; captured, once a category is chosen, from the
    // same words in the writer's letters, which the texts as given still hold.
    // The words are views into `normalized`: one allocation per sentence, not one
    // per word (bench_scale, "request with trace log").
    QString normalized;
    QVector<QStringView> words;
    QString sentence;
    // The sentence as written, when the request was given it apart; null otherwise.
    QString written;
    QStringList thatWords;
    QString that;
    QStringList topicWords;
    QString topic;
    bool conditionsSplit = false;
    QStringList starCaptures;
    QStringList thatCaptures;
    QStringList topicCaptures;
    // A category without a that (or a topic) stands for "*" there: its one capture is
    // the whole that-sentence (or topic), taken only when a template asks for it.
    bool thatIsImplicit = false;
    bool topicIsImplicit = false;

    /// Takes `text` as the sentence, and its normalised words.
    void setSentence(const QString &text)
    {
        sentence = text;
        normalized = text;
        normalizeString(normalized);
        words = wordViews(normalized);
    }
    /// Splits that and topic into thatWords and topicWords, once.
    void splitConditions()
    {
        if (conditionsSplit)
            return;
        thatWords = normalizedWords(that);
        topicWords = normalizedWords(topic);
        conditionsSplit = true;
    }
};

} // namespace Aiml
} // namespace Qiv

#endif // QIV_AIML_SENTENCECONTEXT_H
