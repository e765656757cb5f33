#ifndef QIV_WORDSUBSTITUTIONS_H
#define QIV_WORDSUBSTITUTIONS_H

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

namespace Qiv {
namespace Aiml {

/// The word swaps of the AIML elements "person" (first and second person), "person2"
/// (first and third person) and "gender" (male and female), one table per language. A
/// text is swapped with the table of the language whose words it holds most of; the
/// swaps of one text happen at once, so a word swapped is never swapped back.
class WordSubstitutions
{
public:
    enum Kind { Person, Person2, Gender };

    /// The built-in English and Spanish tables.
    static std::shared_ptr<const WordSubstitutions> defaults();
    /// The tables of the substitutions file `fileName` when it is there and readable,
    /// else the built-in ones. A file replaces the kinds it has a table for.
    static std::shared_ptr<const WordSubstitutions> fromFile(const QString &fileName);

    /// Reads the file: a root element holding "person", "person2" and "gender" elements,
    /// each a table of "substitute" elements with the attributes "old" and "new" (a
    /// word or words of any case). False when the file cannot be read or holds no
    /// table; nothing changes then.
    bool load(const QString &fileName);

    QString apply(Kind kind, const QString &text) const;

    /// The name of the substitutions file the program reads from its working directory.
    static const char *const FileName;

private:
    /// (old words, lower case; new text)
    typedef QList<QPair<QStringList, QString>> Table;

    std::array<QList<Table>, 3> m_tables;
};

} // namespace Aiml
} // namespace Qiv

#endif // QIV_WORDSUBSTITUTIONS_H
