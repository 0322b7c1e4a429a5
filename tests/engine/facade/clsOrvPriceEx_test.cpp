/*
 * Drives the facade as a client does, by typed calls and by member name, on an in-process workbook
 * and, where a command needs company data, a temporary demo database. The real range list is
 * replaced by a counting one, which shows when the catalogue of ranges is defined again and can be
 * made to fail part way. Ranges belong to one sheet of the bound workbook and are defined again
 * when either changes. Answers must be queued in the recording ui service before a command asks
 * for them. Commands such as ClearAllRanges report their errors there, while ValidateRanges throws
 * to its caller.
 */
#include "engine/facade/clsOrvPriceEx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "components/common/ErrorReport.h"
#include "components/common/Message.h"
#include "components/orvdata/DemoData.h"
#include "components/orvdata/ErpSchema.h"
#include "components/orvdata/Installation.h"
#include "components/rangekit/RangeList.h"
#include "engine/contracts/ErpErrors.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/Error.h"
#include "platform/excel/Application.h"
#include "platform/excel/CommandBar.h"
#include "platform/excel/CommandBarControl.h"
#include "platform/excel/CommandBarControls.h"
#include "platform/excel/CommandBars.h"
#include "platform/excel/DocumentProperties.h"
#include "platform/excel/DocumentProperty.h"
#include "platform/excel/Names.h"
#include "platform/excel/Range.h"
#include "platform/excel/Sheets.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Workbooks.h"
#include "platform/excel/Worksheet.h"
#include "platform/ui/RecordingService.h"
#include "tests/platform/ado/TestDatabase.h"
#include "tests/support/ErrorMatchers.h"
#include "tests/support/ErrorTrail.h"
#include "tests/support/ServiceScope.h"
#include "tests/support/TempHome.h"

namespace OrvPriceListEx {
namespace {

// The component libraries are loaded from the build tree, whose path is compiled in.
const std::filesystem::path kLib = std::filesystem::path(PRICESHEET_BINARY_DIR) / "lib";

// The real range list, counting how often its catalogue is rebuilt; it fails when asked to
// register definition number failAtDefinition (from 0) of a catalogue.
class CountingRangeList : public rangekit::RangeList {
 public:
  void ResetDefinitions() override {
    ++resets;
    RangeList::ResetDefinitions();
  }
  void AddDefinition(const contracts::RangeDefinition& definition) override {
    // The number of definitions so far is the number of the next one, so 100 lets 0 to 99 through
    // and fails the one after. The test for a negative value comes first, as -1 cast to size_t
    // would be a huge number.
    if (failAtDefinition >= 0 && DefinitionCount() == static_cast<size_t>(failAtDefinition)) {
      throw com::Error(com::vbObjectError, "RangeKit.RangeList", "The range list could not register a definition");
    }
    RangeList::AddDefinition(definition);
  }
  int resets = 0;
  // Negative turns the failure off; a test may set and reset it between two commands.
  int failAtDefinition = -1;
};

class OrvPriceExTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* lib : {"OrvPriceListEx.so", "RangeKit.so", "OrvData.so"}) {
      // The servers must be registered before CreateObject below, which finds the facade by its
      // ProgId.
      com::ClassRegistry::RegisterServer(kLib / lib);
    }
    // The count is static, so reports from an earlier test would be added to this one's.
    common::ErrorReport::ResetReportCount();
    book->ActiveSheet()->Name("Prices");
    book->Worksheets()->Add("Notes");
    // The commands work on the active sheet, so Prices is made active again after the second sheet
    // has been added.
    book->Worksheets()->Item("Prices")->Activate();
    // Goes through the registry as a client would. The cast gives null if the object is not this
    // class, and the assertion then ends the setup before the facade is used.
    facade = std::dynamic_pointer_cast<clsOrvPriceEx>(com::CreateObject(kFacadeProgId));
    ASSERT_NE(facade, nullptr);
    facade->wkbActive(book);
  }

  // A demo company database as the installation's current company, its stock value decimals
  // set to `decimals`; false when the provider cannot be tested here.
  bool InstallErp(int decimals, const std::string& provider = testsupport::kSqlite) {
    // A false return leaves the reason in skipped, and it is for the caller to decide between
    // skipping and failing.
    database = std::make_unique<testsupport::TestDatabase>(provider);
    std::string why;
    if (!database->Create(&why)) {
      skipped = why;
      return false;
    }
    auto connection = database->Open();
    // The tables have to exist before the demo data can be loaded into them.
    orvdata::ErpSchema::Create(connection);
    orvdata::DemoData::Load(connection);
    // Deleting first leaves exactly one row of this name, whether or not the demo data brought its
    // own.
    connection->Execute("DELETE FROM company_settings WHERE name = 'StockValueDecimals'");
    connection->Execute("INSERT INTO company_settings (name, value) VALUES ('StockValueDecimals', '" +
                        std::to_string(decimals) + "')");
    // Closed here because the facade opens its own connection through the installation's current
    // company.
    connection->Close();
    orvdata::Installation::AddCompany(orvdata::Company{"Demo", "Demo company", database->ConnectionString()});
    // The name must be that of the company added just above; the facade takes its connection from
    // the current one.
    orvdata::Installation::SetCurrentCompany("Demo");
    orvdata::Installation::EnsureAccessKey();
    return true;
  }

  std::shared_ptr<excel::Worksheet> Sheet(const char* name) { return book->Worksheets()->Item(name); }

  // The order of the members matters. The temporary home is made first and removed last, the
  // recording exists before the scope that installs it, and the counting list before the override
  // that hands it out.
  testsupport::TempHome home;
  std::shared_ptr<ui::RecordingService> recording = std::make_shared<ui::RecordingService>();
  testsupport::ServiceScope serviceScope{recording};
  std::shared_ptr<CountingRangeList> counting = std::make_shared<CountingRangeList>();
  // Every creation of a range list returns the same object, so the one a test inspects is the one
  // the facade uses. It has to be in place before the facade creates its list.
  com::ClassRegistry::Override rangeList{contracts::kRangeListProgId, [this] { return counting; }};
  std::shared_ptr<excel::Application> app = excel::Application::Create();
  std::shared_ptr<excel::Workbook> book = app->Workbooks()->Add();
  std::shared_ptr<clsOrvPriceEx> facade;
  std::unique_ptr<testsupport::TestDatabase> database;
  std::string skipped;
};

