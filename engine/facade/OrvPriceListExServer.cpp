// The engine's classes by ProgID: its registration entry point and its factory.

#include "engine/facade/clsOrvPriceEx.h"
#include "platform/com/ClassRegistry.h"

COM_EXPORT void OrvPriceListEx_clsOrvPriceEx_Create(com::ObjectRef* out) {
  *out = std::make_shared<OrvPriceListEx::clsOrvPriceEx>();
}

COM_EXPORT void PriceSheetRegisterServer(const char* libraryPath) {
  com::ClassRegistry::Register(OrvPriceListEx::kFacadeProgId, libraryPath, "OrvPriceListEx_clsOrvPriceEx_Create");
}
