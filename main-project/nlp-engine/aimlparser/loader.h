#ifndef QIV_AIML_LOADER_H
#define QIV_AIML_LOADER_H

#include "nlp-engine/aimlparser/aimlsource.h"
#include "nlp-engine/aimlparser/aimlstreamreader.h"
#include "nlp-engine/aimlparser/category.h"

#include <QDomDocument>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QDomNode;

namespace Qiv {
namespace Aiml {

class Leaf;
class PatternGraph;
class TemplateNode;
class TraceWriter;

/// Reads AIML documents, from strings, files or "learn", and files their categories in
/// a pattern graph.
class Loader
{
public:
    /// What a pattern written with markup says: the markup evaluated with the
    /// interpreter's state of the moment.
    using PatternEvaluator = std::function<QString(const TemplateNode &pattern)>;

    /// Files into `graph` and writes its errors to `log`, neither owned.
    Loader(PatternGraph &graph, TraceWriter &log, PatternEvaluator evaluatePattern);

    Loader(const Loader &) = delete;
    Loader &operator=(const Loader &) = delete;

    /// A file read and parsed apart from any loader, so that several files can be
    /// parsed on threads of their own while one loader adds them in order.
    struct ParsedFile
    {
        QString fileName;
        /// The categories the streaming reader read; null when it refused the file,
        /// which the document parser then read into `document`.
        std::shared_ptr<const std::vector<AimlStreamReader::Entry>> entries;
        QDomDocument document;
        /// The log line of a file that was refused or could not be parsed; empty when
        /// it was parsed.
        QString error;
        /// Why the file was not parsed, for its reader to tell; none when it was.
        AimlSource::Error refusal;
        /// False when the file could not be opened or read (nothing to log).
        bool opened = false;
    };
    /// Reads and parses `fileName` as loadFile does; touches no loader.
    static ParsedFile parseFile(const QString &fileName);

    /// Adds the categories of a document held in a string. False (and a log line)
    /// when the text is not well-formed; then nothing is added.
    bool loadString(const QString &aimlText);
    /// Adds the categories of a file. False when it cannot be opened (nothing logged),
    /// is refused by AimlSource or is not well-formed (logged). White space between
    /// elements stays in it.
    bool loadFile(const QString &fileName);
    /// Adds the categories of a file parsed by parseFile, with the results and the log
    /// lines loadFile gives for the same file.
    bool loadParsedFile(const ParsedFile &file);
    /// Adds the categories of an already parsed document.
    void loadDocument(const QDomDocument &document);
    /// What "learn" does with `fileName`: loads it when it is a regular file inside the
    /// working directory, else writes why not at the indentation of a request
    /// `depth` levels deep.
    void learn(const QString &fileName, int depth);

    /// Files `category` at `order`; null, and a log line, when the graph refuses it.
    Leaf *addCategory(const Category &category, quint64 order);
    /// Adds the categories of `aimlText` in document order with the orders
    /// `firstOrder`, `firstOrder` + 1, ..., appending their handles to `added`;
    /// `evaluatedPattern` tells whether a pattern held markup. Logs nothing; false when
    /// the text is not well-formed, and then nothing is added.
    bool addCategoriesOf(
        const QString &aimlText, quint64 firstOrder, QList<Leaf *> &added, bool &evaluatedPattern);
    /// The same for a document already parsed.
    void addCategoriesOf(const QDomDocument &document, quint64 firstOrder, QList<Leaf *> &added,
        bool &evaluatedPattern);
    /// How many times loading a document added categories, "learn" included.
    int documentLoads() const { return m_documentLoads; }

private:
    static ParsedFile parseBytes(const QString &fileName, const QByteArray &bytes);
    bool addParsedFile(const ParsedFile &file, const QString &loadingKey);
    bool isBeingLoaded(const QString &loadingKey, const QString &fileName);
    template<typename Add> void forEachCategory(const QDomDocument &document, Add add);
    void loadEntries(const std::vector<AimlStreamReader::Entry> &entries);
    Category categoryOf(const AimlStreamReader::Entry &entry, bool &evaluatedPattern);
    Category readCategory(const QDomNode &category, const QString &topic, bool &evaluatedPattern);
    static QString learnRefusal(const QString &fileName, QString &canonicalName);
    /// The text of a pattern written with markup; `namesSets` set when it names a set.
    QString evaluatedPatternOf(const TemplateNode &pattern, bool &namesSets);
    /// Reads the sets that `category` names which the graph does not know yet, and
    /// tells of those that cannot be read.
    void loadSetsOf(const Category &category);

    PatternGraph &m_graph;
    TraceWriter &m_log;
    PatternEvaluator m_evaluatePattern;
    int m_documentLoads = 0;
    // The file whose categories are being added; empty for a document given whole.
    QString m_documentName;
    // Canonical names of the AIML files whose categories are being added right now.
    QSet<QString> m_filesBeingLoaded;
};

} // namespace Aiml
} // namespace Qiv

#endif // QIV_AIML_LOADER_H