// Adds the database provider as a parameter, for tests that have to hold on each of them.
class OrvPriceExErpTest : public OrvPriceExTest, public ::testing::WithParamInterface<const char*> {};

TEST_F(OrvPriceExTest, OffersThisPartsMembersByNameInInterfaceOrder) {
  // Order and spelling are both compared, so a member that is added, moved or renamed has to be
  // changed here too.
  EXPECT_EQ(facade->MemberNames(), (std::vector<std::string>{"ChangeOrvConnection",
                                                             "ActiveCell",
                                                             "wkbActive",
                                                             "ShowProgressMessage",
                                                             "ProgramName",
                                                             "About",
                                                             "FullVersionDescription",
                                                             "VersionDescription",
                                                             "AddRanges",
                                                             "ValidateRanges",
                                                             "ClearAllRanges",
                                                             "UnusableRanges",
                                                             "DownloadPriceLists",
                                                             "UploadSOPPriceLists",
                                                             "UploadPOPPriceLists",
                                                             "BrowseServicesAvailable",
                                                             "ViewStockAvailable",
                                                             "SpecialBrowseCode",
                                                             "SpecialShortcutCode",
                                                             "BrowseComponentName",
                                                             "AddBrowseWorkbookOpen",
                                                             "BrowseStock",
                                                             "BrowseService",
                                                             "BrowseAvailable",
                                                             "BrowseRanges",
                                                             "ViewStock",
                                                             "BrowsePOService",
                                                             "DryRunUpload"}));
  EXPECT_EQ(facade->Call("BrowseComponentName").ToString(), "PriceListBrowse");
  EXPECT_EQ(facade->Call("AddBrowseWorkbookOpen"), com::Variant(false));
  EXPECT_TRUE(facade->Call("ViewStock", {com::Variant(Sheet("Prices")->Range("A2"))}).IsEmpty());
  // Written in lower case on purpose: members are found by name without regard to case.
  EXPECT_EQ(facade->Get("programname").ToString(), "PriceListEx");

  auto cell = Sheet("Prices")->Range("C3");
  // Set by name and read by the typed getter, to show that both ways reach the same state; the
  // line after the next does the reverse for the workbook.
  facade->Set("ActiveCell", cell);
  EXPECT_EQ(facade->ActiveCell(), cell);
  EXPECT_EQ(facade->Get("wkbActive").ToObject(), book);
}

