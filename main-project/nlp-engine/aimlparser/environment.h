#ifndef QIV_AIML_ENVIRONMENT_H
#define QIV_AIML_ENVIRONMENT_H

#include "nlp-engine/aimlparser/categorytrace.h"
#include "nlp-engine/aimlparser/inputsubstitutions.h"
#include "nlp-engine/aimlparser/mapfiles.h"
#include "nlp-engine/aimlparser/patterngraph.h"

#include <QMap>
#include <QString>
#include <QStringView>
#include <QVector>

#include <memory>

namespace Qiv {
namespace Aiml {

struct ConversationMemory;
class Evaluation;
class Leaf;
class Loader;
class TraceWriter;
class WordSubstitutions;

/// What the requests of one interpreter share, which outlives them: its stages, the
/// conversation and properties they read, and storage each request borrows.
struct Environment
{
    Environment(PatternGraph &graph, Loader &loader, TraceWriter &log)
        : graph(graph), loader(loader), log(log)
    { }

    Environment(const Environment &) = delete;
    Environment &operator=(const Environment &) = delete;

    PatternGraph &graph;
    Loader &loader;
    TraceWriter &log;
    /// Not owned; never null.
    ConversationMemory *memory = nullptr;
    QMap<QString, QString> botVariables;
    std::shared_ptr<const WordSubstitutions> wordSubstitutions;
    QString userId;
    InputSubstitutions inputSubstitutions;
    /// Of the latest top-level request.
    CategoryTrace lastCategoryTrace;
    /// Whether a category whose pattern is nothing but wildcards answers a top-level
    /// request (PatternGraph::match); within a "srai" it always may.
    bool catchAllsAnswer = true;
    /// What "map" elements look up.
    MapFiles maps;

    // Lent to each request, so that their storage serves every request instead of
    // being allocated anew each time (bench_interpreter).
    /// A category being evaluated, and the normalised words of the sentence it was
    /// entered with (those of a sentence context that outlives the entry).
    struct ActiveCategory
    {
        const Leaf *leaf;
        const QVector<QStringView> *words;
        /// The variables its template sets with "var", which no other category sees.
        QMap<QString, QString> locals;
    };
    /// The categories whose templates are being evaluated right now, outermost first:
    /// entering one of them again with the same sentence would never end. Few at a
    /// time, so a list searched from the start costs less than a set.
    QVector<ActiveCategory> activeCategories;
    PatternGraph::WildcardFailures wildcardFailures;

    /// The request in progress, if any: a pattern that a "learn" of it loads is
    /// evaluated within it.
    Evaluation *current = nullptr;
};

} // namespace Aiml
} // namespace Qiv

#endif // QIV_AIML_ENVIRONMENT_H
