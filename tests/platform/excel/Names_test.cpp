/*
 * Checks defined names in their two scopes, the workbook and the single sheet: which one a lookup
 * finds, how adding again moves a name, what is refused, and what renaming a sheet or saving the
 * file does to them. Lookups from a sheet try its own names first and then the workbook's. The
 * workbook's collection also lists the names of its sheets.
 */
#include "platform/excel/Names.h"

#include <gtest/gtest.h>

#include "platform/excel/Application.h"
#include "platform/excel/Name.h"
#include "platform/excel/Range.h"
#include "platform/excel/Sheets.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Workbooks.h"
#include "platform/excel/Worksheet.h"
#include "tests/support/ErrorMatchers.h"
#include "tests/support/TempHome.h"

namespace {

class NamesTest : public ::testing::Test {
 protected:
  testsupport::TempHome home;
  std::shared_ptr<excel::Application> app = excel::Application::Create();
  std::shared_ptr<excel::Workbook> book = app->Workbooks()->Add();
  std::shared_ptr<excel::Worksheet> first = book->ActiveSheet();
  // The space in this sheet's name means that references to it need single quotes.
  std::shared_ptr<excel::Worksheet> second = book->AddSheet("Price List");
};

TEST_F(NamesTest, ASheetsOwnNameIsFoundBeforeTheWorkbooks) {
  book->Names()->Add("product", "=Sheet1!$A$1:$A$9");
  first->Names()->Add("product", "=Sheet1!$B$2:$B$101");
  second->Names()->Add("product", "='Price List'!$C$2:$C$11");
  EXPECT_EQ(first->Range("product")->Address(), "$B$2:$B$101");
  EXPECT_EQ(second->Range("product")->Address(), "$C$2:$C$11");
  // This sheet has no "product" of its own, so FindName falls back to the workbook's. Range then
  // refuses it, because that name refers to cells on Sheet1.
  auto third = book->AddSheet("Third");
  EXPECT_EQ(third->FindName("product")->RefersTo(), "=Sheet1!$A$1:$A$9") << "the workbook's, from a sheet without one";
  EXPECT_COM_ERROR_HAS(third->Range("product"), 1004, "refers to the sheet Sheet1, not to Third");
  // The workbook counts its own name and one from each of two sheets, while a sheet counts just
  // its own.
  EXPECT_EQ(book->Names()->Count(), 3);
  EXPECT_EQ(first->Names()->Count(), 1);
  // A sheet prefix picks that sheet's name. Without one, the workbook's own is found, ignoring
  // case.
  EXPECT_EQ(book->Names()->Item("'Price List'!product")->QualifiedName(), "'Price List'!product");
  EXPECT_EQ(book->Names()->Item("PRODUCT")->RefersTo(), "=Sheet1!$A$1:$A$9");
}

TEST_F(NamesTest, AddingAnExistingNameOfTheSameScopeMovesIt) {
  auto n = first->Names()->Add("customer", *first->Range("C2:C50"));
  auto again = first->Names()->Add("Customer", "=Sheet1!$D$2:$D$50");
  // Adding gives back the same object with a new reference, so a pointer held from before stays
  // current.
  EXPECT_EQ(n, again);
  EXPECT_EQ(first->Names()->Count(), 1);
  EXPECT_EQ(n->RefersToRange()->Address(), "$D$2:$D$50");
  book->Names()->Add("Sheet1!customer", "=Sheet1!$E$2");
  // "Sheet1!x" on the workbook is the sheet's name.
  EXPECT_EQ(n->RefersTo(), "=Sheet1!$E$2");
  n->Delete();
  // Find gives null for a missing name, where Item raises an error.
  EXPECT_EQ(first->Names()->Find("customer"), nullptr);
  EXPECT_COM_ERROR_HAS(first->Names()->Item("customer"), 1004, "There is no name \"customer\" on the sheet Sheet1");
}

TEST_F(NamesTest, RefusesNamesAndReferencesThatAreNotAllowed) {
  // "A1" and "XFD100" read as cell addresses, "r1c1" and "R" as row and column references. The
  // others are empty, start with a digit, or hold a space or a hyphen.
  for (const char* bad : {"", "A1", "r1c1", "R", "1st", "two words", "a-b", "XFD100"}) {
    SCOPED_TRACE(bad);
    EXPECT_COM_ERROR_HAS(book->Names()->Add(bad, "=Sheet1!$A$1"), 1004, "is not allowed as a name");
  }
  // A sheet has 1048576 rows, so this reference is one row too far.
  EXPECT_COM_ERROR_HAS(book->Names()->Add("far", "=Sheet1!$A$1048577"), 1004, "outside the sheet");
  EXPECT_EQ(book->Names()->Find("far"), nullptr) << "a refused name is not listed";
  // A constant is allowed as a name's content, and so is a sheet that does not exist. The error
  // comes when the name is asked for its range.
  auto formula = book->Names()->Add("rate", "=0.175");
  EXPECT_COM_ERROR_HAS(formula->RefersToRange(), 1004, "refers to no range: =0.175");
  auto gone = book->Names()->Add("gone", "=Nowhere!$A$1");
  EXPECT_COM_ERROR_HAS(gone->RefersToRange(), 1004, "a sheet the workbook does not have");
}

TEST_F(NamesTest, RenamingASheetCarriesItsNames) {
  second->Names()->Add("price", "='Price List'!$D$2:$D$9");
  second->Name("Prices 2024");
  // The sheet's name inside the reference is rewritten too, otherwise the name would point to a
  // sheet that has gone.
  EXPECT_EQ(second->Names()->Item("price")->RefersTo(), "='Prices 2024'!$D$2:$D$9");
  EXPECT_EQ(second->Range("price")->Address(), "$D$2:$D$9");
  EXPECT_COM_ERROR_HAS(second->Name("sheet1"), 1004, "has a sheet named \"sheet1\" already");
  EXPECT_COM_ERROR_HAS(second->Name("a/b"), 1004, "may not hold");
}

TEST_F(NamesTest, NamesOfBothScopesAreKeptInTheFile) {
  first->Names()->Add("product", "=Sheet1!$B$2:$B$101");
  second->Names()->Add("product", "='Price List'!$B$2:$B$51");
  // The last argument makes the name hidden, which has to survive the file as well.
  auto hidden = book->Names()->Add("secret", "=Sheet1!$Z$1", false);
  const auto file = home.Path() / "names.xlsx";
  book->SaveAs(file);
  book->Close();
  auto reopened = app->Workbooks()->Open(file);
  EXPECT_EQ(reopened->Worksheets()->Item("Sheet1")->Range("product")->Address(), "$B$2:$B$101");
  // Rows 2 to 51 make 50, which tells this sheet's "product" from the 100 rows of the one on
  // Sheet1.
  EXPECT_EQ(reopened->Worksheets()->Item("Price List")->Range("product")->Rows()->Count(), 50);
  EXPECT_FALSE(reopened->Names()->Item("secret")->Visible());
  EXPECT_EQ(reopened->Names()->Count(), 3);
}

}  // namespace
