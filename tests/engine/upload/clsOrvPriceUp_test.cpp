// The upload from end to end through the facade: a real sheet, a real company database on each
// provider, the recording ui answering the dialogs and prompts.

#include "engine/upload/clsOrvPriceUp.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "UploadSheetFixture.h"
#include "components/common/ErrorReport.h"
#include "components/common/RegSetting.h"
#include "components/orvdata/DemoData.h"
#include "components/orvdata/ErpSchema.h"
#include "components/orvdata/Installation.h"
#include "engine/facade/clsOrvPriceEx.h"
#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/com/Error.h"
#include "platform/forms/Form.h"
#include "platform/ui/DialogScript.h"
#include "tests/platform/ado/TestDatabase.h"

namespace OrvPriceListEx {
namespace {

const std::filesystem::path kLib = std::filesystem::path(PRICESHEET_BINARY_DIR) / "lib";

// Each test runs once per database provider. A test types lists into the sheet, queues the dialog
// and message answers, calls Upload, then compares the stored rows, the recorded errors and
// progress texts, or the selected row with what it expects. Answers are queued first because the
// command shows its dialogs before it returns.
class UploadTest : public testsupport::UploadSheetFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    // The base class comes first: it installs the recording ui and defines the ranges on the
    // worksheet, which Layout and the facade below rely on.
    UploadSheetFixture::SetUp();
    for (const char* lib : {"OrvPriceListEx.so", "OrvData.so"}) com::ClassRegistry::RegisterServer(kLib / lib);
    database = std::make_unique<testsupport::TestDatabase>(GetParam());
    std::string why;
    // Skipping returns from SetUp with db and facade still null. GoogleTest then leaves out the
    // test body, so nothing uses them.
    if (!database->Create(&why)) GTEST_SKIP() << why;
    db = database->Open();
    orvdata::ErpSchema::Create(db);
    orvdata::DemoData::Load(db);
    // The company entry carries the connection string of this test's own database and is made
    // current below, so the rows the upload saves are the ones Stored reads back through db.
    orvdata::Installation::AddCompany(orvdata::Company{"Demo", "Demo company", database->ConnectionString()});
    orvdata::Installation::SetCurrentCompany("Demo");
    orvdata::Installation::EnsureAccessKey();
    // The report count is kept by the class, not by a test object, so without the reset a failure
    // reported in an earlier test would break the checks for zero.
    common::ErrorReport::ResetReportCount();
    // Three sales lists and two purchase lists give list indexes 0 to 2 and 0 to 1. The 20 detail
    // rows start at sheet row 6, so row n of a range is sheet row 6 + n - 1.
    Layout(3, 2, 20);
    facade = std::dynamic_pointer_cast<clsOrvPriceEx>(com::CreateObject(kFacadeProgId));
    ASSERT_NE(facade, nullptr);
    facade->wkbActive(book);
  }

