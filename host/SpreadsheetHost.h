#pragma once
// The spreadsheet application as pricesheet plays it: the application object, the add-ins
// registered to load at start connected to it, and the rule for failures of their event
// handlers (reported on standard error; the workbook still opens, the command goes on). At the
// end the open workbooks are closed (WorkbookDeactivate) and the add-ins disconnected.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/Variant.h"

namespace excel {
class Application;
}

namespace host {

class SpreadsheetHost {
 public:
  struct Addin {
    std::string progId;
    std::string friendlyName;
    uint32_t loadBehavior = 0;
    com::ObjectRef object;  // the connected add-in; empty when it is not connected
    std::string problem;    // why it is not connected
  };

  // Creates the application and connects every add-in registered with LoadBehavior 3. An add-in
  // that cannot be created or connected is kept with its problem; the others still connect.
  SpreadsheetHost();
  ~SpreadsheetHost();
  SpreadsheetHost(const SpreadsheetHost&) = delete;
  SpreadsheetHost& operator=(const SpreadsheetHost&) = delete;

  const std::shared_ptr<excel::Application>& App() const { return m_app; }
  // The registered add-ins, in the order of the settings store.
  const std::vector<Addin>& Addins() const { return m_aAddins; }
  const Addin* Find(std::string_view progId) const;
  // The connected add-in. Fails (429) naming the add-in, why it is not connected and how to
  // mend that, when it is not registered, not loaded at start or failed to load.
  const com::ObjectRef& Require(std::string_view progId) const;

  // Closes the open workbooks and disconnects the add-ins; failures are reported on standard
  // error. Runs once; the destructor runs it too.
  void Shutdown() noexcept;

 private:
  void Connect(Addin& addin);

  std::shared_ptr<excel::Application> m_app;
  std::vector<Addin> m_aAddins;
  bool m_bShutDown = false;
};

}  // namespace host