TEST_F(OrvPriceExTest, VersionsAndSettingsKey) {
  EXPECT_EQ(facade->ProgramName(), "PriceListEx");
  EXPECT_EQ(facade->VersionDescription(), "OrvPriceListEx: 1.0.0");
  EXPECT_EQ(facade->FullVersionDescription(),
            "OrvPriceListEx: 1.0.0\r\nOrvData: 1.0.0\r\nRangeKit: 1.0.0\r\nlibpricesheet_common: 1.0.0");
  // The blank before the last backslash is part of the key path. Without it the settings would be
  // looked up under a different key.
  EXPECT_EQ(facade->RegSetting().KeyPath(), "Software\\Velmor\\PriceListEx \\Settings");

  // About shows a message box, which needs its answer queued beforehand.
  recording->Answer(1);
  facade->About();
  ASSERT_EQ(recording->Messages().size(), 1u);
  EXPECT_NE(recording->Messages()[0].text.find("OrvPriceListEx: 1.0.0\r\nOrvData: 1.0.0"), std::string::npos)
      << recording->Messages()[0].text;
  EXPECT_NE(recording->Messages()[0].title.find("PriceListEx"), std::string::npos);
}

TEST_F(OrvPriceExTest, ChangeOrvConnectionGivesTheProvidersAnswer) {
  ASSERT_TRUE(InstallErp(2));
  // A second company on the same database, so the switch shows only in the current company's name.
  orvdata::Installation::AddCompany(orvdata::Company{"Other", "Other company", database->ConnectionString()});
  // Picks count from 0, so 1 is the company added second.
  recording->Pick({1});
  EXPECT_TRUE(facade->Call("ChangeOrvConnection").ToBool());
  EXPECT_EQ(orvdata::Installation::CurrentCompany().name, "Other");
  // An empty pick stands for a cancelled choice: the answer is false and the company chosen before
  // stays current.
  recording->Pick({});
  EXPECT_FALSE(facade->ChangeOrvConnection());
  EXPECT_EQ(orvdata::Installation::CurrentCompany().name, "Other");
}

TEST_F(OrvPriceExTest, ShowProgressMessageGoesToTheMessageComponent) {
  facade->Let("ShowProgressMessage", false);
  EXPECT_FALSE(common::g_oMessage().ShowProgressMessage());
  // Changed behind the facade's back: the facade must read the flag from the message component and
  // keep no copy of its own.
  common::g_oMessage().ShowProgressMessage(true);
  EXPECT_TRUE(facade->ShowProgressMessage());
}

TEST_F(OrvPriceExTest, ClearAllDefinesRangesOncePerSheetAndClearsTheirData) {
  auto prices = Sheet("Prices");
  // The name is on the sheet before any command runs, so defining the ranges has to recognise a
  // range that is already placed.
  prices->Names()->Add("product", "=Prices!$A$2:$A$4");
  prices->Range("A2:A4")->Value("P1");
  prices->Range("B2")->Value("kept");
  // Each of the two calls asks for its own confirmation.
  for (int i = 0; i < 2; ++i) recording->Answer(ui::vbOK);
  facade->ClearAllRanges();
  facade->ClearAllRanges();
  // The second call finds the ranges of this sheet defined and must not build the catalogue again.
  EXPECT_EQ(counting->resets, 1);
  // The size of the full catalogue. A definition added or dropped changes this number, which the
  // test of the failed redefinition checks too.
  EXPECT_EQ(counting->DefinitionCount(), 576u);
  EXPECT_TRUE(prices->Range("A3")->Value().IsEmpty());
  // B2 lies in no named range, so clearing must pass it by.
  EXPECT_EQ(prices->Range("B2")->Value(), com::Variant("kept"));
  EXPECT_EQ(recording->Messages()[0].text, "Confirm cleardown of data on sheet?");
  EXPECT_EQ(recording->Messages()[0].buttons, (std::vector<std::string>{"OK", "Cancel"}));

  // another sheet of the bound workbook: defined again, on that sheet
  Sheet("Notes")->Activate();
  recording->Answer(ui::vbOK);
  facade->ClearAllRanges();
  EXPECT_EQ(counting->resets, 2);
  EXPECT_EQ(counting->Worksheet(), Sheet("Notes"));
  EXPECT_EQ(common::ErrorReport::ReportCount(), 0);
}