  // Every stored row of both tables, one text a row, in a fixed order.
  std::string Stored(const std::string& where = "1 = 1") {
    std::string text;
    for (const char* table : {"sop_price_list", "pop_price_list"}) {
      // The same select runs on both tables, so a where text may only use columns that both have.
      // Sorting by list, customer, product and sequence number makes two results comparable as
      // plain text. An empty field still gets its bar: "sop_price_list|N1||P0002||2.5|0|Y|KG" has
      // neither customer nor sequence number.
      auto rs = db->Execute(std::string("select price_list, customer_code, product_code, sequence_number, price, "
                                        "new_price, vat_inclusive_flag, unit_code from ") +
                            table + " where " + where + " order by 1, 2, 3, 4");
      for (; !rs->Eof(); rs->MoveNext()) {
        text += table;
        for (int32_t i = 0; i < rs->FieldCount(); ++i) text += "|" + rs->Fields(i).Value().ToString();
        text += "\n";
      }
    }
    return text;
  }
  // A row of a sales list: product, price, VAT flag (row within the ranges, from 1).
  void SalesRow(int16_t list, int32_t row, const std::string& product, double price, const std::string& vat = "N") {
    // The product column belongs to the sheet row and is shared by all lists, so two lists using
    // one row must pass the same product, or the later call changes it for both.
    Cell("product", com::Variant(product), row);
    Put(eSOPPriceList, list, "price", price, row);
    // An empty flag leaves the cell untouched; it does not clear a flag written earlier.
    if (!vat.empty()) Put(eSOPPriceList, list, "VAT", com::Variant(vat), row);
  }
  // Runs the upload command; the dialogs are answered in order, the confirmation first.
  void Upload(std::vector<ui::RecordingService::DialogAnswer> dialogs = {"click OK"}) {
    for (auto& answer : dialogs) recording->AnswerDialog(std::move(answer));
    facade->UploadSOPPriceLists();
    // An answer left in the queue means that an expected dialog never opened, which the other
    // checks of a test might not notice.
    EXPECT_EQ(recording->DialogAnswersLeft(), 0u) << "every dialog answered was shown";
  }
  std::vector<std::string> Progress() const {
    std::vector<std::string> texts;
    for (const auto& e : recording->Entries()) {
      if (e.kind == ui::RecordingService::Entry::Kind::Progress) texts.push_back(e.text);
    }
    return texts;
  }
  // This is a row number of the worksheet, not a row within the ranges: row 7 of a list gives 12.
  int32_t SelectedSheetRow() const { return app->Selection()->Row(); }
  common::RegSetting Remembered() const {
    common::RegSetting setting = facade->RegSetting();
    setting.Section("Handle Exists");
    return setting;
  }

  // Members are destroyed in reverse order, so the facade and the connection are let go before the
  // database object they depend on. Keep this one declared first.
  std::unique_ptr<testsupport::TestDatabase> database;
  std::shared_ptr<ado::Connection> db;
  std::shared_ptr<clsOrvPriceEx> facade;
};

TEST_P(UploadTest, CancelInTheConfirmationReadsWritesAndShowsNothing) {
  Put(eSOPPriceList, 0, "price_list", "N1");
  SalesRow(0, 1, "P0001", 1.5, "X");  // would fail if it were read
  const std::string before = Stored();
  Upload({"click Cancel"});
  EXPECT_EQ(Stored(), before);
  // The single entry is the confirmation itself. A progress text, message or error after the
  // Cancel would add another.
  ASSERT_EQ(recording->Entries().size(), 1u);
  EXPECT_EQ(recording->Entries()[0].kind, ui::RecordingService::Entry::Kind::Dialog);
}

