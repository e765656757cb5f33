#ifndef QIV_AIML_WRITTENWORDS_H
#define QIV_AIML_WRITTENWORDS_H

#include <QString>
#include <QVector>

namespace Qiv {
namespace Aiml {

/// A text as its writer wrote it, seen through its normalised words: word i of
/// normalizedWords() of the text is the i-th run of non-blank characters that holds a
/// word character. A wildcard that covers some of the words captures the text they
/// stand in, with their accents, apostrophes and hyphens, and the symbols and emoji
/// between the word before and them; one that ends the text also takes what follows
/// its last word, such as a closing emoji.
class WrittenWords
{
public:
    explicit WrittenWords(const QString &text);

    /// How many words the text has.
    int size() const { return int(m_spans.size()); }
    /// The text of words `first` to `last` (not included), as written but with its runs
    /// of white space made one space; empty when `first` is not before `last`.
    QString span(int first, int last) const;

private:
    struct Span
    {
        int start;
        int end;
    };

    QString m_text;
    QVector<Span> m_spans;
};

} // namespace Aiml
} // namespace Qiv

#endif // QIV_AIML_WRITTENWORDS_H
