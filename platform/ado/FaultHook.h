#pragma once
// A test hook in front of every call a provider makes to its database (internal to platform/ado):
// the fault sweeps use it to fail the N-th call of a run, or to stop the process before it so that
// the server can be disturbed meanwhile, and to log the calls for counting them.
//
// It is switched on only by the environment of the process, never by a connection string or a
// workbook:
//   PRICESHEET_ADO_FAULT=ITEM[,ITEM...]   with items
//     log:PATH   append "N<TAB>provider<TAB>call<TAB>statement" for every call to PATH
//     fail:N     call N fails as its database would, with "injected fault at database call N"
//     fail:N-    call N and every call after it fail, as when the database has gone away
//     stop:N     the process stops itself (SIGSTOP) before call N and goes on when continued
// Calls are numbered from 1 across the whole process. Only a build configured with
// -DPRICESHEET_ADO_FAULT_HOOK=ON (the test presets) has the hook, and there an unset variable
// costs one test of a flag per call; in any other build it is nothing.

#include <string_view>

namespace ado::detail {

class FaultHook {
 public:
  // Called by a provider just before a call reaches its database. Fails with adErr::ProviderFailed
  // for the call the hook is told to fail, and for every call when the variable cannot be read.
  static void Reach(std::string_view provider, std::string_view call, std::string_view statement = {}) {
#if PRICESHEET_ADO_FAULT_HOOK
    if (Armed()) Count(provider, call, statement);
#else
    (void)provider, (void)call, (void)statement;
#endif
  }

 private:
  static bool Armed();
  static void Count(std::string_view provider, std::string_view call, std::string_view statement);
};

}  // namespace ado::detail
