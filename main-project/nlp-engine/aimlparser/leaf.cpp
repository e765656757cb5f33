/*
 * Holds a leaf's optional that and topic in one block, which setConditions fills, the getters read
 * and precedes ranks by through the weight.
 */
#include "nlp-engine/aimlparser/leaf.h"

namespace Qiv {
namespace Aiml {

namespace {

// The getters return references, so the empty case needs objects that outlive the call.
const QString NoText;
const QStringList NoWords;

} // namespace

int Leaf::weight() const
{
    return (topic().isEmpty() ? 0 : 2) + (that().isEmpty() ? 0 : 1);
}

const QString &Leaf::that() const
{
    return m_conditions ? m_conditions->that : NoText;
}

const QString &Leaf::topic() const
{
    return m_conditions ? m_conditions->topic : NoText;
}

const QStringList &Leaf::thatWords() const
{
    return m_conditions ? m_conditions->thatWords : NoWords;
}

const QStringList &Leaf::topicWords() const
{
    return m_conditions ? m_conditions->topicWords : NoWords;
}

void Leaf::setConditions(const QString &that, const QString &topic)
{
    if (that.isEmpty() && topic.isEmpty()) {
        // Drops earlier conditions too, so the getters return the empty values again.
        m_conditions.reset();
        return;
    }
    m_conditions = std::make_unique<Conditions>();
    m_conditions->that = that;
    m_conditions->topic = topic;
    m_conditions->thatWords = that.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    m_conditions->topicWords = topic.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool Leaf::precedes(const Leaf &other) const
{
    const int ownWeight = weight();
    const int otherWeight = other.weight();
    // Weights 2 and 1 decide alone; at equal weights, order 7 precedes order 4.
    return ownWeight != otherWeight ? ownWeight > otherWeight : m_order > other.m_order;
}

} // namespace Aiml
} // namespace Qiv
