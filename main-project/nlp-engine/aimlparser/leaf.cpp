#include "nlp-engine/aimlparser/leaf.h"

int Leaf::weight() const
{
    return (m_topic.isEmpty() ? 0 : 2) + (m_that.isEmpty() ? 0 : 1);
}

bool Leaf::precedes(const Leaf &other) const
{
    const int ownWeight = weight();
    const int otherWeight = other.weight();
    return ownWeight != otherWeight ? ownWeight > otherWeight : m_order > other.m_order;
}
