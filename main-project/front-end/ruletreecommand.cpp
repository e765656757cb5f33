#include "front-end/ruletreecommand.h"

namespace Qiv {
namespace FE {

RuleTreeCommand::RuleTreeCommand(RuleTreeModel *model) : m_model(model)
{ }

} // namespace FE
} // namespace Qiv
