/*
 * Moves a caught exception into the current error, then passes it on or reports it. Reraise and
 * Report call Catch first; a handler that edits the error calls Catch itself and then the Current
 * form, which leaves the edit in place.
 */
#include "engine/core/ErrorTrap.h"

#include <exception>

#include "components/common/ErrorReport.h"
#include "engine/core/modErrorHandling.h"
#include "platform/com/Error.h"

namespace OrvPriceListEx {

std::string ErrorTrap::Context() const {
  return std::string(m_sProcedure) + (m_eKind == Module::Class ? " of Class Module " : " of Form ") + m_sModule;
}

std::string ErrorTrap::ContextWithLine() const { return Context() + " Line#:" + std::to_string(m_lLine); }

com::ErrObject& ErrorTrap::Catch() const {
  com::Err().SetFromException(std::current_exception());
  return com::Err();
}

void ErrorTrap::Reraise(std::string_view sContext) const {
  Catch();
  ReraiseCurrent(sContext);
}

void ErrorTrap::ReraiseCurrent(std::string_view sContext) const {
  // Saving comes first because RaiseErrorContext builds the new error from the saved fields alone.
  SaveErrorState(m_lLine);
  RaiseErrorContext(sContext);
}

void ErrorTrap::Report(std::string_view sContext) const {
  Catch();
  ReportCurrent(sContext);
}

void ErrorTrap::ReportCurrent(std::string_view sContext) const { common::g_oErrorReport().ReportError(sContext); }

void RaiseAppError(int32_t offset, std::string description) {
  throw com::Error(com::vbObjectError + offset, "", std::move(description));
}

}  // namespace OrvPriceListEx
