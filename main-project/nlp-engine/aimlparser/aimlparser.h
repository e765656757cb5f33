#ifndef QIV_AIMLPARSER_H
#define QIV_AIMLPARSER_H

#include "nlp-engine/aimlparser/category.h"
#include "nlp-engine/aimlparser/categorytrace.h"
#include "nlp-engine/aimlparser/conversationmemory.h"
#include "nlp-engine/aimlparser/environment.h"
#include "nlp-engine/aimlparser/loader.h"
#include "nlp-engine/aimlparser/patterngraph.h"
#include "nlp-engine/aimlparser/templatenode.h"
#include "nlp-engine/aimlparser/tracewriter.h"
#include "nlp-engine/aimlparser/wordsubstitutions.h"

#include <QDomDocument>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class QIODevice;

/// An AIML interpreter: loads categories into a word graph and answers input
/// sentence by sentence, writing a plain-text trace to a log device. The facade of its
/// stages: the pattern graph, the loader and the evaluation of each request
/// (Qiv::Aiml).
class AIMLParser
{
public:
    /// `log` must already be open for writing; it is not owned.
    explicit AIMLParser(QIODevice *log);
    virtual ~AIMLParser();

    AIMLParser(const AIMLParser &) = delete;
    AIMLParser &operator=(const AIMLParser &) = delete;

    /// A category filed in the graph, as addCategory() hands it out.
    using Leaf = Qiv::Aiml::Leaf;

    /// Adds the categories of a document held in a string. False (and a log line)
    /// when the text is not well-formed; then nothing is added.
    bool loadAimlString(const QString &aimlText);
    /// Adds the categories of a file. False when it cannot be opened (nothing
    /// logged), is refused by the bounds of AimlSource or is not well-formed (logged).
    bool loadAimlFile(const QString &fileName);
    /// Adds the categories of an already parsed document.
    void loadAimlDocument(const QDomDocument &document);

    /// A file read and parsed apart from any interpreter, so that several files can be
    /// parsed on threads of their own while one interpreter adds them in order.
    using ParsedFile = Qiv::Aiml::Loader::ParsedFile;
    /// Reads and parses `fileName` as loadAimlFile does; touches no interpreter.
    static ParsedFile parseAimlFile(const QString &fileName);
    /// Adds the categories of a file parsed by parseAimlFile, with the results and the
    /// log lines loadAimlFile gives for the same file.
    bool loadParsedAimlFile(const ParsedFile &file);

    /// Answers `input`. Top-level callers pass `isSrai` false and an empty list;
    /// `matchedIds` receives the identifiers of the evaluated categories in
    /// evaluation order. "Internal Error!" when a sentence matches nothing. Only the
    /// first MaxInputWords words of `input` are matched.
    QString getResponse(const QString &input, QList<qint64> &matchedIds, const bool &isSrai);
    QString getResponse(const QString &input, const bool &isSrai);
    /// Answers `input` at the top level, as an engine that rewrote it for matching
    /// (accents stripped, punctuation dropped) asks: `writtenInput` is the same input as
    /// its writer wrote it, from which the captures of a one-sentence input are taken
    /// when its words line up with those of `input`.
    QString getResponse(
        const QString &input, const QString &writtenInput, QList<qint64> &matchedIds);

    /// The conversation that requests read and change from now on (variables,
    /// histories, topic); not owned. Null selects the interpreter's own, which is
    /// also the one in use from construction.
    void setMemory(Qiv::Aiml::ConversationMemory *memory);
    Qiv::Aiml::ConversationMemory &memory() { return *m_environment.memory; }

