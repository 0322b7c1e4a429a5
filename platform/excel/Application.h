#pragma once
// The spreadsheet application: its open workbooks, what is active, the command bars and the cell
// menu, and the application events. The host program owns one; tests make their own.

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/com/Dispatch.h"
#include "platform/com/Event.h"

namespace excel {

class CommandBars;
class Range;
class ShortcutMenu;
class Workbook;
class Workbooks;
class Worksheet;

class Application : public com::Dispatch {
 public:
  static std::shared_ptr<Application> Create();
  ~Application() override;
  std::string_view TypeName() const override { return "Application"; }

  std::shared_ptr<excel::Workbooks> Workbooks();
  // The active workbook, sheet and cell; empty when no workbook is open.
  std::shared_ptr<Workbook> ActiveWorkbook() const;
  std::shared_ptr<Worksheet> ActiveSheet() const;
  std::shared_ptr<Range> ActiveCell() const;
  // The selected range of the active sheet (A1 until something is selected).
  std::shared_ptr<Range> Selection() const;
  // The command bars, loaded from the settings home on first use. Fails naming the file when the
  // stored bars cannot be read.
  std::shared_ptr<excel::CommandBars> CommandBars();
  // The legacy view of a shortcut menu; only 3, the worksheet cell menu, exists. Other numbers
  // fail with "Subscript out of range" (9).
  std::shared_ptr<ShortcutMenu> ShortcutMenus(int32_t index);
  // The overlap of two ranges on the same sheet, or empty.
  static std::shared_ptr<Range> Intersect(const std::shared_ptr<Range>& a, const std::shared_ptr<Range>& b);

  // What a person's right-click on a cell does: selects it and raises SheetBeforeRightClick;
  // returns the Cancel flag the handlers left.
  bool RightClick(const std::shared_ptr<Range>& target);

  // What becomes of an error that a handler of an application event lets escape. Without a
  // handler it reaches the code that raised the event; a host that takes it (with the event's
  // name) decides itself, and the other handlers of the event still run.
  using EventErrorHandler = std::function<void(std::string_view event, std::exception_ptr error)>;
  void OnEventError(EventErrorHandler handler) { m_onEventError = std::move(handler); }
  // Raises one of the events below, under that rule.
  template <class... A>
  void RaiseEvent(std::string_view name, com::Event<A...>& event, A&... args) const {
    if (!m_onEventError) return event.Raise(args...);
    event.RaiseEach([&](std::exception_ptr error) { m_onEventError(name, error); }, args...);
  }

  // Events. Arguments by reference, as the handlers of a "with events" field see them.
  com::Event<com::ObjectRef> WorkbookOpen;                                 // (Wb)
  com::Event<com::ObjectRef> WorkbookActivate;                             // (Wb)
  com::Event<com::ObjectRef> WorkbookDeactivate;                           // (Wb)
  com::Event<com::ObjectRef> SheetActivate;                                // (Sh)
  com::Event<com::ObjectRef, com::ObjectRef, bool> SheetBeforeRightClick;  // (Sh, Target, Cancel)

 protected:
  const com::MemberTable& Members() const override;

 private:
  Application() = default;
  friend class Workbooks;
  friend class Workbook;

  std::shared_ptr<excel::Workbooks> m_workbooks;
  std::shared_ptr<excel::CommandBars> m_commandBars;
  std::shared_ptr<ShortcutMenu> m_cellMenu;
  std::weak_ptr<Workbook> m_activeWorkbook;
  EventErrorHandler m_onEventError;
};

}  // namespace excel
