#include "engine/core/ErpObjects.h"

#include <string>

#include "engine/contracts/ErpConnection.h"
#include "engine/contracts/ErpStatement.h"
#include "engine/core/GeneralData.h"
#include "platform/com/ClassRegistry.h"

namespace OrvPriceListEx {

std::shared_ptr<contracts::ErpStatement> NewErpStatement() {
  return com::CreateObjectAs<contracts::ErpStatement>(contracts::kErpStatementProgId, "a statement");
}

std::shared_ptr<contracts::ErpConnection> NewErpConnection() {
  return com::CreateObjectAs<contracts::ErpConnection>(contracts::kErpConnectionProgId, "an ERP connection");
}

std::shared_ptr<contracts::ErpConnection> KeptErpConnection(std::shared_ptr<contracts::ErpConnection>& slot) {
  if (!slot) slot = NewErpConnection();
  return CheckConnection(slot);
}

}  // namespace OrvPriceListEx
