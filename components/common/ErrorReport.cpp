/*
 * Passes the current error to the ui service and keeps one count for all instances.
 */
#include "components/common/ErrorReport.h"

#include "platform/com/ErrObject.h"
#include "platform/ui/Service.h"

namespace common {
namespace {
int g_iReports = 0;
}

void ErrorReport::ReportError(std::string_view context) {
  // Counted before the ui call, so the report counts even if showing it throws.
  ++g_iReports;
  const com::ErrObject& err = com::Err();
  ui::Current().ReportError(ui::ErrorInfo{err.Number(), err.Description(), err.Source(), std::string(context)});
}

int ErrorReport::ReportCount() { return g_iReports; }
void ErrorReport::ResetReportCount() { g_iReports = 0; }

ErrorReport& g_oErrorReport() {
  static ErrorReport report;
  return report;
}

}  // namespace common
