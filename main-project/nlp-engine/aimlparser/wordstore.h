#ifndef QIV_WORDSTORE_H
#define QIV_WORDSTORE_H

#include <QChar>
#include <QStringView>

#include <memory>
#include <vector>

namespace Qiv {
namespace Aiml {

/// Keeps the characters of the pattern graph's words, packed into large blocks that
/// are all released with the store, so that a node's word costs no allocation of
/// its own. Views it hands out stay valid as long as the store lives.
class WordStore
{
public:
    WordStore() = default;

    WordStore(const WordStore &) = delete;
    WordStore &operator=(const WordStore &) = delete;

    /// A lasting copy of `word`.
    QStringView store(QStringView word);
    /// Releases every word; the views handed out are no longer valid.
    void clear();

private:
    std::vector<std::unique_ptr<QChar[]>> m_blocks;
    // The unused part of the last block.
    QChar *m_next = nullptr;
    QChar *m_end = nullptr;
};

} // namespace Aiml
} // namespace Qiv

#endif // QIV_WORDSTORE_H
