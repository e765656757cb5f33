#ifndef QIV_AIMLPARSER_H
#define QIV_AIMLPARSER_H

#include "nlp-engine/aimlparser/conversationmemory.h"
#include "nlp-engine/aimlparser/node.h"
#include "nlp-engine/aimlparser/objectarena.h"
#include "nlp-engine/aimlparser/templatenode.h"
#include "nlp-engine/aimlparser/wordstore.h"
#include "nlp-engine/aimlparser/wordsubstitutions.h"

#include <QDomDocument>
#include <QDomNode>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QRegExp>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextStream>

class QFile;
class QIODevice;
class Leaf;

/// An AIML interpreter: loads categories into a word graph and answers input
/// sentence by sentence, writing a plain-text trace to a log device.
class AIMLParser
{
public:
    /// `log` must already be open for writing; it is not owned.
    explicit AIMLParser(QIODevice *log);
    virtual ~AIMLParser();

    AIMLParser(const AIMLParser &) = delete;
    AIMLParser &operator=(const AIMLParser &) = delete;

    /// Adds the categories of a document held in a string. False (and a log line)
    /// when the text is not well-formed; then nothing is added.
    bool loadAimlString(const QString &aimlText);
    /// Adds the categories of a file. False when it cannot be opened (nothing
    /// logged) or is not well-formed (logged).
    bool loadAimlFile(const QString &fileName);
    /// Adds the categories of an already parsed document.
    void loadAimlDocument(const QDomDocument &document);

    /// A file read and parsed apart from any interpreter, so that several files can be
    /// parsed on threads of their own while one interpreter adds them in order.
    struct ParsedFile
    {
        QString fileName;
        QDomDocument document;
        /// The log line of a file that could not be parsed; empty when it was.
        QString error;
        /// False when the file could not be opened or read (nothing to log).
        bool opened = false;
    };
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

    /// The conversation that requests read and change from now on (variables,
    /// histories, topic); not owned. Null selects the interpreter's own, which is
    /// also the one in use from construction.
    void setMemory(ConversationMemory *memory);
    ConversationMemory &memory() { return *m_memory; }

    /// Replaces the bot properties that "bot" elements give. Patterns take them when
    /// they are loaded, templates when they are answered.
    void setBotVariables(const QMap<QString, QString> &variables);
    /// The swaps of "person", "person2" and "gender"; the built-in tables until set.
    void setWordSubstitutions(std::shared_ptr<const WordSubstitutions> substitutions);
    /// How many categories the graph holds.
    int categoryCount() const { return m_categoryCount; }
    /// What "id" answers: who the interpreter talks with.
    void setUserId(const QString &id) { m_userId = id; }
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

    /// A category as loading reads it from a "category" element: its pattern (as
    /// written; normalised when it is filed), that-pattern and topic, identifier and
    /// template (null for none).
    struct Category
    {
        QString pattern;
        QString that;
        QString topic;
        qint64 id = -1;
        TemplatePointer templateNode;
    };
    /// Files `category` in the graph, without a document. Among categories of the
    /// same pattern, that and topic, the one of the greater `order` answers first;
    /// loading gives each category a greater order than any before it. Returns the
    /// handle for removeCategory().
    Leaf *addCategory(const Category &category, quint64 order);
    /// Takes a category out of the graph again, and the nodes that only it used.
    void removeCategory(Leaf *leaf);
    static void setCategoryId(Leaf *leaf, qint64 id);
    static void setCategoryTemplate(Leaf *leaf, const TemplatePointer &templateNode);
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
    int documentLoads() const { return m_documentLoads; }
    /// Writes `text` to the log as it is.
    void writeToLog(const QString &text) { writeLog(text); }

    /// What the category evaluated last took from its input: the text of each
    /// wildcard of its pattern, and the item its template's "random" chose (counted
    /// from 0; -1 when it has none). Reset at the start of every top-level request.
    struct CategoryTrace
    {
        QStringList starCaptures;
        int randomChoice = -1;
        int sraiDepth = 0;
        /// The pattern, as the graph holds it, that the request's first sentence
        /// matched, before any "srai"; null when none did.
        QString inputPattern;
    };
    const CategoryTrace &lastCategoryTrace() const { return m_lastCategoryTrace; }
    /// The current value of a user variable; empty when unset. Reading creates nothing.
    QString variable(const QString &name) const { return m_memory->variables.value(name); }

    /// The words of `text` as patterns are stored and inputs are matched: every
    /// character but letters, digits, "*", "_" and the space dropped, lower case,
    /// split at spaces.
    static QStringList normalizedWords(const QString &text);

private:
    /// The state of one sentence of a request, shared by its search through the graph
    /// and the evaluation of the category found: the words, the that-sentence and topic
    /// fixed for the whole request, the captures, and the identifiers of the evaluated
    /// categories (appended to the caller's list).
    struct Context
    {
        explicit Context(QList<qint64> &ids) : matchedIds(ids) { }

        QList<qint64> &matchedIds;
        // Matched as normalised words; captured, once a category is chosen, from the
        // same words in the writer's letters, which the texts as given still hold.
        // The words are views into `normalized`: one allocation per sentence, not one
        // per word (bench_scale, "request with trace log").
        QString normalized;
        QVector<QStringView> words;
        QString sentence;
        QStringList thatWords;
        QString that;
        QStringList topicWords;
        QString topic;
        bool conditionsSplit = false;
        /// Splits that and topic into thatWords and topicWords, once.
        void splitConditions()
        {
            if (conditionsSplit)
                return;
            thatWords = normalizedWords(that);
            topicWords = normalizedWords(topic);
            conditionsSplit = true;
        }
        QStringList starCaptures;
        QStringList thatCaptures;
        QStringList topicCaptures;
    };

