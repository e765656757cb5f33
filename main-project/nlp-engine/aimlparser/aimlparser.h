#ifndef QIV_AIMLPARSER_H
#define QIV_AIMLPARSER_H

#include "nlp-engine/aimlparser/node.h"
#include "nlp-engine/aimlparser/objectarena.h"
#include "nlp-engine/aimlparser/wordstore.h"

#include <QDomDocument>
#include <QDomNode>
#include <QLinkedList>
#include <QList>
#include <QMap>
#include <QPair>
#include <QRegExp>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextStream>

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

    /// Answers `input`. Top-level callers pass `isSrai` false and an empty list;
    /// `matchedIds` receives the identifiers of the evaluated categories in
    /// evaluation order. "Internal Error!" when a sentence matches nothing.
    QString getResponse(const QString &input, QList<int> &matchedIds, const bool &isSrai);
    QString getResponse(const QString &input, const bool &isSrai);

    /// Replaces the bot properties that "bot" elements give. Patterns take them when
    /// they are loaded, templates when they are answered.
    void setBotVariables(const QMap<QString, QString> &variables);
    /// Fills the bot properties (`botVariables` true) or the user variables.
    bool loadVariables(const QString &fileName, const bool &botVariables);
    /// Rewrites an existing variables file with the user variables, keeping the
    /// previous contents in `fileName` + ".bak".
    bool saveVariables(const QString &fileName);
    /// Appends the substitution pairs of a file.
    bool loadSubstitutions(const QString &fileName);

    /// Writes the whole graph to the log.
    void dumpGraph();

private:
    friend class TestAimlParser;

    // Pattern graph
    void normalizeString(QString &text);
    void insertLeaf(const QString &pattern, Leaf *leaf);
    // Starts loading the memory that inserting `pattern` will first look at, so that
    // the rest of reading its category overlaps with the wait.
    void prefetchRootChild(const QString &pattern);
    QChar *wordBufferFor(const QString &pattern);
    Node *childForWord(Node *node, QStringView word);
    bool matchNode(Node *node, QStringList::const_iterator &position, const QStringList &words,
        const QString &that, const QString &topic, QStringList &thatCaptures,
        QStringList &topicCaptures, Leaf *&leaf);
    bool matchChildren(Node *node, const QStringList::const_iterator &position,
        const QStringList &words, const QString &that, const QString &topic,
        QStringList &thatCaptures, QStringList &topicCaptures, Leaf *&leaf);
    bool matchLeaves(Node *node, const QString &that, const QString &topic,
        QStringList &thatCaptures, QStringList &topicCaptures, Leaf *&leaf);
    bool exactMatch(const QString &pattern, const QString &input, QStringList &captures);
    QString patternPath(const Leaf *leaf);
    void dumpNode(const Node *node, int depth, QString &text);

    // Template evaluation
    QString evaluateNode(const QDomNode &node, QList<int> &matchedIds,
        const QStringList &starCaptures, const QStringList &thatCaptures,
        const QStringList &topicCaptures);
    QString evaluateChildren(const QDomNode &node, QList<int> &matchedIds,
        const QStringList &starCaptures, const QStringList &thatCaptures,
        const QStringList &topicCaptures);
    QString evaluateRandom(const QDomNode &node, QList<int> &matchedIds,
        const QStringList &starCaptures, const QStringList &thatCaptures,
        const QStringList &topicCaptures);
    QString evaluateCondition(const QDomNode &node, QList<int> &matchedIds,
        const QStringList &starCaptures, const QStringList &thatCaptures,
        const QStringList &topicCaptures);
    QString evaluateEmptyElement(const QDomNode &node, QList<int> &matchedIds,
        const QStringList &starCaptures, const QStringList &thatCaptures,
        const QStringList &topicCaptures);
    QString evaluateElementWithContent(const QDomNode &node, const QString &content);
    QString previousAnswerSentence(const QString &index) const;
    bool variableMatches(const QString &name, const QString &value);
    QLinkedList<QDomNode> childElementsByName(const QDomNode &node, const QString &name);
    void warnUnknownTag(const QString &name);

    // Response cycle
    QString answerSentences(const QString &input, QList<int> &matchedIds, bool &failed);
    QString answerCategory(Leaf *leaf, const QString &sentence, QList<int> &matchedIds,
        const QStringList &thatCaptures, const QStringList &topicCaptures);
    void rememberAnswer(const QString &answer);
    QString applySubstitutions(const QString &text) const;
    QString currentThat() const;
    QString indent() const;
    void writeLog(const QString &message);

    // Loading
    void parseCategory(const QDomNode &category, const QString &topic);
    bool readXmlFile(const QString &fileName, QDomDocument &document);

    QMap<QString, QString> m_variables;
    QMap<QString, QString> m_botVariables;
    QList<QRegExp> m_substitutionPatterns;
    QStringList m_substitutionTexts;
    QStringList m_inputHistory;
    QList<QStringList> m_thatHistory;
    // Every node but the root, every leaf and the nodes' words, released with the
    // interpreter.
    WordStore m_words;
    ObjectArena<Node> m_nodes;
    ObjectArena<Leaf> m_leaves;
    Node m_root;
    // Holds one normalised pattern word at a time while a pattern is inserted.
    QString m_wordBuffer;
    int m_sraiDepth;
    // The categories evaluated during the current top-level request.
    QSet<const Leaf *> m_visitedTemplates;
    QTextStream m_log;
    // (wildcard node, word position) pairs that failed in the search in progress.
    QSet<QPair<const Node *, int>> m_failedWildcards;
    // Loaded documents stay whole while the interpreter lives: the leaves refer into
    // them, and releasing the rest of a large document costs as much as a tenth of
    // loading it.
    QList<QDomDocument> m_documents;
    // Canonical names of the AIML files whose categories are being added right now.
    QSet<QString> m_filesBeingLoaded;
};

#endif // QIV_AIMLPARSER_H