TEST_P(UploadTest, SavesTheTickedListsRowsWithAPriceAndSaysSo) {
  Put(eSOPPriceList, 0, "price_list", "N1");
  Put(eSOPPriceList, 0, "description", "New list");
  Put(eSOPPriceList, 0, "currency_code", "GBP");
  SalesRow(0, 1, "P0001", 1.5);
  Cell("customer", "C001", 1);
  SalesRow(0, 2, "P0002", 2.5, "y");
  Cell("product", "P0003", 3);  // no price: skipped without validation
  // X is an invalid flag, yet this row must not stop the upload, because without a price its flag
  // is not checked.
  Put(eSOPPriceList, 0, "VAT", "X", 3);
  SalesRow(0, 5, "P0004", 4, "");  // no VAT flag: stored as N
  Put(eSOPPriceList, 1, "price_list", "N2");
  SalesRow(1, 1, "P0001", 9);
  // Everything outside N1 is taken as the baseline. N2 is not stored yet, so saving the unticked
  // list by mistake would show up as a difference.
  const std::string pop = Stored("price_list <> 'N1'");
  recording->Answer(1);  // "Sheet saved"
  // The check boxes are numbered from 0 like the list indexes, so this unticks N2 and leaves N1
  // ticked.
  Upload({"uncheck chkSOPPriceList(1); click OK"});

  // The text after the check is evaluated only when the check fails, so the first error is not
  // looked up in a run that has none.
  EXPECT_EQ(common::ErrorReport::ReportCount(), 0) << recording->Errors()[0].description;
  // The first row, without a product, stands for the list itself. Rows without a customer sort
  // before C001, which puts sheet row 1 last. The typed "y" is stored as Y, and the units are
  // stored although none was typed in the sheet.
  EXPECT_EQ(Stored("price_list = 'N1'"),
            "sop_price_list|N1||||0|0||\n"
            "sop_price_list|N1||P0002||2.5|0|Y|KG\n"
            "sop_price_list|N1||P0004||4|0|N|LTR\n"
            "sop_price_list|N1|C001|P0001||1.5|0|N|BOX\n")
      << "the unticked list is not saved";
  EXPECT_EQ(Stored("price_list <> 'N1'"), pop);
  const auto progress = Progress();
  // a row that is checked shows the list's progress, then the line's
  const std::vector<std::string> firstRows{"Validating Price List Price:N1 Row:1", "Validating Price List N1 Row:1",
                                           "Validating Price List Price:N1 Row:2", "Validating Price List N1 Row:2"};
  // The search wants the four texts next to each other and in this order, not merely somewhere
  // among the progress texts.
  EXPECT_NE(std::search(progress.begin(), progress.end(), firstRows.begin(), firstRows.end()), progress.end());
  EXPECT_EQ(std::count(progress.begin(), progress.end(), "Validating Price List Price:N1 Row:3"), 1)
      << "a row with a product but no price shows its progress";
  EXPECT_EQ(std::count(progress.begin(), progress.end(), "Validating Price List Price:N1 Row:4"), 0)
      << "a row without a product shows none";
  // The purchase texts are expected too, although the sheet has no purchase list filled in.
  for (const char* text : {"Loading SOP", "Loading POP", "Saving SOP", "Saving POP"}) {
    EXPECT_NE(std::find(progress.begin(), progress.end(), text), progress.end()) << text;
  }
  ASSERT_FALSE(recording->Messages().empty());
  EXPECT_EQ(recording->Messages().back().text, "Sheet saved");
}

TEST_P(UploadTest, ABadVatFlagInTheSecondListStopsEverythingBeforeAnySave) {
  Put(eSOPPriceList, 0, "price_list", "N1");
  SalesRow(0, 1, "P0001", 1.5);
  Put(eSOPPriceList, 1, "price_list", "N2");
  SalesRow(1, 1, "P0001", 2);
  // The bad flag stands in the second list, after a first list that could be saved. Unchanged
  // tables therefore show that all lists are read before the first one is written.
  SalesRow(1, 7, "P0002", 2, "X");
  const std::string before = Stored();
  Upload();
  EXPECT_EQ(Stored(), before);
  const auto errors = recording->Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].number, com::vbObjectError + 7009);
  EXPECT_EQ(errors[0].description, "Invalid VatIndicator");
  // The source text holds the name of each procedure checked here, followed by a line number.
  // Searching for the part before the number keeps the test independent of where the code stands
  // in its file.
  EXPECT_NE(errors[0].source.find("LoadForPriceList of Class Module clsOrvPriceUp Line#:"), std::string::npos);
  EXPECT_NE(errors[0].source.find("ProcessSheet of Class Module clsOrvPriceUp Line#:"), std::string::npos);
  EXPECT_EQ(errors[0].context, "UploadPriceLists of Class Module clsOrvPriceEx");
  EXPECT_EQ(SelectedSheetRow(), 6 + 7 - 1) << "row 7 of the lists, on the sheet";
  // An Excel worksheet has 16384 columns, so this count proves that the selection is the whole row
  // and not one cell.
  EXPECT_EQ(app->Selection()->Columns()->Count(), 16384) << "the entire row";
}

