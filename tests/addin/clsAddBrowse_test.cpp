/*
 * Checks how clsAddBrowse marks a workbook and keeps its entries in the cell menu, with a fresh
 * application and workbook for each test. bNewMethod chooses between two marks: a Boolean custom
 * document property, or a code module known by its name. The tests set an object up, call it, and
 * read the effect back from the workbook or the menu as well as from IsBrowse. One test carries
 * the mark through a saved file, and the last adds several entries twice to show their order and
 * that repeats add nothing.
 */
#include "addin/clsAddBrowse.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/excel/Application.h"
#include "platform/excel/CodeModule.h"
#include "platform/excel/CommandBar.h"
#include "platform/excel/CommandBarControl.h"
#include "platform/excel/CommandBarControls.h"
#include "platform/excel/CommandBars.h"
#include "platform/excel/DocumentProperties.h"
#include "platform/excel/DocumentProperty.h"
#include "platform/excel/VBComponent.h"
#include "platform/excel/VBComponents.h"
#include "platform/excel/VBProject.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Workbooks.h"
#include "tests/addin/MenuText.h"
#include "tests/platform/xlsx/PackageFixture.h"
#include "tests/support/ErrorMatchers.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempHome.h"

namespace {

using PriceSheetAddin::clsAddBrowse;

class AddBrowseTest : public ::testing::Test {
 protected:
  // The object is bound to whatever workbook the fixture holds at the time of the call, so a test
  // that swaps the workbook must do it first.
  std::shared_ptr<clsAddBrowse> Browse(bool newMethod, const char* component = "PriceListBrowse") const {
    auto browse = std::make_shared<clsAddBrowse>();
    browse->bNewMethod(newMethod);
    browse->sComponent(component);
    browse->WorkBook(book);
    return browse;
  }
  std::vector<std::string> CellMenu() const {
    return testsupport::MenuText(*app->CommandBars()->Item("Cell")->Controls());
  }
  // The cell menu's entries just above "Cu&t".
  std::vector<std::string> AboveCut(size_t count) const {
    const auto menu = CellMenu();
    const auto cut = std::find(menu.begin(), menu.end(), "1 Cu&t | tag ");
    // With no Cut entry, or fewer than count lines above it, a one-line list comes back, so the
    // comparison fails readably instead of stepping before the start of the menu.
    if (cut == menu.end() || cut - menu.begin() < static_cast<std::ptrdiff_t>(count)) return {"no Cut"};
    return {cut - static_cast<std::ptrdiff_t>(count), cut};
  }