TEST_F(OrvPriceExTest, BindingAnotherWorkbookDefinesItsSheetAndLeavesTheFirstOnesData) {
  auto prices = Sheet("Prices");
  prices->Names()->Add("product", "=Prices!$A$2:$A$4");
  recording->Answer(ui::vbOK);
  facade->ClearAllRanges();
  ASSERT_EQ(counting->resets, 1);
  // Written after the clear, so that a later clear of the wrong workbook would be noticed.
  prices->Range("A2")->Value("P1");

  auto other = app->Workbooks()->Add();
  auto otherSheet = other->ActiveSheet();
  // Placed in column B, not A, so a command still holding the first workbook's addresses would
  // miss it.
  otherSheet->Names()->Add("product", "=" + otherSheet->Name() + "!$B$2:$B$4");
  otherSheet->Range("B2")->Value("P2");
  facade->wkbActive(other);
  recording->Answer(ui::vbOK);
  facade->ClearAllRanges();
  EXPECT_EQ(counting->resets, 2) << "the ranges of the newly bound workbook's sheet are defined";
  EXPECT_EQ(counting->Worksheet(), otherSheet);
  // The value is cleared at its own address, so the newly defined ranges were read from this
  // sheet's names.
  EXPECT_TRUE(otherSheet->Range("B2")->Value().IsEmpty());
  EXPECT_EQ(prices->Range("A2")->Value(), com::Variant("P1")) << "the first workbook is not touched";

  // binding the same workbook again, as a client does before every command, keeps them defined
  facade->wkbActive(other);
  recording->Answer(ui::vbOK);
  facade->ClearAllRanges();
  EXPECT_EQ(counting->resets, 2);
  EXPECT_EQ(common::ErrorReport::ReportCount(), 0);
}

TEST_F(OrvPriceExTest, AFailedRedefinitionIsNotTakenForDefinedRanges) {
  // AddRanges opens the company connection before it defines ranges, so without a company it would
  // fail too early for this test.
  ASSERT_TRUE(InstallErp(2));
  auto prices = Sheet("Prices");
  prices->Names()->Add("pop_unit_code30", "=Prices!$Z$2:$Z$4");
  recording->Answer(ui::vbOK);
  facade->ClearAllRanges();
  ASSERT_EQ(counting->resets, 1);
  // Written after the first clear. It can be cleared again only if pop_unit_code30 is in the
  // catalogue the later command works with.
  prices->Range("Z2")->Value("BOX");

  // the forced redefinition of the administration fails part way
  counting->failAtDefinition = 100;
  // Resets the catalogue for the second time and stops at definition 100, so the list is left with
  // only a part of its definitions.
  facade->AddRanges(app);
  ASSERT_EQ(recording->Errors().size(), 1u);
  EXPECT_EQ(recording->Errors()[0].description, "The range list could not register a definition");
  // Sheet and workbook have not changed, so the facade must not go by them alone: the ranges may
  // count as defined only after a definition has run to its end.
  EXPECT_FALSE(facade->RangesDefined());

  // the next command defines the whole catalogue again before it clears
  counting->failAtDefinition = -1;
  recording->Answer(ui::vbOK);
  facade->ClearAllRanges();
  // One reset each for the first clear, the failed AddRanges and this clear.
  EXPECT_EQ(counting->resets, 3);
  EXPECT_EQ(counting->DefinitionCount(), 576u);
  EXPECT_TRUE(prices->Range("Z2")->Value().IsEmpty());
  // The single report is that of the failed AddRanges; the clear after it added none.
  EXPECT_EQ(common::ErrorReport::ReportCount(), 1);
}

