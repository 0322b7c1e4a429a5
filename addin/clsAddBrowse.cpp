/*
 * Handles the browse mark in a workbook and the matching cell-menu entry as two separate steps.
 * Setting the mark does not touch the menu and adding the entry does not look at the mark, so a
 * caller asks IsBrowse first and then calls AddBrowseShortcut. In the mark methods m_bNewMethod
 * picks the branch: a document property, or the code project edited through clsExcelVB. That
 * editor also holds the workbook reference for both branches, so WorkBook has to be set before the
 * other methods can reach the workbook or its application.
 */
#include "addin/clsAddBrowse.h"

#include "addin/clsExcelVB.h"
#include "platform/com/Error.h"
#include "platform/com/IgnoreErrors.h"
#include "platform/excel/Application.h"
#include "platform/excel/CodeModule.h"
#include "platform/excel/CommandBar.h"
#include "platform/excel/CommandBarControl.h"
#include "platform/excel/CommandBarControls.h"
#include "platform/excel/CommandBars.h"
#include "platform/excel/DocumentProperties.h"
#include "platform/excel/DocumentProperty.h"
#include "platform/excel/MenuItem.h"
#include "platform/excel/MenuItems.h"
#include "platform/excel/ShortcutMenu.h"
#include "platform/excel/VBComponent.h"
#include "platform/excel/VBComponents.h"
#include "platform/excel/VBProject.h"
#include "platform/excel/Workbook.h"

