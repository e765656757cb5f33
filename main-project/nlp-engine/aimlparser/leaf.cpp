#include "nlp-engine/aimlparser/leaf.h"

int Leaf::weight() const
{
    return (m_topic.isEmpty() ? 0 : 2) + (m_that.isEmpty() ? 0 : 1);
}
