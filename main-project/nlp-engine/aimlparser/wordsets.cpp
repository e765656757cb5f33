/*
 * Keeps named sets of word sequences and turns set elements of a template into single marked
 * words. Sets are read from text files below the current directory: load() passes the lines to
 * add(), which normalizes them and files them in m_sets together with an index of entry lengths by
 * first word. The other functions work on parsed nodes and don't touch m_sets: textWithSets()
 * flattens a node to text, putting a marked word where a set element stood. That word carries only
 * the set's name.
 */
#include "nlp-engine/aimlparser/wordsets.h"

#include "nlp-engine/aimlparser/mapfiles.h"
#include "nlp-engine/aimlparser/normalization.h"
#include "nlp-engine/aimlparser/templatenode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace Qiv {
namespace Aiml {

namespace {

const QLatin1String SetsFolder("sets");
const QLatin1String SetFileSuffix(".txt");

} // namespace

QString WordSets::load(const QString &name)
{
    const QString fileName = SetsFolder + QLatin1Char('/') + name + SetFileSuffix;
    const QFileInfo info(QDir::current(), fileName);
    // While existence, time and size match the last load, nothing is read. A refusal is therefore
    // returned once: the next call for the same missing file gives an empty string.
    const auto known = m_sets.constFind(name);
    if (known != m_sets.constEnd() && known->fromFile && known->fileExists == info.exists()
        && known->fileModified == info.lastModified() && known->fileBytes == info.size())
        return QString();
    QString refusal = refusalOf(name, fileName, info);
    QStringList entries;
    QFile file(info.filePath());
    if (refusal.isEmpty() && !file.open(QIODevice::ReadOnly))
        refusal = QStringLiteral("%1 cannot be read: %2").arg(fileName, file.errorString());
    if (refusal.isEmpty()) {
        // The read is bounded again because the file may have grown since its size was taken.
        // Blank lines don't count towards MaxEntries.
        for (const QByteArray &line : file.read(MaxFileBytes).split('\n')) {
            if (entries.size() == MaxEntries)
                break;
            if (!line.trimmed().isEmpty())
                entries.append(QString::fromUtf8(line));
        }
    }
    // Also done after a refusal, with no entries, so the outcome is remembered. add() replaces the
    // whole Set, so the file's state must be stored after it.
    add(name, entries);
    Set &set = m_sets[name];
    set.fromFile = true;
    set.fileExists = info.exists();
    set.fileModified = info.lastModified();
    set.fileBytes = info.size();
    return refusal;
}

QString WordSets::refusalOf(const QString &name, const QString &fileName, const QFileInfo &info)
{
    // Checked first, since the name becomes part of the path that load() opens.
    if (!isPlainListName(name))
        return QStringLiteral("\"%1\" is not a set name (only letters, digits, \"_\" and \"-\")")
            .arg(name);
    if (!info.exists())
        return QStringLiteral("%1 is not there").arg(fileName);
    if (!info.isFile())
        return QStringLiteral("%1 is not a regular file").arg(fileName);
    if (info.size() > MaxFileBytes)
        return QStringLiteral("%1 is larger than %2 MiB")
            .arg(fileName, QString::number(MaxFileBytes / (1024 * 1024)));
    return QString();
}

void WordSets::add(const QString &name, const QStringList &entries)
{
    Set set;
    for (const QString &entry : entries) {
        if (entry.size() > MaxEntryLength)
            continue;
        const QStringList words = normalizedWords(entry);
        if (words.isEmpty() || words.size() > MaxEntryWords)
            continue;
        set.entries.insert(words.join(QLatin1Char(' ')));
        // Each length is kept once, longest first: entries of 1, 3, 2 and 3 words with the same
        // first word give 3, 2, 1.
        QVector<int> &lengths = set.lengthsByFirstWord[words.first()];
        if (!lengths.contains(int(words.size()))) {
            lengths.append(int(words.size()));
            std::sort(lengths.begin(), lengths.end(), std::greater<int>());
        }
    }
    m_sets.insert(name, set);
}

QString WordSets::wordFor(const QString &name)
{
    return AimlConstants::SetMark + name;
}

QString WordSets::shown(QStringView word)
{
    if (!AimlConstants::isSetWord(word))
        return word.toString();
    return QLatin1String("<set>") + nameOf(word) + QLatin1String("</set>");
}

bool WordSets::isSetElement(const TemplateNode &node)
{
    // Nodes that are not elements get a tag from their name too, so the tag alone is not enough.
    if (!node.isElement() || node.tag() != TemplateNode::Tag::Set)
        return false;
    // A variable's set names it, as an attribute or as a child element.
    const auto namesVariable = [](const QString &name) {
        return name == AimlConstants::NameAttribute || name == AimlConstants::VarAttribute;
    };
    if (node.hasAttribute(AimlConstants::NameAttribute)
        || node.hasAttribute(AimlConstants::VarAttribute))
        return false;
    const TemplateNode::Children children = node.children();
    return std::none_of(children.begin(), children.end(), [&](const TemplateNode &child) {
        return child.isAttributeElement() && namesVariable(child.nodeName());
    });
}

bool WordSets::holdsSetElement(const TemplateNode &node)
{
    const TemplateNode::Children children = node.children();
    return std::any_of(children.begin(), children.end(), &WordSets::isSetElement);
}

// Only direct children count; those that are neither text nor set elements add nothing.
QString WordSets::textWithSets(const TemplateNode &node)
{
    QString text;
    for (const TemplateNode &child : node.children()) {
        if (child.isText())
            text += child.data();
        else if (isSetElement(child))
            text += wordOfElement(child);
    }
    return text;
}

QString WordSets::wordOfElement(const TemplateNode &node)
{
    QString name;
    for (const TemplateNode &part : node.children()) {
        if (part.isText())
            name += part.data();
    }
    // A word of its own, whatever touches it; a name with blanks in it stays one word
    // (and is then refused as a name).
    name = name.simplified();
    name.replace(QLatin1Char(' '), QChar(QChar::Nbsp));
    return QLatin1Char(' ') + wordFor(name) + QLatin1Char(' ');
}

} // namespace Aiml
} // namespace Qiv
