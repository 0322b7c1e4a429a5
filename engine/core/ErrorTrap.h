#pragma once
// The one trap mechanism of the engine's procedures. A procedure creates a trap with its name
// and its module, marks each statement with Line(n) (numbered from 1 in each procedure, in
// source order, the handler's statements continuing the count), and in its catch (...) handler
// either passes the error on with its context (an inner procedure) or reports it (a procedure
// that starts a user action):
//
//   void clsPriceListD::ReadDetail() {
//     ErrorTrap trap("ReadDetail", "clsPriceListD");
//     try {
//       trap.Line(1); PrepareReadStatement();
//       trap.Line(2); ...
//     } catch (...) {
//       trap.Reraise();  // "ReadDetail of Class Module clsPriceListD Line#:" and the line
//     }
//   }

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/com/ErrObject.h"

namespace OrvPriceListEx {

class ErrorTrap {
 public:
  enum class Module { Class, Form };

  // The names are kept as given, not copied: a trap is made on every call of a procedure, so
  // they are literals (or other text that outlives the trap), never a temporary string.
  ErrorTrap(const char* procedure, const char* moduleName, Module kind = Module::Class)
      : m_sProcedure(procedure), m_sModule(moduleName), m_eKind(kind) {}

  // Statement n is about to run.
  void Line(int32_t n) { m_lLine = n; }
  int32_t LineNumber() const { return m_lLine; }

  // "Procedure of Class Module Name" or "Procedure of Form Name".
  std::string Context() const;
  // Context() followed by " Line#:" and the line number.
  std::string ContextWithLine() const;

  // Takes the exception being handled into the current error and returns it, for a handler
  // that looks at the number or changes the description before passing it on.
  com::ErrObject& Catch() const;

  // Inner procedure: saves the error being handled and raises it again with the context text.
  [[noreturn]] void Reraise() const { Reraise(ContextWithLine()); }
  [[noreturn]] void Reraise(std::string_view sContext) const;
  // The same for the current error as it stands (after Catch and any change to it).
  [[noreturn]] void ReraiseCurrent(std::string_view sContext) const;

  // Procedure that starts a user action: reports the error being handled through the error
  // report with the context text; the procedure then ends normally.
  void Report(std::string_view sContext) const;
  void ReportCurrent(std::string_view sContext) const;

 private:
  const char* m_sProcedure;
  const char* m_sModule;
  Module m_eKind;
  int32_t m_lLine = 0;
};

// Raises an error of the engine's own: the application error base plus offset, with its
// description and an empty source (the trail starts with the first context line).
[[noreturn]] void RaiseAppError(int32_t offset, std::string description);

}  // namespace OrvPriceListEx
