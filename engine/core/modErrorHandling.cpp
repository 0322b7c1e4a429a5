/*
 * Carries a trapped error from procedure to procedure: SaveErrorState copies it aside, then
 * RaiseErrorContext restores it and raises it with a longer source.
 */
#include "engine/core/modErrorHandling.h"

#include "components/common/IsBlank.h"
#include "platform/com/ErrObject.h"

namespace OrvPriceListEx {

thread_local int32_t g_lErrNumber = 0;
thread_local std::string g_sErrSource;
thread_local std::string g_sErrDescription;
thread_local int32_t g_lErrLine = 0;

void SaveErrorState(int32_t lErl) {
  const com::ErrObject& err = com::Err();
  g_lErrNumber = err.Number();
  g_sErrSource = err.Source();
  g_sErrDescription = err.Description();
  g_lErrLine = lErl;
}

void RestoreErrorState() {
  com::ErrObject& err = com::Err();
  err.Number(g_lErrNumber);
  err.Source(g_sErrSource);
  err.Description(g_sErrDescription);
}

std::string ErrorSourceTrail(std::string_view sContext) {
  if (common::IsBlank(g_sErrSource)) return std::string(sContext);
  return g_sErrSource + "\r\n" + std::string(sContext);
}

void RaiseErrorContext(std::string_view sContext) {
  const std::string prefix = g_lErrLine != 0 ? "Line No.: " + std::to_string(g_lErrLine) + " " : std::string();
  RestoreErrorState();
  com::Err().Raise(g_lErrNumber, prefix + ErrorSourceTrail(sContext), g_sErrDescription);
}

}  // namespace OrvPriceListEx
