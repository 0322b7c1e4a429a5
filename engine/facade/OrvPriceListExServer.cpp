// The engine's classes by ProgID: its registration entry point and the facade's factory (the
// other creatable classes have their factories beside their code).

#include "engine/data/clsPriceListD.h"
#include "engine/facade/clsOrvPriceEx.h"
#include "engine/pricelist/clsOrvPriceList.h"
#include "engine/pricelist/clsPriceListDetailList.h"
#include "engine/pricelist/colOrvSOPPriceListDetail.h"
#include "platform/com/ClassRegistry.h"

// Called by its exported name, which is given as text in the registration below. The new facade is
// handed over in a shared_ptr, which its use of shared_from_this needs.
COM_EXPORT void OrvPriceListEx_clsOrvPriceEx_Create(com::ObjectRef* out) {
  *out = std::make_shared<OrvPriceListEx::clsOrvPriceEx>();
}

// Ties each ProgID to this library's path and the name of a factory function. The names are plain
// strings, so the compiler does not notice when a factory is renamed; both places must change
// together.
COM_EXPORT void PriceSheetRegisterServer(const char* libraryPath) {
  using com::ClassRegistry;
  ClassRegistry::Register(OrvPriceListEx::kFacadeProgId, libraryPath, "OrvPriceListEx_clsOrvPriceEx_Create");
  ClassRegistry::Register(OrvPriceListEx::kPriceListDProgId, libraryPath, "OrvPriceListEx_clsPriceListD_Create");
  ClassRegistry::Register(OrvPriceListEx::kPriceListProgId, libraryPath, "OrvPriceListEx_clsOrvPriceList_Create");
  ClassRegistry::Register(OrvPriceListEx::kSOPPriceListDetailsProgId, libraryPath,
                          "OrvPriceListEx_colOrvSOPPriceListDetail_Create");
  ClassRegistry::Register(OrvPriceListEx::kPriceListDetailListProgId, libraryPath,
                          "OrvPriceListEx_clsPriceListDetailList_Create");
}
