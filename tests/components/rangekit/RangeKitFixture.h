/*
 * Supplies a fresh workbook, sheet and range list to each test of the range kit. SetUp ties the
 * list to the sheet and registers the catalogue but places nothing, so a test or a derived fixture
 * decides which ranges exist and where.
 */
#pragma once
// A real workbook with a sheet "Prices" and a range list on it that knows a small catalogue:
// the product column, a price column, a date column and a header cell.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "components/rangekit/RangeList.h"
#include "platform/excel/Application.h"
#include "platform/excel/Range.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Workbooks.h"
#include "platform/excel/Worksheet.h"
#include "tests/support/TempHome.h"

namespace testsupport {

// Label and heading are built from the name so that tests can predict them. The generic name is
// not set here; a definition that needs one gets it from the caller.
inline contracts::RangeDefinition MakeDefinition(const std::string& name, int16_t layout, int16_t type,
                                                 const std::string& group = "") {
  contracts::RangeDefinition d;
  d.RangeName(name);
  d.IsColumn(layout);
  d.DataType(type);
  d.Label("Label of " + name);
  d.Heading("Heading of " + name);
  d.GroupKey(group);
  return d;
}

class RangeKitFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    sheet->Name("Prices");
    // With this setting on, placed ranges become names of the sheet; with it off they become names
    // of the workbook.
    list->ListSetting1(true);
    // The list needs its worksheet before ApplyDefinitions, which fails without one.
    list->Worksheet(sheet);
    Define(*list);
    list->ApplyDefinitions();
  }

  // Static and given the list, so that a test can register the same catalogue on a second list.
  static void Define(rangekit::RangeList& l) {
    using namespace contracts;
    l.Groups().AddGroup("Sales Order Processing", "sop", "");
    l.Groups().AddGroup("Price List 1", "sop_price_list_grp1", "sop");
    l.AddDefinition(MakeDefinition("product", kRangeColumn, kRangeText));
    l.AddDefinition(MakeDefinition("sop_price_list01", kRangeCell, kRangeText, "sop_price_list_grp1"));
    auto date = MakeDefinition("sop_start_date01", kRangeColumn, kRangeDate, "sop_price_list_grp1");
    date.GenericName("gen_date");
    l.AddDefinition(date);
    l.AddDefinition(MakeDefinition("sop_price01", kRangeColumn, kRangeNumber, "sop_price_list_grp1"));
  }

  void Put(const std::string& address, const com::Variant& value) { sheet->Range(address)->Value(value); }
  com::Variant At(const std::string& address) { return sheet->Range(address)->Value(); }

  // The order of these members matters: the book comes from app and the sheet from book, and home
  // is built first and destroyed last.
  TempHome home;
  std::shared_ptr<excel::Application> app = excel::Application::Create();
  std::shared_ptr<excel::Workbook> book = app->Workbooks()->Add();
  std::shared_ptr<excel::Worksheet> sheet = book->ActiveSheet();
  std::shared_ptr<rangekit::RangeList> list = std::make_shared<rangekit::RangeList>();
};

}  // namespace testsupport