TEST_F(OrvPriceExTest, ClearAllCancelledLeavesTheSheetAsItWas) {
  auto prices = Sheet("Prices");
  prices->Names()->Add("product", "=Prices!$A$2:$A$4");
  prices->Range("A2")->Value("P1");
  recording->Answer(ui::vbCancel);
  facade->ClearAllRanges();
  EXPECT_EQ(prices->Range("A2")->Value(), com::Variant("P1"));
  // The question comes before the ranges are defined, so a refusal costs no definition either.
  EXPECT_EQ(counting->resets, 0);
  EXPECT_EQ(common::ErrorReport::ReportCount(), 0);
}

TEST_F(OrvPriceExTest, WithoutAWorkbookTheCommandReportsThatASpreadsheetIsNeeded) {
  auto bare = std::make_shared<clsOrvPriceEx>();
  // The confirmation is asked even without a workbook, because the missing one is noticed only
  // when the ranges are defined.
  recording->Answer(ui::vbOK);
  // The command catches its own errors and reports them, so nothing may reach the caller.
  EXPECT_NO_THROW(bare->ClearAllRanges());
  ASSERT_EQ(recording->Errors().size(), 1u);
  const ui::ErrorInfo error = recording->Errors()[0];
  EXPECT_EQ(error.description, "You need to have a spreadsheet open");
  EXPECT_EQ(error.context, "ClearAllRanges of Class Module clsOrvPriceEx");
  // The trail names the procedure that raised the error, while the context names the command that
  // reported it.
  EXPECT_NE(error.source.find("\r\nDefineRanges of Class Module clsOrvPriceEx"), std::string::npos) << error.source;
  EXPECT_EQ(common::ErrorReport::ReportCount(), 1);
}

TEST_F(OrvPriceExTest, BrowseAvailableWithoutAWorkbookAnswersFalseAndReports) {
  auto bare = std::make_shared<clsOrvPriceEx>();
  bare->ActiveCell(Sheet("Prices")->Range("A2"));
  // After a reported failure the answer is still a Boolean false and not an empty value, so a
  // caller can test it directly.
  EXPECT_EQ(bare->Call("BrowseAvailable"), com::Variant(false));
  ASSERT_EQ(recording->Errors().size(), 1u);
  EXPECT_EQ(recording->Errors()[0].description, "You need to have a spreadsheet open");
  EXPECT_EQ(recording->Errors()[0].context, "BrowseAvailable of Class Module clsOrvPriceEx");
}

TEST_F(OrvPriceExTest, BrowseCommandsRunOnTheActiveCellWithTheErpConnection) {
  ASSERT_TRUE(InstallErp(2));
  // Bound before any range is placed, so the first question creates the browse process and gets
  // false.
  facade->ActiveCell(Sheet("Prices")->Range("A1"));
  EXPECT_EQ(facade->Call("BrowseAvailable"), com::Variant(false)) << "nothing is placed yet";
  counting->LayoutStandardSheet(1, 1, 5);  // product in A6:A10
  // The cell bound after the browse process exists reaches it too.
  facade->Set("ActiveCell", Sheet("Prices")->Range("A7"));
  EXPECT_EQ(facade->Call("BrowseAvailable"), com::Variant(true));
  EXPECT_EQ(facade->Get("BrowseServicesAvailable"), com::Variant(true));
  EXPECT_EQ(facade->Get("ViewStockAvailable"), com::Variant(false));
  // Picks the first two entries. They fill two rows, starting at the active cell: A7 is row 2 of
  // A6:A10, so rows 2 and 3 are written.
  recording->Pick({0, 1});
  facade->Call("BrowseStock");
  EXPECT_TRUE(recording->Errors().empty()) << recording->Errors().front().description;
  // The expected codes and descriptions come from the same database over a connection of the
  // test's own, in product order like the picks.
  auto connection = database->Open();
  auto rs = connection->Execute("select product, description from stock_items order by product");
  for (int32_t row : {2, 3}) {
    std::string code, description;
    EXPECT_TRUE(counting->GetText("product", code, row));
    EXPECT_TRUE(counting->GetText("product_desc", description, row));
    EXPECT_EQ(code, rs->Fields(0).Value().ToString()) << row;
    EXPECT_EQ(description, rs->Fields(1).Value().ToString()) << row;
    rs->MoveNext();
  }
  // The cell now holds a product, yet the property keeps its old answer until BrowseAvailable
  // looks at the cell again.
  EXPECT_EQ(facade->Get("ViewStockAvailable"), com::Variant(false)) << "read when availability is asked";
  facade->Call("BrowseAvailable");
  EXPECT_EQ(facade->Get("ViewStockAvailable"), com::Variant(true));

  // The browse reports its own failure; the facade adds no second report.
  facade->Set("ActiveCell", Sheet("Prices")->Range("Z40"));
  facade->Call("BrowseStock");
  ASSERT_EQ(recording->Errors().size(), 1u);
  // The context names the browse class; a second report would carry the facade's name.
  EXPECT_EQ(recording->Errors()[0].context, "BrowseStock of Class Module clsOrvPriceBrowse");
}

