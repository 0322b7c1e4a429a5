#pragma once
// The engine-wide error report: shows the current error (com::Err()) with the context of the
// reporting procedure through the ui service, then returns. It counts its reports, so that the
// host can tell that a command reported a failure.

#include <string_view>

namespace common {

class ErrorReport {
 public:
  // Reports the current error with the reporting procedure's context text.
  void ReportError(std::string_view context);

  static int ReportCount();
  static void ResetReportCount();
};

// The one instance, created on first use.
ErrorReport& g_oErrorReport();

}  // namespace common