  testsupport::TempHome home;
  // Members are built in the order declared, so the temporary home exists before the application
  // is created and outlasts the fixture's pointers to it.
  std::shared_ptr<excel::Application> app = excel::Application::Create();
  std::shared_ptr<excel::Workbook> book = app->Workbooks()->Add();
};

TEST_F(AddBrowseTest, ThePropertyWayKeepsOneBooleanPropertyThatIsNeverDeleted) {
  auto browse = Browse(true);
  EXPECT_FALSE(browse->IsBrowse()) << "never marked: False, and no error";
  browse->AddBrowseToWorkbook();
  // Marking twice must reuse the property, which the count of one below shows.
  browse->AddBrowseToWorkbook();
  auto properties = book->CustomDocumentProperties();
  ASSERT_EQ(properties->Count(), 1);
  EXPECT_EQ(properties->Item("PriceListBrowse")->Type(), excel::msoPropertyTypeBoolean);
  EXPECT_EQ(properties->Item("PriceListBrowse")->Value(), com::Variant(true));
  EXPECT_TRUE(browse->IsBrowse());
  // The mark goes by the component name, so the same workbook is unmarked under another one.
  EXPECT_FALSE(Browse(true, "OtherMark")->IsBrowse());

  // Unmarking writes False and leaves the property in place, so the count stays at one. The
  // collection was fetched earlier and still shows the change.
  browse->DeleteBrowseFromWorkbook();
  ASSERT_EQ(properties->Count(), 1);
  EXPECT_EQ(properties->Item("PriceListBrowse")->Value(), com::Variant(false));
  EXPECT_FALSE(browse->IsBrowse());
  browse->AddBrowseToWorkbook();
  EXPECT_TRUE(browse->IsBrowse());
}

TEST_F(AddBrowseTest, TheMarkIsSavedInTheFileAsAPeerReadsIt) {
  Browse(true)->AddBrowseToWorkbook();
  const auto file = home.Path() / "marked.xlsx";
  book->SaveAs(file);
  // openpyxl opens the package; the custom properties part holds the Boolean as written
  const auto run =
      testsupport::Run({"/usr/bin/python3", "-c",
                        "import sys, zipfile, openpyxl, xml.etree.ElementTree as ET\n"
                        "openpyxl.load_workbook(sys.argv[1])\n"
                        "ns = {'p': 'http://schemas.openxmlformats.org/officeDocument/2006/custom-properties',\n"
                        "      'vt': 'http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes'}\n"
                        "root = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read('docProps/custom.xml'))\n"
                        "for p in root.findall('p:property', ns):\n"
                        "    value = p[0]\n"
                        "    print(p.get('name'), value.tag.split('}')[1], value.text)\n",
                        file.string()});
  EXPECT_EQ(run.status, 0) << run.output;
  // One line a property: its name, the value's element name without the namespace, and its text. A
  // second property would add a line and break the match.
  EXPECT_EQ(run.output, "PriceListBrowse bool true\n");

  // A second application opens the file, so the mark can only come from what was saved.
  auto again = excel::Application::Create()->Workbooks()->Open(file);
  auto browse = std::make_shared<clsAddBrowse>();
  browse->bNewMethod(true);
  browse->sComponent("PriceListBrowse");
  browse->WorkBook(again);
  EXPECT_TRUE(browse->IsBrowse());
}

TEST_F(AddBrowseTest, WithoutAWorkbookThePropertyWayFailsWithTheApplicationErrorBase) {
  // WorkBook is not called here: marking has to fail, while IsBrowse just answers False.
  clsAddBrowse browse;
  browse.bNewMethod(true);
  EXPECT_COM_ERROR(browse.AddBrowseToWorkbook(), com::vbObjectError, "Application-defined or object-defined error");
  EXPECT_FALSE(browse.IsBrowse());
}

TEST_F(AddBrowseTest, TheCodeWayIsMarkedByItsModule) {
  auto browse = Browse(false, "VelmorBrowseModule");
  EXPECT_FALSE(browse->IsBrowse());
  // The module goes straight into the project without the class, so its name alone must make the
  // mark.
  book->VBProject()->VBComponents()->Add(excel::vbext_ct_StdModule)->Name("VelmorBrowseModule");
  EXPECT_TRUE(browse->IsBrowse()) << "an empty module marks it too";
  browse->DeleteBrowseFromWorkbook();
  EXPECT_FALSE(browse->IsBrowse());
  EXPECT_EQ(book->VBProject()->VBComponents()->Find("VelmorBrowseModule"), nullptr);
  EXPECT_NO_THROW(browse->DeleteBrowseFromWorkbook()) << "a missing module is no error";
}

TEST_F(AddBrowseTest, AWorkbookThatRefusesItsCodeProjectIsUnmarkedAndRefusesTheCodeWay) {
  testsupport::Parts parts = testsupport::MinimalParts("");
  // The length is given because the data is binary: four bytes and the seven characters of "
  // binary" make 11. The space also ends the last hex escape, which would otherwise take in the
  // letter b.
  parts["xl/vbaProject.bin"] = std::string("\xD0\xCF\x11\xE0 binary", 11);
  std::string& rels = parts["xl/_rels/workbook.xml.rels"];
  // The new relationship must go inside the root element, so it is put just before the closing
  // tag. If that tag were not found, insert would throw and the test would fail.
  rels.insert(rels.find("</Relationships>"),
              "<Relationship Id=\"rId5\" Type=\"http://schemas.microsoft.com/office/2006/relationships/vbaProject\" "
              "Target=\"vbaProject.bin\"/>");
  const auto file = home.Path() / "macros.xlsm";
  testsupport::WritePackage(file, parts);
  // Replaces the fixture's workbook before Browse binds an object to it.
  book = app->Workbooks()->Open(file);
  auto browse = Browse(false);
  EXPECT_FALSE(browse->IsBrowse());
  EXPECT_NO_THROW(browse->DeleteBrowseFromWorkbook());
  // Only adding reports the refusal. Asking and removing, above, treat the project as one without
  // the module.
  EXPECT_COM_ERROR_HAS(browse->AddBrowseToWorkbook(), 1004, "not trusted");
}

TEST_F(AddBrowseTest, EntriesGoBeforeCutOnceEachInTheOrderAdded) {
  const auto plain = CellMenu();
  struct Entry {
    const char* caption;
    const char* component;
    bool newMethod;
  };
  const Entry entries[] = {
      {"Brow&se Records", "PriceListBrowse", true},
      {"Browse OP Services", "PriceListBrowseService", false},
      {"Browse PO Services", "PriceListBrowsePOService", false},
  };
  for (int round = 0; round < 2; ++round) {
    for (const Entry& e : entries) {
      auto browse = Browse(e.newMethod, e.component);
      browse->sCaption(e.caption);
      // The second round passes another command, so a code way entry that was replaced or updated
      // would show "Changed" as its action.
      browse->sCommand(round == 0 ? "BrowseRecords" : "Changed");
      browse->AddBrowseShortcut();
    }
  }
  EXPECT_EQ(CellMenu().size(), plain.size() + 3) << "the second round adds nothing";
  // the action only in the code way; an existing entry keeps its own action and tag
  EXPECT_EQ(AboveCut(3), (std::vector<std::string>{
                             "1 Brow&se Records | tag PriceListBrowse",
                             "1 Browse OP Services | tag PriceListBrowseService | action BrowseRecords",
                             "1 Browse PO Services | tag PriceListBrowsePOService | action BrowseRecords",
                         }));

  auto browse = Browse(true);
  // The caption differs in case and the object has another component than the entry, so the entry
  // is found by its caption alone, ignoring case: "browse op services" removes "Browse OP
  // Services".
  browse->sCaption("browse op services");
  browse->DeleteBrowseShortcut();
  EXPECT_EQ(AboveCut(2), (std::vector<std::string>{"1 Brow&se Records | tag PriceListBrowse",
                                                   "1 Browse PO Services | tag PriceListBrowsePOService | "
                                                   "action BrowseRecords"}));
  EXPECT_THROW(browse->DeleteBrowseShortcut(), com::Error) << "a missing entry reaches the caller";
}

}  // namespace