TEST_F(OrvPriceExTest, SpecialBrowseCodeMarksTheWorkbookAndAddsTheServiceEntriesOnce) {
  com::ClassRegistry::RegisterServer(kLib / "PriceSheetAddin.so");
  auto cell = app->CommandBars()->Item("Cell")->Controls();
  // The captions of the entries before "Cut", each with its tag.
  auto entries = [&] {
    std::vector<std::string> out;
    for (const auto& control : cell->All()) {
      // The service entries stand in front of the menu's own, so the walk can stop at Cut.
      if (control->Caption() == "Cu&t") break;
      out.push_back(control->Caption() + "=" + control->Tag());
    }
    return out;
  };
  auto mark = [&] {
    auto property = book->CustomDocumentProperties()->Find("PriceListBrowse");
    // A missing property gives an empty value, which keeps "never marked" apart from "marked
    // false".
    return property ? property->Value() : com::Variant();
  };
  const std::vector<std::string> services{"Browse OP Services=PriceListBrowseService",
                                          "Browse PO Services=PriceListBrowsePOService"};
  const com::Variant sheet(Sheet("Notes"));
  // The second argument chooses the direction: false adds the mark and the entries, true takes
  // them away.
  facade->Call("SpecialBrowseCode", {sheet, com::Variant(false)});
  EXPECT_EQ(mark(), com::Variant(true));
  EXPECT_EQ(entries(), services);
  // Entries already there are left as they are.
  cell->Item("Browse OP Services")->Tag("another program's");
  facade->Call("SpecialShortcutCode", {sheet, com::Variant(false)});
  EXPECT_EQ(entries(), (std::vector<std::string>{"Browse OP Services=another program's", services[1]}));

  facade->Call("SpecialBrowseCode", {sheet, com::Variant(true)});
  EXPECT_EQ(mark(), com::Variant(false)) << "unmarked, not deleted";
  // The entry with the foreign tag is gone as well, so removal does not depend on the tag.
  EXPECT_TRUE(entries().empty());
  // Without an entry to delete the browse hook's error reaches the caller.
  EXPECT_THROW(facade->Call("SpecialShortcutCode", {sheet, com::Variant(true)}), com::Error);
  // The error of the last call was thrown to the caller and must not be reported a second time.
  EXPECT_TRUE(recording->Errors().empty());
}

TEST_F(OrvPriceExTest, DownloadWithoutAWorkbookOpensNoConnection) {
  auto bare = std::make_shared<clsOrvPriceEx>();
  // No dialog answer is queued, because the command has to fail before it gets as far as the
  // selection.
  bare->DownloadPriceLists();
  ASSERT_EQ(recording->Errors().size(), 1u);
  const ui::ErrorInfo error = recording->Errors()[0];
  EXPECT_EQ(error.description, "You need to have a spreadsheet open");
  EXPECT_EQ(error.context, "DownloadPriceLists of Class Module clsOrvPriceEx");
  // The trail has no OpenConnection entry, so the workbook is checked before a connection is
  // tried.
  EXPECT_EQ(error.source.find("OpenConnection"), std::string::npos) << error.source;
  EXPECT_EQ(recording->DialogAnswersLeft(), 0u);
}

