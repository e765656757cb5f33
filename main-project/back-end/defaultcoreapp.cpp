/*
 * Builds a CoreApp that answers through a SimpleAimlEngine, which the CoreApp then owns and
 * deletes.
 */
#include "back-end/defaultcoreapp.h"

#include "back-end/coreapp.h"
#include "nlp-engine/aimlengine/simpleaimlengine.h"
#include "nlp-engine/defaultsanitizer.h"

namespace Qiv {
namespace BE {

CoreApp *makeDefaultCoreApp(QObject *parent)
{
    return new CoreApp(new Nlp::SimpleAimlEngine(new Nlp::DefaultSanitizer), parent);
}

} // namespace BE
} // namespace Qiv
