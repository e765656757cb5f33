/*
 * Turns the patterns of an AIML file into test sentences. patternsOf() collects the pattern texts,
 * and inputsFrom() draws from such a list and hands each draw to inputFrom(). Both steps take
 * their numbers from one generator, so its fixed seed settles the choice of pattern as well as the
 * wording.
 */
#include "support/aimlsetinputs.h"

#include <QFile>
#include <QRandomGenerator>
#include <QXmlStreamReader>

namespace AimlSetInputs {

namespace {

const QStringList UnknownWords = {"zorblat", "quixotic", "flummox", "snark", "wibble"};

} // namespace

QStringList patternsOf(const QString &fileName)
{
    QStringList patterns;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return patterns;
    QXmlStreamReader reader(&file);
    // Malformed XML also ends the loop; the patterns read up to that point are kept.
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == "pattern")
            patterns.append(reader.readElementText(QXmlStreamReader::IncludeChildElements));
    }
    return patterns;
}

QString inputFrom(const QString &pattern, QRandomGenerator &random)
{
    QStringList words;
    for (const QString &word : pattern.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (word == QLatin1String("*") || word == QLatin1String("_"))
            words.append(UnknownWords.at(random.bounded(UnknownWords.size())));
        else
            words.append(word.toLower());
    }
    // Values 0 and 3 leave the words as they are, so about half of the sentences get no change
    // here.
    const int variation = random.bounded(4);
    if (variation == 1)
        words.append(UnknownWords.at(random.bounded(UnknownWords.size())));
    else if (variation == 2 && !words.isEmpty())
        words[random.bounded(words.size())] = UnknownWords.at(random.bounded(UnknownWords.size()));
    return words.join(QLatin1Char(' '));
}


QStringList inputsFrom(const QStringList &patterns, int count)
{
    QRandomGenerator random(7);
    QStringList inputs;
    // `patterns` must not be empty when `count` is above zero, as at() needs a valid index.
    for (int i = 0; i < count; ++i)
        inputs.append(inputFrom(patterns.at(random.bounded(patterns.size())), random));
    return inputs;
}

} // namespace AimlSetInputs