TEST_P(UploadTest, AFailedReadingEndsItsTransactionSoTheNextUploadSaves) {
  // The whole sheet is read inside one transaction: a row that fails must not leave it open on
  // the connection that the next upload saves through.
  Put(eSOPPriceList, 0, "price_list", "N1");
  SalesRow(0, 1, "P0001", 1.5);
  SalesRow(0, 2, "P0002", 2, "X");
  Upload();
  ASSERT_EQ(recording->Errors().size(), 1u);
  // Only the bad flag is corrected. The rest of the sheet stays as the failed upload left it.
  Put(eSOPPriceList, 0, "VAT", com::Variant("Y"), 2);
  recording->Answer(1);  // "Sheet saved"
  Upload();
  // The recording is not cleared between the uploads, so the count still includes the first
  // failure; one means the second upload added none.
  EXPECT_EQ(recording->Errors().size(), 1u)
      << recording->Errors().back().description << " at " << recording->Errors().back().source;
  EXPECT_NE(Stored("price_list = 'N1' and product_code = 'P0002'"), "");
}

TEST_P(UploadTest, AnOverlapInTheThirdListLeavesTheFirstTwoSaved) {
  const char* codes[] = {"N1", "N2", "N3"};
  for (int16_t i = 0; i < 3; ++i) {
    Put(eSOPPriceList, i, "price_list", codes[i]);
    SalesRow(i, 1, "P0001", 1 + i);
  }
  // two dated rows of one product that overlap, on rows 3 and 4 of the third list
  for (int32_t row : {3, 4}) {
    SalesRow(2, row, "P0002", 5);
    Put(eSOPPriceList, 2, "start_date", com::Date::FromYmd(2025, 1, row == 3 ? 1 : 15), row);
    Put(eSOPPriceList, 2, "end_date", com::Date::FromYmd(2025, 1, row == 3 ? 31 : 20), row);
  }
  // This row of the same product has no dates and is not part of the overlap, so selecting it
  // would fail the check at the end.
  SalesRow(2, 2, "P0002", 4);
  Upload();
  ASSERT_EQ(recording->Errors().size(), 1u);
  EXPECT_EQ(recording->Errors()[0].number, com::vbObjectError + 7012) << recording->Errors()[0].description;
  EXPECT_NE(Stored("price_list = 'N1'"), "");
  EXPECT_NE(Stored("price_list = 'N2'"), "");
  EXPECT_EQ(Stored("price_list = 'N3'"), "") << "the failing list is rolled back";
  const int32_t row = SelectedSheetRow();
  // Rows 3 and 4 of the list are sheet rows 8 and 9. Either is accepted, since the overlap belongs
  // to both lines.
  EXPECT_TRUE(row == 6 + 2 || row == 6 + 3) << "one of the overlapping lines is selected, not " << row;
}

// The next list is merged while one is written: a write that fails is still the failure the
// upload reports, and the list after it, whose merge failed meanwhile, says nothing.
TEST_P(UploadTest, AWriteThatFailsIsReportedBeforeTheNextListsFailedMerge) {
  // Both triggers refuse only N2 rows that have a product, so the row for the list itself goes in
  // first and the failure comes after part of the list is written. PostgreSQL needs a separate
  // function for the trigger, while SQLite takes the body inline.
  if (database->Provider() == testsupport::kSqlite) {
    db->Execute(
        "create trigger refuse_n2 before insert on sop_price_list when new.price_list = 'N2' and "
        "new.product_code <> '' begin select raise(abort, 'refused by the test'); end");
  } else {
    db->Execute(
        "create function refuse_n2() returns trigger language plpgsql as $$ begin raise exception "
        "'refused by the test'; end $$");
    db->Execute(
        "create trigger refuse_n2 before insert on sop_price_list for each row when (new.price_list = 'N2' and "
        "new.product_code <> '') execute function refuse_n2()");
  }
  const char* codes[] = {"N1", "N2", "N3"};
  for (int16_t i = 0; i < 3; ++i) {
    Put(eSOPPriceList, i, "price_list", codes[i]);
    SalesRow(i, 1, "P0001", 1 + i);
  }
  for (int32_t row : {3, 4}) {  // overlapping dated rows in the third list
    SalesRow(2, row, "P0002", 5);
    Put(eSOPPriceList, 2, "start_date", com::Date::FromYmd(2025, 1, row == 3 ? 1 : 15), row);
    Put(eSOPPriceList, 2, "end_date", com::Date::FromYmd(2025, 1, row == 3 ? 31 : 20), row);
  }
  SalesRow(2, 2, "P0002", 4);
  Upload();
  const auto errors = recording->Errors();
  ASSERT_EQ(errors.size(), 1u);
  const auto& error = errors[0];
  // Error 7012 is the overlap in the third list. Seeing it here would mean that the later merge
  // had hidden the failed write.
  EXPECT_NE(error.number, com::vbObjectError + 7012);
  EXPECT_NE(error.description.find("refused by the test"), std::string::npos) << error.description;
  // (PostgreSQL answers the pipelined inserts at the commit, SQLite at the insert)
  EXPECT_NE(error.source.find("EndPriceList of Class Module clsOrvPriceList for price list: N2 Line#:"),
            std::string::npos)
      << error.source;
  EXPECT_NE(Stored("price_list = 'N1'"), "");
  // N2 must be gone completely, including its row without a product, which the trigger let
  // through.
  EXPECT_EQ(Stored("price_list in ('N2', 'N3')"), "");
  const auto progress = Progress();
  EXPECT_NE(std::find(progress.begin(), progress.end(), "Saving SOP Price List 2 (Price:N2)"), progress.end());
  // The missing text shows that writing stopped at N2 and the third list was not started.
  EXPECT_EQ(std::find(progress.begin(), progress.end(), "Saving SOP Price List 3 (Price:N3)"), progress.end());
}

