#include "nlp-engine/aimlparser/wordstore.h"

#include <algorithm>

namespace Qiv {
namespace Aiml {

namespace {

constexpr qsizetype BlockSize = 8192;

} // namespace

QStringView WordStore::store(QStringView word)
{
    if (word.size() > m_end - m_next) {
        // A word longer than a block gets a block of its own; what is left of the
        // current block stays unused.
        const qsizetype size = std::max(BlockSize, word.size());
        m_blocks.push_back(std::make_unique<QChar[]>(size));
        m_next = m_blocks.back().get();
        m_end = m_next + size;
    }
    QChar *start = m_next;
    m_next = std::copy(word.begin(), word.end(), start);
    return QStringView(start, word.size());
}

void WordStore::clear()
{
    m_blocks.clear();
    m_next = nullptr;
    m_end = nullptr;
}

} // namespace Aiml
} // namespace Qiv