    /// Replaces the bot properties that "bot" elements give. Patterns take them when
    /// they are loaded, templates when they are answered.
    void setBotVariables(const QMap<QString, QString> &variables);
    /// The swaps of "person", "person2" and "gender"; the built-in tables until set.
    void setWordSubstitutions(std::shared_ptr<const Qiv::Aiml::WordSubstitutions> substitutions);
    /// Whether a category whose pattern is nothing but wildcards answers what is asked
    /// (Environment::catchAllsAnswer); it does until told otherwise.
    void setCatchAllsAnswer(bool answer) { m_environment.catchAllsAnswer = answer; }
    /// How many categories the graph holds.
    int categoryCount() const { return m_graph.categoryCount(); }
    /// What "id" answers: who the interpreter talks with.
    void setUserId(const QString &id) { m_environment.userId = id; }
    /// Fills the bot properties (`botVariables` true) or the user variables.
    bool loadVariables(const QString &fileName, const bool &botVariables);
    /// Rewrites an existing variables file with the user variables, keeping the
    /// previous contents in `fileName` + ".bak".
    bool saveVariables(const QString &fileName);
    /// Appends the substitution pairs of a file.
    bool loadSubstitutions(const QString &fileName);

    /// Writes the whole graph to the log.
    void dumpGraph();
    /// Every category in the graph, as text: for each node (literal children in order
    /// of their words), its leaves in search order with their identifier, that, topic
    /// and template. Two interpreters that answer alike from their graphs describe them
    /// alike, however their categories were loaded. A diagnostic.
    QString describeGraph() const;

    /// A category as loading reads it from a "category" element.
    using Category = Qiv::Aiml::Category;
    /// Files `category` in the graph, without a document. Among categories of the
    /// same pattern, that and topic, the one of the greater `order` answers first;
    /// loading gives each category a greater order than any before it. Returns the
    /// handle for removeCategory().
    Leaf *addCategory(const Category &category, quint64 order);
    /// Takes a category out of the graph again, and the nodes that only it used.
    void removeCategory(Leaf *leaf);
    static void setCategoryId(Leaf *leaf, qint64 id);
    static void setCategoryTemplate(Leaf *leaf, const Qiv::Aiml::TemplatePointer &templateNode);
    /// Adds the categories of `aimlText` as loadAimlString() does, in document order
    /// with the orders `firstOrder`, `firstOrder` + 1, ..., appending their handles to
    /// `added`; `evaluatedPattern` tells whether a pattern held markup, which was
    /// evaluated with the interpreter's state of the moment. Logs nothing; false when
    /// the text is not well-formed, and then nothing is added.
    bool addCategoriesOf(
        const QString &aimlText, quint64 firstOrder, QList<Leaf *> &added, bool &evaluatedPattern);
    /// The same for a document already parsed.
    void addCategoriesOf(const QDomDocument &document, quint64 firstOrder, QList<Leaf *> &added,
        bool &evaluatedPattern);
    /// How many times loading a document added categories, "learn" included.
    int documentLoads() const { return m_loader.documentLoads(); }
    /// Writes `text` to the log as it is.
    void writeToLog(const QString &text) { m_log.write(text); }

    /// What the category evaluated last took from its input.
    using CategoryTrace = Qiv::Aiml::CategoryTrace;
    const CategoryTrace &lastCategoryTrace() const { return m_environment.lastCategoryTrace; }
    /// The current value of a user variable; empty when unset. Reading creates nothing.
    QString variable(const QString &name) const
    {
        return m_environment.memory->variables.value(name);
    }

    /// The words of `text` as patterns are stored and inputs are matched: every
    /// character but letters, digits, "*", "_" and the space dropped, lower case,
    /// split at spaces.
    static QStringList normalizedWords(const QString &text);

private:
    bool readXmlFile(const QString &fileName, QDomDocument &document);

    // Declared in the order they are made: each takes those before it.
    Qiv::Aiml::TraceWriter m_log;
    Qiv::Aiml::PatternGraph m_graph;
    Qiv::Aiml::Loader m_loader;
    Qiv::Aiml::ConversationMemory m_ownMemory;
    Qiv::Aiml::Environment m_environment;
};

#endif // QIV_AIMLPARSER_H