    // Pattern graph
    static void normalizeString(QString &text);
    static QString wordCharactersOf(const QString &text);
    /// normalizedWords() in the writer's letters: the same words, case kept.
    static QStringList casedWords(const QString &text);
    /// The words of `text` split at spaces, without empty words, as views into it.
    static QVector<QStringView> wordViews(const QString &text);
    static QString lowerCase(const QString &text);
    bool insertLeaf(const QString &pattern, Leaf *leaf);
    Node *childForWord(Node *node, QStringView word);
    Leaf *matchNode(Node *node, int position, Context &context);
    Leaf *matchChildren(Node *node, int position, Context &context);
    Leaf *matchLeaves(Node *node, Context &context);
    QVector<QStringView> patternWords(const Leaf *leaf) const;
    void dumpNode(const Node *node, int depth, QString &text);
    void describeNode(const Node *node, const QString &path, QString &text) const;

    // Template evaluation
    QString evaluateNode(const TemplateNode &node, Context &context);
    QString evaluateNodeBelowLimit(const TemplateNode &node, Context &context);
    QString evaluateChildren(const TemplateNode &node, Context &context);
    QString evaluateRandom(const TemplateNode &node, Context &context);
    QString evaluateCondition(const TemplateNode &node, Context &context);
    QString evaluateEmptyElement(const TemplateNode &node, Context &context);
    QString evaluateElementWithContent(const TemplateNode &node, const QString &content);
    void learn(const QString &fileName);
    QString learnRefusal(const QString &fileName, QString &canonicalName) const;
    QString previousAnswerSentence(const QString &index) const;
    bool variableMatches(const QString &name, const QString &value);
    QList<const TemplateNode *> childElementsByName(const TemplateNode &node, const QString &name);
    void warnUnknownTag(const QString &name);

    // Response cycle
    QString answerRequest(const QString &input, QList<qint64> &matchedIds, bool isSrai);
    QString answerSentences(const QString &input, QList<qint64> &matchedIds, bool &failed);
    QString answerCategory(Leaf *leaf, Context &context);
    void rememberAnswer(const QString &answer);
    QString applySubstitutions(const QString &text) const;
    QString currentThat() const;
    QString indent() const;
    void writeLog(const QString &message);
    /// writeLog() of the concatenated parts, appended one by one to the held text; an
    /// Indent() part stands for the indentation of the request in progress.
    template<typename... Parts> void writeLogParts(const Parts &...parts)
    {
        // Without a device the stream would only buffer, growing without bound.
        if (!m_log.device())
            return;
        (appendToHeldLog(parts), ...);
        writeHeldLog();
    }
    struct Indent
    {
    };
    template<typename Part> void appendToHeldLog(const Part &part) { m_heldLog.append(part); }
    void appendToHeldLog(Indent);
    void writeHeldLog();

    void releaseLeaves();

    // Loading
    bool loadOpenAimlFile(QFile &file, const QString &fileName);
    static ParsedFile parseOpenAimlFile(QFile &file, const QString &fileName);
    bool addParsedFile(const ParsedFile &file, const QString &loadingKey);
    bool isBeingLoaded(const QString &loadingKey, const QString &fileName);
    static QString nestingError(int depth, const QString &source);
    bool nestingIsBounded(int depth, const QString &source);
    template<typename Add> void forEachCategory(const QDomDocument &document, Add add);
    Category readCategory(const QDomNode &category, const QString &topic, bool &evaluatedPattern);
    bool readXmlFile(const QString &fileName, QDomDocument &document);

    ConversationMemory m_ownMemory;
    ConversationMemory *m_memory;
    QMap<QString, QString> m_botVariables;
    std::shared_ptr<const WordSubstitutions> m_wordSubstitutions;
    QString m_userId;
    // How many categories the graph holds, for "size".
    int m_categoryCount = 0;
    QList<QRegExp> m_substitutionPatterns;
    QStringList m_substitutionTexts;
    // Every node but the root, every leaf, the nodes' child indexes and words, released
    // with the interpreter: the large blocks of the words, the child indexes and the
    // nodes before the leaves' many small templates, which costs the allocator far less
    // than the other way round.
    ObjectArena<Leaf> m_leaves;
    ObjectArena<Node> m_nodes;
    ObjectArena<ChildIndex> m_childIndexes;
    WordStore m_words;
    Node m_root;
    quint64 m_lastOrder = 0;
    int m_documentLoads = 0;
    int m_sraiDepth;
    // Elements being evaluated, over all nested requests.
    int m_evaluationDepth;
    // The categories evaluated during the current top-level request.
    // Few per request, so a list searched from the start costs less than a set.
    QVector<const Leaf *> m_visitedTemplates;
    QTextStream m_log;
    // Log text of the top-level request in progress, written when it ends.
    QString m_heldLog;
    bool m_holdingLog = false;
    // For each wildcard node of the search in progress, the lowest word position at
    // which it failed; it fails there and at every later position.
    QHash<const Node *, int> m_wildcardFailedFrom;
    // Canonical names of the AIML files whose categories are being added right now.
    QSet<QString> m_filesBeingLoaded;
    CategoryTrace m_lastCategoryTrace;
};

#endif // QIV_AIMLPARSER_H
