/*
 * Answers what is active by walking down from the active workbook to its sheet and that sheet's
 * cell or selection, where an empty step makes the result empty. The workbooks are made together
 * with the application, while the command bars and the cell menu are made on first use and then
 * kept. A right-click settles the selection first and then raises the event, so handlers already
 * see the new selection. The member table at the end offers the same methods to callers that go by
 * name.
 */
#include "platform/excel/Application.h"

#include "platform/com/Error.h"
#include "platform/excel/CommandBar.h"
#include "platform/excel/CommandBars.h"
#include "platform/excel/Range.h"
#include "platform/excel/ShortcutMenu.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Workbooks.h"
#include "platform/excel/Worksheet.h"
#include "platform/registry/Store.h"

namespace excel {

std::shared_ptr<Application> Application::Create() {
  // The constructor is private, which std::make_shared can't reach, so the object is made with
  // new.
  std::shared_ptr<Application> app(new Application());
  // The workbooks are given a shared pointer to the application, which exists only once the
  // constructor has finished.
  app->m_workbooks = std::make_shared<excel::Workbooks>(app);
  return app;
}

Application::~Application() = default;

std::shared_ptr<Workbooks> Application::Workbooks() { return m_workbooks; }

std::shared_ptr<Workbook> Application::ActiveWorkbook() const { return m_activeWorkbook.lock(); }

std::shared_ptr<Worksheet> Application::ActiveSheet() const {
  auto book = ActiveWorkbook();
  return book ? book->ActiveSheet() : nullptr;
}

std::shared_ptr<Range> Application::ActiveCell() const {
  auto sheet = ActiveSheet();
  return sheet ? sheet->ActiveCell() : nullptr;
}

std::shared_ptr<Range> Application::Selection() const {
  auto sheet = ActiveSheet();
  return sheet ? sheet->Selection() : nullptr;
}

std::shared_ptr<CommandBars> Application::CommandBars() {
  // The member is set only when Load returns; if it throws, the next call tries again.
  if (!m_commandBars) m_commandBars = excel::CommandBars::Load(registry::Store::Home() / "commandbars.tsv");
  return m_commandBars;
}

std::shared_ptr<ShortcutMenu> Application::ShortcutMenus(int32_t index) {
  if (index != xlWorksheetCell) {
    throw com::Error(com::vbErr::SubscriptOutOfRange, "Application",
                     "Subscript out of range: there is no shortcut menu " + std::to_string(index) +
                         " (3 is the worksheet cell menu)");
  }
  if (!m_cellMenu) m_cellMenu = std::make_shared<ShortcutMenu>(CommandBars()->Item("Cell"));
  return m_cellMenu;
}

std::shared_ptr<Range> Application::Intersect(const std::shared_ptr<Range>& a, const std::shared_ptr<Range>& b) {
  // Areas are compared only within one sheet, since equal cell positions on two sheets are no
  // overlap.
  if (!a || !b || !a->SameSheet(*b)) return nullptr;
  const auto area = a->Area().Intersect(b->Area());
  if (!area) return nullptr;
  return std::make_shared<Range>(a->Worksheet(), *area);
}

bool Application::RightClick(const std::shared_ptr<Range>& target) {
  if (!target) throw com::Error(com::vbErr::ObjectNotSet, "Application", "RightClick: no cell given");
  auto selection = Selection();
  // A right-click inside the selection keeps it; elsewhere it selects the cell clicked.
  if (!selection || !selection->Contains(*target)) target->Select();
  // The event passes its arguments by reference, so handlers get these local copies; one that
  // assigns to them doesn't change the caller's target.
  com::ObjectRef sheet = target->Worksheet();
  com::ObjectRef cell = target;
  bool cancel = false;
  RaiseEvent("SheetBeforeRightClick", SheetBeforeRightClick, sheet, cell, cancel);
  return cancel;
}

const com::MemberTable& Application::Members() const {
  using T = Application;
  static const com::DispatchTable<T> table = [] {
    com::DispatchTable<T> t;
    t.Get("ActiveWorkbook", &T::ActiveWorkbook)
        .Get("ActiveSheet", &T::ActiveSheet)
        .Get("ActiveCell", &T::ActiveCell)
        .Get("Selection", &T::Selection)
        .Get("Workbooks",
             [](T& a, com::Args args) {
               // Without an argument the caller gets the collection itself; with one, the argument
               // goes on to the collection's Item, so Workbooks(1) is short for Workbooks.Item(1).
               if (args.empty()) return com::Variant(a.Workbooks());
               return a.Workbooks()->Get("Item", {args[0]});
             })
        .Get("CommandBars",
             [](T& a, com::Args args) {
               if (args.empty()) return com::Variant(a.CommandBars());
               return a.CommandBars()->Get("Item", {args[0]});
             })
        .Get("ShortcutMenus",
             [](T& a, com::Args args) { return com::Variant(a.ShortcutMenus(com::Arg(args, 0, "Index").ToLong())); })
        .Method("Intersect",
                [](T&, com::Args args) {
                  return com::Variant(
                      Intersect(com::Arg(args, 0, "Arg1").As<Range>(), com::Arg(args, 1, "Arg2").As<Range>()));
                })
        .Method(
            "RightClick",
            [](T& a, com::Args args) { return com::Variant(a.RightClick(com::Arg(args, 0, "Target").As<Range>())); })
        .Get("Name", [](T&, com::Args) { return com::Variant("pricesheet"); });
    return t;
  }();
  return table;
}

}  // namespace excel
