#pragma once
// The workbook browse hook: marks or unmarks a workbook for browsing, tells whether it is
// marked, and adds or deletes one entry of the cell right-click menu. Two ways of marking: the
// property way (bNewMethod True) keeps a Boolean custom document property named sComponent in
// the workbook; the code way writes a Workbook_Open procedure into the workbook's code. Public
// and creatable, as "PriceSheetAddin.clsAddBrowse".

#include <memory>
#include <string>

#include "platform/com/Dispatch.h"

namespace excel {
class Application;
class Workbook;
}  // namespace excel

namespace PriceSheetAddin {

class clsExcelVB;

inline constexpr const char* kAddBrowseProgId = "PriceSheetAddin.clsAddBrowse";

class clsAddBrowse : public com::Dispatch {
 public:
  clsAddBrowse();
  ~clsAddBrowse() override;
  std::string_view TypeName() const override { return "clsAddBrowse"; }

  // Caption of the cell-menu entry to add, find or delete.
  const std::string& sCaption() const { return m_sCaption; }
  void sCaption(std::string value) { m_sCaption = std::move(value); }
  // Action of an entry added in the code way.
  const std::string& sCommand() const { return m_sCommand; }
  void sCommand(std::string value) { m_sCommand = std::move(value); }
  // Name of the mark (the property, or the module in the code way); the Tag of an added entry.
  const std::string& sComponent() const { return m_sComponent; }
  void sComponent(std::string value) { m_sComponent = std::move(value); }
  // True: the property way; False: the code way.
  bool bNewMethod() const { return m_bNewMethod; }
  void bNewMethod(bool value) { m_bNewMethod = value; }
  // The workbook worked on, held by this object's code editor.
  std::shared_ptr<excel::Workbook> WorkBook() const;
  void WorkBook(std::shared_ptr<excel::Workbook> value);

  // Property way: the mark set to True (error 80040000 when the workbook's document properties
  // cannot be reached). Code way: the Workbook_Open procedure injected into ThisWorkbook.
  void AddBrowseToWorkbook();
  // Property way: the mark set to False, never deleted. Code way: the module sComponent
  // removed. Failures are ignored.
  void DeleteBrowseFromWorkbook();
  // Whether the workbook is marked; False whenever that cannot be read.
  bool IsBrowse();
  // Adds the entry sCaption before "Cut" in the cell menu, tagged sComponent, unless an entry
  // of that caption is there (which keeps its own action and tag).
  void AddBrowseShortcut();
  // Deletes the "Cell" bar's control captioned sCaption; none is an error for the caller.
  void DeleteBrowseShortcut();

 protected:
  const com::MemberTable& Members() const override;

 private:
  clsExcelVB& ExcelVB();
  std::shared_ptr<excel::Application> Application() const;

  std::string m_sCaption = "Brow&se Records";
  std::string m_sCommand = "BrowseRecords";
  std::string m_sComponent = "VelmorBrowseModule";
  bool m_bNewMethod = false;
  std::shared_ptr<clsExcelVB> m_oExcelVB;
};

}  // namespace PriceSheetAddin