// Two positions of one code: the later one merges what the earlier one wrote, as when each list
// waits for the one before.
TEST_P(UploadTest, ALaterListOfTheSameCodeMergesWhatTheEarlierWrote) {
  for (int16_t i = 0; i < 2; ++i) Put(eSOPPriceList, i, "price_list", "EXP");
  SalesRow(0, 1, "P0001", 7);
  SalesRow(1, 2, "P0002", 8);
  // Option 2 merges: rows already stored stay, and the rows of the sheet are added or replace
  // theirs.
  const std::string update = "choose optHandleExisting(2); click OK";
  recording->Answer(1);  // "Sheet saved"
  // The question comes once for each position, so the same code needs two answers after the
  // confirmation.
  Upload({"click OK", update, update});
  EXPECT_EQ(common::ErrorReport::ReportCount(), 0);
  // This row comes from the first position only. It would be lost if the second position were
  // merged with the rows as they stood before the first was written.
  EXPECT_EQ(Stored("price_list = 'EXP' and product_code = 'P0001'"), "sop_price_list|EXP||P0001||7|0|N|BOX\n");
  EXPECT_EQ(Stored("price_list = 'EXP' and product_code = 'P0002'"), "sop_price_list|EXP||P0002||8|0|N|KG\n");
  EXPECT_NE(Stored("price_list = 'EXP' and product_code = 'P0250'"), "") << "the stored rows stay";
}

TEST_P(UploadTest, CancelAtAnExistingListSavesNothingAndSaysNothing) {
  Put(eSOPPriceList, 0, "price_list", "N1");
  SalesRow(0, 1, "P0001", 1.5);
  Put(eSOPPriceList, 1, "price_list", "STD");
  SalesRow(1, 1, "P0001", 2);
  Remembered().SaveSetting("-NEVER-", int32_t{2});
  const std::string before = Stored();
  // N1 comes before STD and raises no question, yet it is not saved either, because the questions
  // are asked while the sheet is read and before anything is written.
  Upload({"click OK", "click Cancel"});  // Cancel in the existing price list dialog
  EXPECT_EQ(Stored(), before);
  EXPECT_TRUE(recording->Errors().empty());
  EXPECT_EQ(common::ErrorReport::ReportCount(), 0);
  EXPECT_EQ(Remembered().GetSetting("-NEVER-", 0).ToLong(), 2) << "a Cancel is not remembered";
}