namespace PriceSheetAddin {
namespace {

constexpr const char* kModule = "clsAddBrowse";
constexpr const char* kCellBar = "Cell";
constexpr const char* kBefore = "Cut";

// The Workbook_Open procedure of the code way: it puts the browse entry into the cell menu
// whenever the workbook opens. Its text is fixed, whatever sCaption and sCommand say.
constexpr const char* kWorkbookOpenCode[] = {
    "Private Sub Workbook_Open()",
    "  If Application.CommandBars(\"Cell\").Controls(1).Caption <> \"Brow&se Records\" Then",
    "      Application.ShortcutMenus(xlWorksheetCell).MenuItems.Add Caption:=\"Brow&se Records\", "
    "OnAction:=\"Browse Records\", Before:=\"Cut\"",
    "  End if",
    "End Sub",
};

[[noreturn]] void NotSet(const char* what) {
  throw com::Error(com::vbErr::ObjectNotSet, kModule,
                   std::string("Object variable or With block variable not set: ") + what);
}

}  // namespace

clsAddBrowse::clsAddBrowse() = default;
clsAddBrowse::~clsAddBrowse() = default;

clsExcelVB& clsAddBrowse::ExcelVB() {
  // Made at first need and then kept, because it holds the workbook; a second editor would start
  // without one.
  if (!m_oExcelVB) m_oExcelVB = std::make_shared<clsExcelVB>();
  return *m_oExcelVB;
}

std::shared_ptr<excel::Workbook> clsAddBrowse::WorkBook() const {
  // Reading does not create the editor: before the first assignment the answer is null, which the
  // callers test for.
  return m_oExcelVB ? m_oExcelVB->WorkBook() : nullptr;
}

void clsAddBrowse::WorkBook(std::shared_ptr<excel::Workbook> value) { ExcelVB().WorkBook(std::move(value)); }

std::shared_ptr<excel::Application> clsAddBrowse::Application() const {
  auto book = WorkBook();
  if (!book) NotSet("WorkBook");
  auto app = book->Application();
  if (!app) NotSet("WorkBook.Application");
  return app;
}

void clsAddBrowse::AddBrowseToWorkbook() {
  if (!m_bNewMethod) {
    clsExcelVB& vb = ExcelVB();
    vb.Module("ThisWorkbook");
    vb.Procedure("Workbook_Open");
    // An earlier Workbook_Open goes first, since two procedures of one name in a module do not
    // compile. A refused project passes unnoticed here and shows only at InsertCode.
    vb.DeleteProcedure();
    // The editor keeps its buffer between calls; without this a second call would insert the
    // procedure twice.
    vb.ClearCode();
    for (const char* line : kWorkbookOpenCode) vb.AddCodeLine(line);
    vb.InsertCode();
    return;
  }
  std::shared_ptr<excel::DocumentProperties> properties;
  // Whatever fails in here, a workbook that was not set included, reaches the caller as the one
  // error below.
  if (!com::IgnoreErrors([&] {
        auto book = WorkBook();
        if (!book) NotSet("WorkBook");
        properties = book->CustomDocumentProperties();
      })) {
    throw com::Error(com::vbObjectError, kModule, "Application-defined or object-defined error");
  }
  // fails harmlessly when the workbook is marked already
  com::IgnoreErrors([&] { properties->Add(m_sComponent, false, excel::msoPropertyTypeBoolean, com::Variant(true)); });
  // Add leaves an existing property as it is, and that may hold False from
  // DeleteBrowseFromWorkbook, so the value is written in both cases. This line is unguarded: its
  // failure reaches the caller.
  properties->Item(m_sComponent)->Value(com::Variant(true));
}

void clsAddBrowse::DeleteBrowseFromWorkbook() {
  if (!m_bNewMethod) {
    ExcelVB().Module(m_sComponent);
    ExcelVB().DeleteModule();
    return;
  }
  com::IgnoreErrors([&] {
    auto book = WorkBook();
    if (!book) NotSet("WorkBook");
    book->CustomDocumentProperties()->Item(m_sComponent)->Value(com::Variant(false));
  });
}

bool clsAddBrowse::IsBrowse() {
  // Turns True only after a read that succeeded, so an error on the way leaves the answer False.
  bool marked = false;
  com::IgnoreErrors([&] {
    auto book = WorkBook();
    if (!book) NotSet("WorkBook");
    if (m_bNewMethod) {
      marked = book->CustomDocumentProperties()->Item(m_sComponent)->Value().ToBool();
    } else {
      // The count itself is dropped; the call only proves that the module can be reached. A module
      // of 0 lines therefore counts as a mark too.
      book->VBProject()->VBComponents()->Item(m_sComponent)->CodeModule()->CountOfLines();
      marked = true;
    }
  });
  return marked;
}

void clsAddBrowse::AddBrowseShortcut() {
  auto app = Application();
  auto items = app->ShortcutMenus(excel::xlWorksheetCell)->MenuItems();
  // Reading the caption is a probe: IgnoreErrors returns true when nothing failed, which means the
  // entry exists.
  if (com::IgnoreErrors([&] { items->Item(m_sCaption)->Caption(); })) return;
  items->Add(m_sCaption, m_bNewMethod ? std::string() : m_sCommand, kBefore);
  // The entry was added as a menu item without a tag, so it is fetched again by caption as a
  // command bar control. The tag matters: dsrPriceList hooks the browse entry only when it
  // matches.
  app->CommandBars()->Item(kCellBar)->Controls()->Item(m_sCaption)->Tag(m_sComponent);
}

void clsAddBrowse::DeleteBrowseShortcut() {
  Application()->CommandBars()->Item(kCellBar)->Controls()->Item(m_sCaption)->Delete();
}

const com::MemberTable& clsAddBrowse::Members() const {
  using T = clsAddBrowse;
  using com::Args, com::Variant;
  // Built once, at the first call, and shared by all instances, which is why each accessor takes
  // the object as a parameter.
  static const com::DispatchTable<T> table = [] {
    com::DispatchTable<T> t;
    // Getter and setter share one name; the two parameter types pick the right overload of each.
    auto text = [&t](const char* name, const std::string& (T::*get)() const, void (T::*set)(std::string)) {
      t.Get(name, [get](T& x, Args) { return Variant((x.*get)()); }).Let(name, [set](T& x, Args a) {
        (x.*set)(com::ValueArg(a).ToString());
      });
    };
    text("sCaption", &T::sCaption, &T::sCaption);
    text("sCommand", &T::sCommand, &T::sCommand);
    text("sComponent", &T::sComponent, &T::sComponent);
    t.Property("bNewMethod", &T::bNewMethod, &T::bNewMethod)
        .Get("WorkBook", [](T& x, Args) { return Variant(x.WorkBook()); })
        .Set("WorkBook", [](T& x, Args a) { x.WorkBook(com::ValueArg(a).As<excel::Workbook>()); })
        .Method("AddBrowseToWorkbook", &T::AddBrowseToWorkbook)
        .Method("DeleteBrowseFromWorkbook", &T::DeleteBrowseFromWorkbook)
        .Method("IsBrowse", &T::IsBrowse)
        .Method("AddBrowseShortcut", &T::AddBrowseShortcut)
        .Method("DeleteBrowseShortcut", &T::DeleteBrowseShortcut);
    return t;
  }();
  return table;
}

}  // namespace PriceSheetAddin
