#pragma once
// A workbook: its sheets, defined names, custom document properties and code project, backed
// by a workbook file. Changes stay in memory until Save.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/Dispatch.h"
#include "platform/com/Event.h"
#include "platform/xlsx/DefinedName.h"

namespace xlsx {
class Document;
class Sheet;
}  // namespace xlsx

namespace excel {

class Application;
class DocumentProperties;
class Name;
class Names;
class Sheets;
class VBProject;
class Worksheet;

class Workbook : public com::Dispatch {
 public:
  ~Workbook() override;
  std::string_view TypeName() const override { return "Workbook"; }

  // The file name ("prices.xlsx", "Book1" for a new workbook), the folder and both together.
  std::string Name() const;
  std::string Path() const;
  std::string FullName() const;
  std::shared_ptr<excel::Application> Application() const;

  std::shared_ptr<excel::Sheets> Worksheets();
  std::shared_ptr<excel::Sheets> Sheets() { return Worksheets(); }
  std::shared_ptr<Worksheet> ActiveSheet() const;
  // Makes this the application's active workbook (WorkbookDeactivate for the one left).
  void Activate();

  // Every defined name of the workbook, of both scopes.
  std::shared_ptr<excel::Names> Names();
  std::shared_ptr<DocumentProperties> CustomDocumentProperties();
  // The code project. A workbook that carries a binary macro project refuses access with
  // error 1004, as a spreadsheet does when access to the project is not trusted.
  std::shared_ptr<excel::VBProject> VBProject();

  // Whether nothing changed since the workbook was opened or last saved.
  bool Saved() const { return m_bSaved; }
  void Saved(bool value) { m_bSaved = value; }
  // Writes the workbook to its file; a new workbook must be saved with SaveAs first (error
  // 1004). On failure the file is as it was.
  void Save();
  void SaveAs(const std::filesystem::path& file);
  // Closes the workbook without saving; the next one becomes active.
  void Close();

  // Raised when one of its sheets is activated: (Sh).
  com::Event<com::ObjectRef> SheetActivate;

  // For the objects of this workbook.
  xlsx::Document& Document() { return *m_pDocument; }
  void MarkChanged() {
    m_bSaved = false;
    ++m_nOtherChanges;
  }
  // A change of the defined names only.
  void MarkNamesChanged() {
    m_bSaved = false;
    NamesChanged();
  }
  // Counts the changes that can move what a defined name refers to (a name added, changed or
  // deleted, the names put back, a sheet added or renamed), so that a reader may keep resolved
  // names between them.
  uint64_t NamesRevision() const { return m_nNamesRevision; }
  void NamesChanged() { ++m_nNamesRevision; }

  // The defined names as they are, and whether the book was saved: what a cancelled change of
  // the names puts back, exactly (reference, scope, visibility). When nothing but names changed
  // in between, the book is as saved as it was.
  struct NamesState {
    std::vector<std::shared_ptr<excel::Name>> names;
    bool saved = true;
    uint64_t otherChanges = 0;
  };
  NamesState SaveNames() const;
  void RestoreNames(const NamesState& state);
  const std::vector<std::shared_ptr<Worksheet>>& SheetList() const { return m_aSheets; }
  std::shared_ptr<Worksheet> SheetByName(std::string_view name) const;
  std::vector<std::shared_ptr<excel::Name>>& NameList() { return m_aNames; }
  // Returns whether the active sheet changed.
  bool SetActiveSheet(const std::shared_ptr<Worksheet>& sheet);
  std::shared_ptr<Worksheet> AddSheet(std::string name);

 protected:
  const com::MemberTable& Members() const override;

 private:
  friend class Workbooks;
  Workbook() = default;
  // Builds the object model of a loaded document.
  void Attach(std::unique_ptr<xlsx::Document> document, std::weak_ptr<excel::Application> app,
              std::filesystem::path file, std::string newName);
  // Puts names, properties and code back into the document before it is written.
  void Flush();

  std::unique_ptr<xlsx::Document> m_pDocument;
  std::weak_ptr<excel::Application> m_app;
  std::filesystem::path m_file;  // empty for a new workbook
  std::string m_sNewName;
  std::vector<std::shared_ptr<Worksheet>> m_aSheets;
  std::vector<std::shared_ptr<excel::Name>> m_aNames;
  // Names of chart sheets, which the object model does not show: written back as they were.
  struct ChartSheetName {
    const xlsx::Sheet* sheet;
    xlsx::DefinedName name;
  };
  std::vector<ChartSheetName> m_aChartSheetNames;
  std::shared_ptr<excel::Sheets> m_sheets;
  std::shared_ptr<excel::Names> m_names;
  std::shared_ptr<DocumentProperties> m_properties;
  std::shared_ptr<excel::VBProject> m_project;
  std::weak_ptr<Worksheet> m_activeSheet;
  bool m_bChartSheetActive = false;  // the file opened on a chart sheet, and no worksheet was activated since
  bool m_bSaved = true;
  uint64_t m_nOtherChanges = 0;  // changes other than of the names
  uint64_t m_nNamesRevision = 0;
};

}  // namespace excel
