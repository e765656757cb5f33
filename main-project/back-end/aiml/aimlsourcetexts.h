#ifndef QIV_BE_AIMLSOURCETEXTS_H
#define QIV_BE_AIMLSOURCETEXTS_H

#include "nlp-engine/aimlparser/aimlsource.h"

#include <QCoreApplication>
#include <QString>

namespace Qiv {
namespace BE {

/// Why an AIML file was refused, in the user's words, wherever the user is told.
class AimlSourceTexts
{
    Q_DECLARE_TR_FUNCTIONS(Qiv::BE::AimlSourceTexts)

public:
    /// "<fileName> cannot be read: ..." or "<fileName>: <why it was refused>".
    static QString fileRefusal(const QString &fileName, const Aiml::AimlSource::Error &error);
};

} // namespace BE
} // namespace Qiv

#endif // QIV_BE_AIMLSOURCETEXTS_H
