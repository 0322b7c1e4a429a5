/*
 * Creates statements and connections by ProgID, checking their kind in Create before handing them
 * out, and can hold one connection across calls in a caller's slot.
 */
#include "engine/data/ErpObjects.h"

#include <string>

#include "engine/contracts/ErpConnection.h"
#include "engine/contracts/ErpStatement.h"
#include "engine/facade/GeneralData.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/Error.h"

namespace OrvPriceListEx {

namespace {

template <class T>
std::shared_ptr<T> Create(const char* progId, const char* kind) {
  auto object = std::dynamic_pointer_cast<T>(com::CreateObject(progId));
  // The cast gives null for an object of another kind as well as for no object, so both fail here
  // instead of at the caller's first use.
  if (!object) {
    throw com::Error(com::vbErr::TypeMismatch, "",
                     std::string("Type mismatch: the object created as ") + progId + " is not " + kind);
  }
  return object;
}

}  // namespace

std::shared_ptr<contracts::ErpStatement> NewErpStatement() {
  return Create<contracts::ErpStatement>(contracts::kErpStatementProgId, "a statement");
}

std::shared_ptr<contracts::ErpConnection> NewErpConnection() {
  return Create<contracts::ErpConnection>(contracts::kErpConnectionProgId, "an ERP connection");
}

std::shared_ptr<contracts::ErpConnection> KeptErpConnection(std::shared_ptr<contracts::ErpConnection>& slot) {
  // A failed creation throws before the assignment, so the slot stays empty and the next call
  // tries again.
  if (!slot) slot = NewErpConnection();
  return CheckConnection(slot);
}

}  // namespace OrvPriceListEx