TEST_P(UploadTest, TheLastAnswerIsPreselectedNextTime) {
  Put(eSOPPriceList, 0, "price_list", "STD");
  SalesRow(0, 1, "P0001", 1.5);
  std::vector<int32_t> preselected;
  auto answer = [&](const char* choice) -> ui::RecordingService::DialogAnswer {
    // The answer runs later, while the dialog is open, so the choice is captured by value: the
    // parameter is gone by then. The list of preselected options is captured by reference so that
    // both uploads add to the same one.
    return [&preselected, choice](forms::Form& form) {
      for (int32_t i = 0; i < 3; ++i) {
        if (static_cast<forms::OptionButton*>(form.FindControl("optHandleExisting(" + std::to_string(i) + ")"))
                ->Value()) {
          preselected.push_back(i);
        }
      }
      EXPECT_EQ(form.FindControl("lblPricePrompt")->Caption(), "Price List already exists for STD");
      ui::DialogScript::Play(form, ui::DialogScript::Parse(choice, "test"));
    };
  };
  recording->Answer(1);  // "Sheet saved"
  Upload({"click OK", answer("choose optHandleExisting(2); click OK")});
  recording->Answer(1);
  // Clicking OK without choosing keeps the preselected option, so the second upload merges as the
  // first did.
  Upload({"click OK", answer("click OK")});
  EXPECT_EQ(preselected, (std::vector<int32_t>{0, 2})) << "nothing stored: the first option; then the last answer";
  // The stored number is the option index plus one: option 2 is kept as 3, which leaves 0 to mean
  // that nothing is stored.
  EXPECT_EQ(Remembered().GetSetting("-NEVER-", 0).ToLong(), 3);
  EXPECT_EQ(common::ErrorReport::ReportCount(), 0);
}

// A question can wait long for a person: meanwhile the upload holds nothing that keeps another
// program from saving into the company database, and the reading goes on after the answer.
TEST_P(UploadTest, AnotherProgramCanSaveWhileAQuestionWaits) {
  Put(eSOPPriceList, 0, "price_list", "STD");
  SalesRow(0, 1, "P0001", 1.5);
  // A second list after the one that raises the question gives the upload something left to read
  // once the answer is in.
  Put(eSOPPriceList, 1, "price_list", "N2");
  SalesRow(1, 1, "P0002", 2);
  std::string wrote;
  auto answer = [&](forms::Form& form) {
    auto cs = ado::ConnectionString::Parse(database->ConnectionString());
    // The upload cannot go on until this answer returns, so waiting for a lock it holds would be
    // useless. The short timeout turns such a lock into a prompt error.
    if (database->Provider() == testsupport::kSqlite) cs.Set("Busy Timeout", "1");
    auto other = std::make_shared<ado::Connection>();
    other->Open(cs.Text());
    try {
      other->BeginTrans();
      other->Execute("insert into sop_price_list (price_list, product_code, price) values ('ZZ', 'P0001', 1)");
      other->CommitTrans();
      wrote = "yes";
    } catch (const com::Error& e) {
      // The error text is kept rather than thrown through the open dialog, so the check after the
      // upload can show why the write was refused.
      wrote = e.Description();
    }
    ui::DialogScript::Play(form, ui::DialogScript::Parse("choose optHandleExisting(2); click OK", "test"));
  };
  recording->Answer(1);  // "Sheet saved"
  Upload({"click OK", answer});
  EXPECT_EQ(wrote, "yes");
  EXPECT_EQ(common::ErrorReport::ReportCount(), 0);
  EXPECT_EQ(db->Execute("select count(*) from sop_price_list where price_list = 'ZZ'")->Fields(0).Value().ToLong(), 1);
  EXPECT_NE(Stored("price_list = 'N2' and product_code = 'P0002'"), "") << "the reading went on after the answer";
}

