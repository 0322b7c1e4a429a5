/*
 * Presents a loaded spreadsheet document as a live workbook object and turns that object back into
 * document data when it is written. Attach builds worksheets, names and properties from the
 * document; callers then change those objects in memory, and Flush copies them back just before
 * Save or SaveAs writes the file. Worksheets point straight into the document's sheets, so cell
 * data needs no copying back. Activate and Close keep the application's active workbook and its
 * events in step. Two counters, one for changes of names and one for other changes, let readers
 * keep resolved names and let a cancelled name edit restore the saved flag.
 */
#include "platform/excel/Workbook.h"

#include "platform/base/Text.h"
#include "platform/com/Error.h"
#include "platform/excel/Application.h"
#include "platform/excel/DocumentProperties.h"
#include "platform/excel/DocumentProperty.h"
#include "platform/excel/Name.h"
#include "platform/excel/Names.h"
#include "platform/excel/ObjectError.h"
#include "platform/excel/Sheets.h"
#include "platform/excel/VBComponent.h"
#include "platform/excel/VBComponents.h"
#include "platform/excel/VBProject.h"
#include "platform/excel/Workbooks.h"
#include "platform/excel/Worksheet.h"
#include "platform/xlsx/Document.h"

namespace excel {
namespace {

// Returns the value and sets the matching Office property type through the out parameter. Text
// leaves the switch and shares the string result at the end, so a type without a case of its own
// also reads as text. Flush holds the reverse mapping, and a new type needs an entry in both.
com::Variant PropertyValue(const xlsx::CustomProperty& p, int32_t& type) {
  switch (p.type) {
    case xlsx::CustomProperty::Type::Boolean: type = msoPropertyTypeBoolean; return com::Variant(p.boolean);
    case xlsx::CustomProperty::Type::Integer:
      type = msoPropertyTypeNumber;
      return com::Variant(static_cast<int64_t>(p.number));
    case xlsx::CustomProperty::Type::Float: type = msoPropertyTypeFloat; return com::Variant(p.number);
    case xlsx::CustomProperty::Type::Date: type = msoPropertyTypeDate; return com::Variant(com::Date(p.number));
    case xlsx::CustomProperty::Type::Text: break;
  }
  type = msoPropertyTypeString;
  return com::Variant(p.text);
}

}  // namespace

Workbook::~Workbook() = default;

// Must run once the workbook is owned by a shared_ptr, because shared_from_this has nothing to
// return before that. This is why the work is done here and not in the constructor.
void Workbook::Attach(std::unique_ptr<xlsx::Document> document, std::weak_ptr<excel::Application> app,
                      std::filesystem::path file, std::string newName) {
  m_pDocument = std::move(document);
  m_app = std::move(app);
  m_file = std::move(file);
  m_sNewName = std::move(newName);
  auto self = std::static_pointer_cast<Workbook>(shared_from_this());
  std::vector<std::shared_ptr<Worksheet>> byIndex;  // document sheet index -> worksheet (or none)
  for (const auto& sheet : m_pDocument->Sheets()) {
    // A chart sheet gets an empty slot so that positions still match the document's. With sheets
    // Data, Chart, Notes, byIndex holds Data, null, Notes while m_aSheets holds Data, Notes, so
    // document index 2 finds Notes.
    if (sheet->isChart) {
      byIndex.push_back(nullptr);
      continue;
    }
    auto ws = std::make_shared<Worksheet>(self, sheet.get());
    m_aSheets.push_back(ws);
    byIndex.push_back(ws);
  }
  const int active = m_pDocument->ActiveSheet();
  // An index outside the list leaves m_activeSheet empty and the chart flag false, and ActiveSheet
  // then falls back to the first worksheet.
  if (active >= 0 && active < static_cast<int>(byIndex.size())) {
    m_activeSheet = byIndex[static_cast<size_t>(active)];
    m_bChartSheetActive = !byIndex[static_cast<size_t>(active)];
  }
  for (const xlsx::DefinedName& n : m_pDocument->Names()) {
    std::weak_ptr<Worksheet> scope;
    if (n.localSheet >= 0) {
      scope = byIndex[static_cast<size_t>(n.localSheet)];
      // m_aSheets keeps the worksheets alive, so an expired scope here means the empty slot of a
      // chart sheet. Such a name is set aside with a pointer to its sheet, not its index, so that
      // Flush can look up the position anew.
      if (scope.expired()) {
        m_aChartSheetNames.push_back({m_pDocument->Sheets()[static_cast<size_t>(n.localSheet)].get(), n});
        continue;
      }
    }
    auto name = std::make_shared<excel::Name>(self, n.name, scope, n.formula);
    // Recorded apart from the weak scope pointer: if the sheet goes away, the name still counts as
    // sheet scoped and is not mistaken for a workbook name.
    name->SetSheetScoped(n.localSheet >= 0);
    if (n.hidden) name->Visible(false);
    name->OtherAttributes(n.otherAttributes);
    m_aNames.push_back(name);
  }
  m_properties = std::make_shared<DocumentProperties>(self);
  for (const xlsx::CustomProperty& p : m_pDocument->Properties()) {
    int32_t type = msoPropertyTypeString;
    com::Variant value = PropertyValue(p, type);
    m_properties->Load(std::make_shared<DocumentProperty>(self, p.name, type, std::move(value), p.linkTarget));
  }
}

// An empty m_file marks a workbook that was never saved, which goes by its made-up name and has no
// folder. After a SaveAs to /work/prices.xlsx, Name gives prices.xlsx, Path /work and FullName the
// whole path.
std::string Workbook::Name() const { return m_file.empty() ? m_sNewName : m_file.filename().string(); }
std::string Workbook::Path() const { return m_file.empty() ? "" : m_file.parent_path().string(); }
std::string Workbook::FullName() const { return m_file.empty() ? m_sNewName : m_file.string(); }
std::shared_ptr<Application> Workbook::Application() const { return m_app.lock(); }

// Created on first use and kept, so repeated calls return the same collection object.
std::shared_ptr<Sheets> Workbook::Worksheets() {
  if (!m_sheets) m_sheets = std::make_shared<excel::Sheets>(std::static_pointer_cast<Workbook>(shared_from_this()));
  return m_sheets;
}

// Returns null on a chart sheet or in a workbook without worksheets, so callers must check the
// result.
std::shared_ptr<Worksheet> Workbook::ActiveSheet() const {
  if (auto sheet = m_activeSheet.lock()) return sheet;
  // On a chart sheet there is no active worksheet: work meant for the sheet in view must never
  // land on another one.
  if (m_bChartSheetActive) return nullptr;
  return m_aSheets.empty() ? nullptr : m_aSheets.front();
}

// Does nothing when the application is gone or this workbook is active already, so repeated calls
// raise no events.
void Workbook::Activate() {
  auto app = m_app.lock();
  if (!app) return;
  auto previous = app->m_activeWorkbook.lock();
  if (previous.get() == this) return;
  auto self = std::static_pointer_cast<Workbook>(shared_from_this());
  if (previous) {
    // Raised before the pointer moves, so a WorkbookDeactivate handler still sees the workbook
    // being left as the active one.
    com::ObjectRef wb = previous;
    app->RaiseEvent("WorkbookDeactivate", app->WorkbookDeactivate, wb);
  }
  // Set before WorkbookActivate is raised, so that its handlers already find this workbook active.
  app->m_activeWorkbook = self;
  com::ObjectRef wb = self;
  app->RaiseEvent("WorkbookActivate", app->WorkbookActivate, wb);
}

// The empty scope and false ask for the collection of the whole workbook; Worksheet::Names passes
// itself and true instead.
std::shared_ptr<Names> Workbook::Names() {
  if (!m_names)
    m_names = std::make_shared<excel::Names>(std::static_pointer_cast<Workbook>(shared_from_this()),
                                             std::weak_ptr<Worksheet>(), false);
  return m_names;
}

std::shared_ptr<DocumentProperties> Workbook::CustomDocumentProperties() { return m_properties; }

// Builds the project from the document's code components on first use. The binary project test
// comes first on each call, so no project object is made for such a workbook.
std::shared_ptr<VBProject> Workbook::VBProject() {
  if (m_pDocument->HasBinaryCodeProject()) {
    throw com::Error(
        com::vbErr::ProjectNotTrusted, "Workbook",
        "Programmatic access to Visual Basic Project is not trusted (" + Name() + " carries a binary macro project)");
  }
  if (!m_project) {
    auto self = std::static_pointer_cast<Workbook>(shared_from_this());
    m_project = std::make_shared<excel::VBProject>(self);
    auto components = m_project->VBComponents();
    bool hasWorkbookModule = false;
    for (const xlsx::CodeComponent& c : m_pDocument->Code().components) {
      components->Load(std::make_shared<VBComponent>(components, c.name, c.type, c.lines));
      hasWorkbookModule = hasWorkbookModule || c.type == vbext_ct_Document;
    }
    // Adds an empty ThisWorkbook when the document has no document module, so the project has at
    // least one component of that type.
    if (!hasWorkbookModule) {
      components->Load(
          std::make_shared<VBComponent>(components, "ThisWorkbook", vbext_ct_Document, std::vector<std::string>{}));
    }
  }
  return m_project;
}

std::shared_ptr<Worksheet> Workbook::SheetByName(std::string_view name) const {
  for (const auto& sheet : m_aSheets) {
    if (base::EqualsNoCase(sheet->Name(), name)) return sheet;
  }
  return nullptr;
}

// Copies each Name object, not just the pointer, so later edits of the live names do not reach the
// saved state.
Workbook::NamesState Workbook::SaveNames() const {
  NamesState state;
  for (const auto& name : m_aNames) state.names.push_back(std::make_shared<excel::Name>(*name));
  state.saved = m_bSaved;
  state.otherChanges = m_nOtherChanges;
  return state;
}

void Workbook::RestoreNames(const NamesState& state) {
  // Copies again, so one state can be restored more than once. Name pointers taken from the list
  // earlier no longer belong to the workbook afterwards.
  m_aNames.clear();
  for (const auto& name : state.names) m_aNames.push_back(std::make_shared<excel::Name>(*name));
  // If the state was taken saved with the counter at 4 and only names changed since, the counter
  // is still 4 and the book is saved again. One MarkChanged in between makes it 5, and the book
  // stays unsaved.
  m_bSaved = state.saved && state.otherChanges == m_nOtherChanges;
  NamesChanged();
}

// Worksheet::Activate raises its events only when this returns true. On a chart sheet
// m_activeSheet is empty, so activating a worksheet counts as a change and clears the chart flag.
bool Workbook::SetActiveSheet(const std::shared_ptr<Worksheet>& sheet) {
  if (m_activeSheet.lock() == sheet) return false;
  m_activeSheet = sheet;
  m_bChartSheetActive = false;
  return true;
}

// Appends the sheet without activating it. The worksheet keeps a pointer to the document's sheet,
// which the document goes on owning.
std::shared_ptr<Worksheet> Workbook::AddSheet(std::string name) {
  xlsx::Sheet& sheet = m_pDocument->AddSheet(std::move(name));
  auto ws = std::make_shared<Worksheet>(std::static_pointer_cast<Workbook>(shared_from_this()), &sheet);
  m_aSheets.push_back(ws);
  MarkChanged();
  NamesChanged();  // a name referring to a sheet of this name now finds it
  return ws;
}

// Replaces the document's names and properties as a whole with what the objects hold now. It
// changes only the document in memory; Save and SaveAs write the file.
void Workbook::Flush() {
  std::vector<xlsx::DefinedName> names;
  // Finds a sheet's current position by identity, since localSheet and the active sheet are stored
  // as positions. The result -1 means not found.
  auto indexOf = [&](const xlsx::Sheet* sheet) {
    const auto& all = m_pDocument->Sheets();
    for (size_t i = 0; i < all.size(); ++i) {
      if (all[i].get() == sheet) return static_cast<int32_t>(i);
    }
    return -1;
  };
  for (const auto& n : m_aNames) {
    // Deleted names may still be in the list and are left out of the document here.
    if (n->Deleted()) continue;
    xlsx::DefinedName d;
    d.name = n->ShortName();
    if (n->IsSheetScoped()) {
      auto scope = n->Scope();
      // A sheet-scoped name whose sheet is gone is dropped; written without a sheet index it would
      // come back as a workbook name.
      if (!scope) continue;
      d.localSheet = indexOf(&scope->Data());
    }
    d.formula = n->Formula();
    d.hidden = !n->Visible();
    d.otherAttributes = n->OtherAttributes();
    names.push_back(std::move(d));
  }
  for (const ChartSheetName& kept : m_aChartSheetNames) {
    xlsx::DefinedName d = kept.name;
    d.localSheet = indexOf(kept.sheet);
    // A negative localSheet means workbook scope to Attach, so a name whose chart sheet is not
    // found must not be written with -1.
    if (d.localSheet >= 0) names.push_back(std::move(d));
  }
  m_pDocument->Names() = std::move(names);

  std::vector<xlsx::CustomProperty> properties;
  for (const auto& p : m_properties->All()) {
    xlsx::CustomProperty c;
    c.name = p->Name();
    c.linkTarget = p->LinkSource();
    const com::Variant& v = p->Value();
    // The reverse of PropertyValue. Integers and floats share the number field and differ only in
    // the stored type; types without a case are written as text.
    switch (p->Type()) {
      case msoPropertyTypeBoolean:
        c.type = xlsx::CustomProperty::Type::Boolean;
        c.boolean = v.ToBool();
        break;
      case msoPropertyTypeNumber:
        c.type = xlsx::CustomProperty::Type::Integer;
        c.number = v.ToDouble();
        break;
      case msoPropertyTypeFloat:
        c.type = xlsx::CustomProperty::Type::Float;
        c.number = v.ToDouble();
        break;
      case msoPropertyTypeDate:
        c.type = xlsx::CustomProperty::Type::Date;
        c.number = v.ToDate().Value();
        break;
      default:
        c.type = xlsx::CustomProperty::Type::Text;
        c.text = v.ToString();
        break;
    }
    properties.push_back(std::move(c));
  }
  m_pDocument->Properties() = std::move(properties);

  // Without a project object nobody has touched the code, and the components loaded with the
  // document stay as they are.
  if (m_project) {
    std::vector<xlsx::CodeComponent> components;
    for (const auto& c : m_project->VBComponents()->All()) {
      components.push_back(xlsx::CodeComponent{c->Name(), c->Type(), c->Lines()});
    }
    m_pDocument->Code().components = std::move(components);
  }
  // With no active worksheet, as when the file opened on a chart sheet, the document keeps the
  // active index it has.
  if (auto active = m_activeSheet.lock()) m_pDocument->ActiveSheet(indexOf(&active->Data()));
}

void Workbook::Save() {
  if (m_file.empty()) {
    ObjectFailure("Workbook", "The new workbook " + m_sNewName + " has no file yet: save it with SaveAs first");
  }
  Flush();
  m_pDocument->Save(m_file);
  // Set only after the write returns, so a save that throws leaves the workbook marked as changed.
  m_bSaved = true;
}

void Workbook::SaveAs(const std::filesystem::path& file) {
  Flush();
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(file, ec);
  m_pDocument->Save(full);
  // Takes the new path only after the write succeeded; a failed SaveAs leaves the workbook under
  // its old name and file. The path is made absolute so that a later change of the current folder
  // does not redirect Save.
  m_file = full;
  m_bSaved = true;
}

void Workbook::Close() {
  auto app = m_app.lock();
  if (!app) return;
  // Keeps the workbook alive to the end of the method, since Remove may drop the last other
  // reference to it.
  auto self = std::static_pointer_cast<Workbook>(shared_from_this());
  const bool wasActive = app->m_activeWorkbook.lock() == self;
  if (wasActive) {
    com::ObjectRef wb = self;
    app->RaiseEvent("WorkbookDeactivate", app->WorkbookDeactivate, wb);
    // Cleared before another workbook is activated. Otherwise Activate would find this one as the
    // previous workbook and raise WorkbookDeactivate for it a second time.
    app->m_activeWorkbook.reset();
  }
  app->Workbooks()->Remove(*this);
  // The last workbook in the list takes over, the one opened or added most recently. Closing a
  // workbook that was not active leaves the active one alone.
  if (wasActive && app->Workbooks()->Count() > 0) app->Workbooks()->All().back()->Activate();
}

const com::MemberTable& Workbook::Members() const {
  using T = Workbook;
  // Built once, on the first call, and shared by all workbooks; the entries get the object as a
  // parameter and must not capture one.
  static const com::DispatchTable<T> table = [] {
    com::DispatchTable<T> t;
    t.Get("Name", &T::Name)
        .Get("Path", &T::Path)
        .Get("FullName", &T::FullName)
        .Get("Application", &T::Application)
        .Get("Worksheets",
             [](T& b, com::Args args) {
               // Without arguments the collection itself is returned; with one, the call goes on
               // to its Item, so Worksheets("Data") equals Worksheets.Item("Data"). Sheets, Names
               // and CustomDocumentProperties follow the same pattern.
               if (args.empty()) return com::Variant(b.Worksheets());
               return b.Worksheets()->Get("Item", {args[0]});
             })
        .Get("Sheets",
             [](T& b, com::Args args) {
               if (args.empty()) return com::Variant(b.Worksheets());
               return b.Worksheets()->Get("Item", {args[0]});
             })
        .Get("ActiveSheet", &T::ActiveSheet)
        .Method("Activate", &T::Activate)
        .Get("Names",
             [](T& b, com::Args args) {
               if (args.empty()) return com::Variant(b.Names());
               return b.Names()->Get("Item", {args[0]});
             })
        .Get("CustomDocumentProperties",
             [](T& b, com::Args args) {
               if (args.empty()) return com::Variant(b.CustomDocumentProperties());
               return b.CustomDocumentProperties()->Get("Item", {args[0]});
             })
        .Get("VBProject", [](T& b, com::Args) { return com::Variant(b.VBProject()); })
        .Property("Saved", &T::Saved, &T::Saved)
        .Method("Save", &T::Save)
        .Method("SaveAs",
                [](T& b, com::Args args) {
                  b.SaveAs(com::Arg(args, 0, "Filename").ToString());
                  return com::Variant();
                })
        .Method("Close", &T::Close);
    return t;
  }();
  return table;
}

}  // namespace excel
