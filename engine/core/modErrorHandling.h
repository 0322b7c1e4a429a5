#pragma once
// The engine's error convention. Inner procedures save the error they trapped and raise it
// again with their context, so the source collects one line per procedure passed (innermost
// first) while number and description stay those of the first failure; procedures that start a
// user action report the error and return normally (see ErrorTrap).

#include <cstdint>
#include <string>
#include <string_view>

namespace OrvPriceListEx {

// The saved copy of the last trapped error, one per thread as the current error is. Meaningful
// only between SaveErrorState and the following RaiseErrorContext.
extern thread_local int32_t g_lErrNumber;
extern thread_local std::string g_sErrSource;
extern thread_local std::string g_sErrDescription;
extern thread_local int32_t g_lErrLine;  // statement at which it was trapped; 0 for an unnumbered statement

// Copies the current error (com::Err()) and the statement number lErl into the saved fields.
void SaveErrorState(int32_t lErl);
// Puts the saved number, source and description back into the current error.
void RestoreErrorState();
// Raises the saved error again with the source "Line No.: <line> " (when the line is not 0)
// followed by ErrorSourceTrail(sContext). Never returns.
[[noreturn]] void RaiseErrorContext(std::string_view sContext);
// The saved source, CR LF, then sContext; sContext alone when the saved source is blank.
std::string ErrorSourceTrail(std::string_view sContext);

}  // namespace OrvPriceListEx