TEST_F(OrvPriceExTest, ASecondDownloadOnTheSameSheetDefinesNoRangesAgain) {
  ASSERT_TRUE(InstallErp(2));
  for (int i = 0; i < 2; ++i) {
    // Each showing uses up one answer, so one is queued per download.
    recording->AnswerDialog(std::string("click Cancel"));
    facade->Call("DownloadPriceLists");
  }
  EXPECT_EQ(recording->Dialogs().size(), 2u);
  // the sheet carries no lists: each showing says so
  ASSERT_EQ(recording->Errors().size(), 2u);
  EXPECT_EQ(recording->Errors()[1].description, "No price list ranges found on the sheet");
  // The download defines the sheet's ranges as the other commands do, and the second one finds
  // them still defined.
  EXPECT_EQ(counting->resets, 1);
}

// Does without the fixture, so nothing here registers a server or overrides the range list, and
// creating the list has to fail.
TEST(OrvPriceExAloneTest, AMissingRangeComponentIsNotMistakenForAMissingSpreadsheet) {
  testsupport::TempHome home;
  auto recording = std::make_shared<ui::RecordingService>();
  const testsupport::ServiceScope serviceScope(recording);
  auto app = excel::Application::Create();
  // Constructed directly, as CreateObject would itself need a registered server.
  auto facade = std::make_shared<clsOrvPriceEx>();
  facade->wkbActive(app->Workbooks()->Add());
  recording->Answer(ui::vbOK);
  facade->ClearAllRanges();
  ASSERT_EQ(recording->Errors().size(), 1u);
  // A workbook is bound, so the report must carry the failed creation and the component's ProgId,
  // not the message about a missing spreadsheet.
  EXPECT_EQ(recording->Errors()[0].number, com::vbErr::CantCreateObject);
  EXPECT_NE(recording->Errors()[0].description.find(contracts::kRangeListProgId), std::string::npos)
      << recording->Errors()[0].description;
}

TEST_F(OrvPriceExTest, ValidateRangesPassesACompleteSheetAndRaisesForAnIncompleteOne) {
  auto prices = Sheet("Prices");
  // List code, price and new price together are enough for group 01 to pass.
  prices->Names()->Add("sop_price_list01", "=Prices!$E$1");
  prices->Names()->Add("sop_price01", "=Prices!$E$2:$E$9");
  prices->Names()->Add("sop_new_price01", "=Prices!$F$2:$F$9");
  // A value in the range, to show that validating leaves the sheet's data alone.
  prices->Range("E2")->Value(3.5);
  // any value, or nothing, as the unused range list argument
  EXPECT_NO_THROW(facade->Call("ValidateRanges", {com::Variant::Nothing()}));
  EXPECT_NO_THROW(facade->Call("ValidateRanges", {com::Variant(7)}));
  EXPECT_EQ(prices->Range("E2")->Value(), com::Variant(3.5));

  // Begins group 02 with a description only, which makes the group incomplete.
  prices->Names()->Add("sop_description02", "=Prices!$H$3");
  // Caught by hand because the end of the source trail is checked as well as number and
  // description.
  try {
    facade->ValidateRanges(com::Variant());
    FAIL() << "expected the group message";
  } catch (const com::Error& e) {
    // The literal is too large for int32_t and is therefore unsigned; the cast turns it into the
    // negative number the error carries.
    EXPECT_EQ(e.Number(), static_cast<int32_t>(0x8004157C));
    EXPECT_EQ(e.Description(), "SOP Group Price list 02 Should Be fully defined");
    const std::string tail = "\r\nValidateSelectedRanges of Class Module clsOrvPriceEx";
    // Asserted before the subtraction below, which would wrap round for a source shorter than the
    // tail.
    ASSERT_GE(e.Source().size(), tail.size());
    EXPECT_EQ(e.Source().substr(e.Source().size() - tail.size()), tail) << e.Source();
  }

  auto bare = std::make_shared<clsOrvPriceEx>();
  // Raised to the caller, unlike ClearAllRanges, which reports the same message itself.
  EXPECT_COM_ERROR(bare->ValidateRanges(com::Variant()), com::vbErr::ObjectNotSet,
                   "You need to have a spreadsheet open");
}

