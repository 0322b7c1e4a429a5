// The classes of this library by ProgID: its registration entry point and its factory.

#include "components/rangekit/RangeList.h"
#include "engine/contracts/IrList.h"
#include "platform/com/ClassRegistry.h"

COM_EXPORT void RangeKit_RangeList_Create(com::ObjectRef* out) { *out = std::make_shared<rangekit::RangeList>(); }

COM_EXPORT void PriceSheetRegisterServer(const char* libraryPath) {
  com::ClassRegistry::Register(contracts::kRangeListProgId, libraryPath, "RangeKit_RangeList_Create");
}
