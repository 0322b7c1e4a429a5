// The add-in's classes by ProgID, its registration entry point and its factories. Registering
// the library also writes its entry as a spreadsheet add-in that loads at start.

#include "addin/clsAddBrowse.h"
#include "addin/clsExcelVB.h"
#include "addin/dsrPriceList.h"
#include "platform/com/ClassRegistry.h"
#include "platform/excel/AddinRegistry.h"

COM_EXPORT void PriceSheetAddin_dsrPriceList_Create(com::ObjectRef* out) {
  *out = std::make_shared<PriceSheetAddin::dsrPriceList>();
}

COM_EXPORT void PriceSheetAddin_clsAddBrowse_Create(com::ObjectRef* out) {
  *out = std::make_shared<PriceSheetAddin::clsAddBrowse>();
}

COM_EXPORT void PriceSheetAddin_clsExcelVB_Create(com::ObjectRef* out) {
  *out = std::make_shared<PriceSheetAddin::clsExcelVB>();
}

COM_EXPORT void PriceSheetRegisterServer(const char* libraryPath) {
  com::ClassRegistry::Register(PriceSheetAddin::kAddinProgId, libraryPath, "PriceSheetAddin_dsrPriceList_Create");
  com::ClassRegistry::Register(PriceSheetAddin::kAddBrowseProgId, libraryPath, "PriceSheetAddin_clsAddBrowse_Create");
  com::ClassRegistry::Register(PriceSheetAddin::kExcelVBProgId, libraryPath, "PriceSheetAddin_clsExcelVB_Create");
  excel::AddinRegistry::Register({.progId = PriceSheetAddin::kAddinProgId,
                                  .friendlyName = PriceSheetAddin::kAddinFriendlyName,
                                  .description = "",
                                  .loadBehavior = excel::kLoadAtStartup,
                                  .commandLineSafe = 0});
}