TEST_P(OrvPriceExErpTest, AddRangesRedefinesWithTheErpDecimalsAndRunsTheAdministration) {
  // Three decimals, so the value found in the definitions below can be traced to this company's
  // setting.
  if (!InstallErp(3, GetParam())) {
    const char* ci = std::getenv("CI");
    // On the build server a provider that cannot be reached counts as a failure; elsewhere it only
    // skips, so developers can run the tests without it.
    if (ci != nullptr && std::string(ci) == "true") FAIL() << skipped;
    GTEST_SKIP() << skipped;
  }
  recording->Answer(ui::vbOK);
  // Defines the ranges first, so that the count of 2 below proves a redefinition on an unchanged
  // sheet.
  facade->ClearAllRanges();
  ASSERT_EQ(counting->resets, 1);

  // One sales list, one purchase list and five rows, which puts product in A6:A10.
  recording->AnswerAdministration("layout 1 1 5; finish");
  facade->AddRanges(app);
  EXPECT_EQ(common::ErrorReport::ReportCount(), 0)
      << (recording->Errors().empty() ? "" : recording->Errors()[0].description);
  EXPECT_EQ(counting->resets, 2) << "AddRanges always redefines";
  ASSERT_NE(counting->FindDefinition("sop_price01"), nullptr);
  // The value stored as StockValueDecimals has come through the connection into the price range's
  // definition.
  EXPECT_EQ(counting->FindDefinition("sop_price01")->DecimalPlaces(), 3);
  EXPECT_TRUE(counting->ListSetting4());
  EXPECT_EQ(counting->Owner(), facade);
  EXPECT_TRUE(counting->RangeExists("pop_supplier01"));
  EXPECT_EQ(counting->PlacedAddress("product"), "$A$6:$A$10");
}

// Only this suite runs on both providers; the other tests of the facade install their company on
// SQLite.
INSTANTIATE_TEST_SUITE_P(Providers, OrvPriceExErpTest, ::testing::Values(testsupport::kSqlite, testsupport::kPostgres));

TEST_F(OrvPriceExTest, AddRangesWithAnIncompleteLayoutShowsTheValidationMessage) {
  ASSERT_TRUE(InstallErp(2));
  // Places the price of group 01 without its list code, so the check after the administration
  // refuses the layout.
  recording->AnswerAdministration("place sop_price01 E2:E9; finish");
  facade->AddRanges(app);
  ASSERT_EQ(recording->Errors().size(), 1u);
  EXPECT_NE(recording->Errors()[0].description.find("SOP Group Price list 01 Should Be fully defined"),
            std::string::npos)
      << recording->Errors()[0].description;
  EXPECT_EQ(recording->Errors()[0].context, "AddRanges of Class Module clsOrvPriceEx");
  // The range was placed during the administration, so the refusal has to take it off again.
  EXPECT_FALSE(counting->RangeExists("sop_price01")) << "a refused administration keeps nothing";
}

TEST_F(OrvPriceExTest, AddRangesWithoutAnErpCompanyReportsAndShowsNoAdministration) {
  // No company is installed and no administration answer is queued: the command has to stop at the
  // connection.
  facade->AddRanges(app);
  ASSERT_EQ(recording->Errors().size(), 1u);
  EXPECT_EQ(recording->Errors()[0].context, "AddRanges of Class Module clsOrvPriceEx");
  EXPECT_EQ(recording->Errors()[0].number, contracts::erpErr::NoCompany) << recording->Errors()[0].description;
  const auto trail = testsupport::ParseErrorTrail(recording->Errors()[0].source);
  // The failure must come from opening the connection, which happens before the catalogue is
  // touched; the count of 0 resets below confirms it.
  EXPECT_NE(std::find(trail.procedures.begin(), trail.procedures.end(), "clsOrvPriceEx.OpenConnection"),
            trail.procedures.end())
      << recording->Errors()[0].source;
  EXPECT_EQ(counting->resets, 0);
  EXPECT_EQ(common::ErrorReport::ReportCount(), 1);
}

}  // namespace
}  // namespace OrvPriceListEx