TEST_P(UploadTest, APurchaseListIsAskedAboutWithItsSupplier) {
  Put(ePOPPriceList, 0, "price_list", "P1");
  Put(ePOPPriceList, 0, "supplier", "S100");
  Cell("product", "P0001", 1);
  Put(ePOPPriceList, 0, "price", 3.25, 1);
  // Only the purchase list is already stored, so exactly one question follows the confirmation.
  // Its text puts the supplier before the code, while the question about a sales list shows the
  // code alone.
  Put(eSOPPriceList, 0, "price_list", "P1");  // a sales list of the same code is another list
  Cell("product", "P0001", 1);
  Put(eSOPPriceList, 0, "price", 4.5, 1);
  recording->Answer(1);  // "Sheet saved"
  Upload({"click OK", "choose optHandleExisting(2); click OK"});
  EXPECT_EQ(common::ErrorReport::ReportCount(), 0);
  const auto dialogs = recording->Dialogs();
  ASSERT_EQ(dialogs.size(), 2u) << "the confirmation and one existing list";
  EXPECT_NE(dialogs[1].find("Price List already exists for S100/P1"), std::string::npos) << dialogs[1];
  // The two lists share code and product, so the differing prices tell which of them was saved.
  EXPECT_NE(Stored("price_list = 'P1' and product_code = 'P0001' and price = 3.25"), "");
  EXPECT_NE(Stored("price_list = 'P1' and product_code = 'P0001' and price = 4.5"), "");
}

TEST_P(UploadTest, AcceptAllSilencesTheMissingProductPromptsOfOneUploadOnly) {
  Put(eSOPPriceList, 0, "price_list", "N1");
  SalesRow(0, 1, "ZZ-1", 1);
  SalesRow(0, 2, "ZZ-2", 2);
  auto prompts = [&] {
    int n = 0;
    // A match at position 0 means that the text starts with this prefix, so "Sheet saved" and
    // other messages are not counted.
    for (const auto& m : recording->Messages()) n += m.text.rfind("Product/Service Code: ", 0) == 0 ? 1 : 0;
    return n;
  };
  // Buttons are numbered from 1, so 2 is Accept All and 0 stands for a closed message. Only ZZ-1
  // raises a prompt in this upload; ZZ-2 passes without one.
  recording->Answer(2);  // Accept All
  recording->Answer(1);  // "Sheet saved"
  Upload();
  EXPECT_EQ(prompts(), 1);
  ASSERT_FALSE(recording->Messages().empty());
  EXPECT_EQ(recording->Messages()[0].text, "Product/Service Code: ZZ-1 not found");
  EXPECT_EQ(recording->Messages()[0].buttons, (std::vector<std::string>{"Accept", "Accept All", "Cancel"}));
  EXPECT_NE(Stored("product_code = 'ZZ-2'"), "");

  // Clearing drops the messages of the first upload, so the count of two below belongs to the
  // second upload alone.
  recording->Clear();
  recording->Answer(1);              // Accept ZZ-1
  recording->Answer(0);              // closed: ZZ-2 refused
  Upload({"click OK", "click OK"});  // N1 exists now
  EXPECT_EQ(prompts(), 2) << "the next upload asks again";
  ASSERT_EQ(recording->Errors().size(), 1u);
  EXPECT_NE(recording->Errors()[0].description.find("ZZ-2"), std::string::npos) << recording->Errors()[0].description;
}

TEST_P(UploadTest, ThePurchaseCommandLeavesTheSheetInItsModeAndTheSalesCommandGoesBack) {
  Put(eSOPPriceList, 0, "price_list", "N1");
  SalesRow(0, 1, "P0001", 1.5);
  // The Cancel ends the purchase command at its confirmation, before anything is saved, so the
  // sales command that follows starts from whatever mode the sheet was left in.
  recording->AnswerDialog("click Cancel");
  facade->UploadPOPPriceLists();
  EXPECT_EQ(recording->DialogAnswersLeft(), 0u);
  recording->Answer(1);  // "Sheet saved"
  Upload();
  EXPECT_EQ(common::ErrorReport::ReportCount(), 0);
  EXPECT_NE(Stored("price_list = 'N1'"), "") << "both commands walk both kinds of list";
}

// Every test above is run for both providers, and SetUp skips those whose database cannot be
// created.
INSTANTIATE_TEST_SUITE_P(Providers, UploadTest, ::testing::Values(testsupport::kSqlite, testsupport::kPostgres));

}  // namespace
}  // namespace OrvPriceListEx
