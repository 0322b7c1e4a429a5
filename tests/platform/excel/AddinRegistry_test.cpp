/*
 * Registers, lists, finds and removes add-in entries in the store of a temporary home. It checks
 * the exact text in the store's file as well as the values read back. The single test is one
 * running sequence, so each step depends on the entries left by the steps before it.
 */
#include "platform/excel/AddinRegistry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/FileBytes.h"
#include "tests/support/TempHome.h"

namespace {

class AddinRegistryTest : public ::testing::Test {
 protected:
  testsupport::TempHome home;
};

TEST_F(AddinRegistryTest, AnEntryIsWrittenInTheStoresFormatAndReadBack) {
  // The last two numbers reach the file as LoadBehavior and CommandLineSafe, each a dword of eight
  // hex digits.
  excel::AddinRegistry::Register({"PriceSheetAddin.dsrPriceList", "Velmor Price List Tavelin", "", 3, 0});
  const std::string text = testsupport::FileBytes(home.Store().File());
  EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Microsoft\\Office\\Excel\\Addins\\"
                      "PriceSheetAddin.dsrPriceList]\r\n"
                      "\"FriendlyName\"=\"Velmor Price List Tavelin\"\r\n"
                      "\"Description\"=\"\"\r\n"
                      "\"LoadBehavior\"=dword:00000003\r\n"
                      "\"CommandLineSafe\"=dword:00000000\r\n"),
            std::string::npos)
      << text;

  // a person's own entry, with values missing, and a second registration that changes one
  home.Store().SetText(excel::AddinRegistry::KeyOf("Other.Connect"), "FriendlyName", "Other");
  // The same ProgID replaces the entry instead of adding one: two entries are listed, and the
  // first now reads 2 where it was 3.
  excel::AddinRegistry::Register({"PriceSheetAddin.dsrPriceList", "Velmor Price List Tavelin", "", 2, 0});
  const auto all = excel::AddinRegistry::All();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].progId, "PriceSheetAddin.dsrPriceList");
  EXPECT_EQ(all[0].loadBehavior, 2u);
  EXPECT_EQ(all[1].progId, "Other.Connect");
  EXPECT_EQ(all[1].loadBehavior, 0u) << "a missing LoadBehavior never loads";
  EXPECT_EQ(all[1].description, "");

  // The ProgID is matched ignoring case. The second removal returns false because the entry has
  // gone.
  EXPECT_TRUE(excel::AddinRegistry::Unregister("pricesheetaddin.DSRPRICELIST"));
  EXPECT_FALSE(excel::AddinRegistry::Find("PriceSheetAddin.dsrPriceList"));
  EXPECT_FALSE(excel::AddinRegistry::Unregister("PriceSheetAddin.dsrPriceList"));
  EXPECT_EQ(excel::AddinRegistry::All().size(), 1u);
}

}  // namespace
