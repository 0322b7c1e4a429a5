/*
 * Drives the administration of a sheet's ranges with scripted answers in place of a person. The
 * recording service, installed for the length of a test by the service scope, plays back steps
 * such as place, remove, finish and cancel when the list's Administer is called. On finish the
 * list's owner may be asked to validate, and the double defined here lets a test accept or refuse.
 * The tests then compare placements, workbook names and the saved flag with those from before,
 * since a cancelled or refused administration must leave them alone.
 */
#include "components/rangekit/RangeAdministrator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/excel/Name.h"
#include "platform/excel/Names.h"

#include "RangeKitFixture.h"
#include "platform/ui/RecordingService.h"
#include "tests/support/ErrorMatchers.h"
#include "tests/support/ServiceScope.h"

namespace rangekit {
namespace {

// An owner whose validation the test decides; it counts the calls it gets by name.
class OwnerDouble : public com::Dispatch {
 public:
  std::string_view TypeName() const override { return "OwnerDouble"; }
  // Accepts by default; a test refuses by assigning a function that throws.
  std::function<void(const com::Variant& list)> validate = [](const com::Variant&) {};
  int calls = 0;

 protected:
  const com::MemberTable& Members() const override {
    // One table serves all instances, so the handler reaches its object through the parameter o
    // and must not capture one.
    static const auto table = [] {
      com::DispatchTable<OwnerDouble> t;
      t.Method("ValidateRanges", [](OwnerDouble& o, com::Args a) {
        // Counted before validating, so that a call that ends in an error counts too.
        ++o.calls;
        o.validate(com::Arg(a, 0, "IrList"));
        return com::Variant();
      });
      return t;
    }();
    return table;
  }
};

class RangeAdministratorTest : public testsupport::RangeKitFixture {
 protected:
  void SetUp() override {
    RangeKitFixture::SetUp();
    // Without this setting the ranges are open for viewing only and scripted changes are refused.
    list->ListSetting4(true);
    list->Owner(owner);
    list->PlaceRange("sop_price_list01", "D1");
  }

  // Must be declared before serviceScope, which is initialised from it; members are built in the
  // order of declaration.
  std::shared_ptr<ui::RecordingService> recording = std::make_shared<ui::RecordingService>();
  testsupport::ServiceScope serviceScope{recording};
  std::shared_ptr<OwnerDouble> owner = std::make_shared<OwnerDouble>();
};

TEST_F(RangeAdministratorTest, ShowsTheCatalogueByGroupWithPlacements) {
  RangeAdministrator administrator(*list, "OrvPriceEx.clsOrvPriceEx", true);
  EXPECT_EQ(administrator.Title(), "Sheet Prices");
  const auto ranges = administrator.Ranges();
  // One entry for each definition in the fixture's catalogue, placed or not; an unplaced one has
  // an empty address.
  ASSERT_EQ(ranges.size(), 4u);
  EXPECT_EQ(ranges[0].group, "Common");
  EXPECT_EQ(ranges[0].name, "product");
  EXPECT_EQ(ranges[0].address, "");
  // The path is the parent group's name followed by the group's own. A definition without a group,
  // such as product, is listed under "Common".
  EXPECT_EQ(ranges[1].group, "Sales Order Processing / Price List 1");
  EXPECT_EQ(ranges[1].label, "Label of sop_price_list01");
  EXPECT_EQ(ranges[1].address, "$D$1");
}

TEST_F(RangeAdministratorTest, FinishAsksTheOwnerAndGoesOnUntilItAccepts) {
  owner->validate = [this](const com::Variant& passed) {
    EXPECT_EQ(passed.ToObject(), list);
    // The first finish is refused because only product has been placed by then. The script goes
    // on, places sop_price01, and the second finish passes, which gives the two calls expected
    // below.
    if (!list->RangeExists("sop_price01")) throw com::Error(com::vbObjectError + 5500, "", "SOP Group incomplete");
  };
  recording->AnswerAdministration("place product A2:A9; finish; place sop_price01 B2:B9; finish");
  list->Administer(app, "OrvPriceEx.clsOrvPriceEx", true);
  EXPECT_EQ(owner->calls, 2);
  EXPECT_EQ(list->PlacedAddress("product"), "$A$2:$A$9");
  EXPECT_EQ(list->PlacedAddress("sop_price01"), "$B$2:$B$9");
}

TEST_F(RangeAdministratorTest, ARefusedLastFinishFailsWithTheOwnersMessageAndRestores) {
  owner->validate = [](const com::Variant&) {
    throw com::Error(com::vbObjectError + 5500, "", "SOP Group Price list 01 Should Be fully defined");
  };
  // Nothing follows the refused finish, so the administration cannot be completed. The owner's
  // error then leaves Administer, and both the removal and the new placement are undone.
  recording->AnswerAdministration("remove sop_price_list01; place product A2:A9; finish");
  // the validation's own error, number and all, as the owner raised it
  EXPECT_COM_ERROR(list->Administer(app, "OrvPriceEx.clsOrvPriceEx", true), com::vbObjectError + 5500,
                   "SOP Group Price list 01 Should Be fully defined");
  EXPECT_EQ(list->PlacedAddress("sop_price_list01"), "$D$1");
  EXPECT_FALSE(list->RangeExists("product"));
}

TEST_F(RangeAdministratorTest, CancelPutsThePlacementsBack) {
  recording->AnswerAdministration("place sop_price_list01 E1; place product A2:A9; cancel");
  list->Administer(app, "OrvPriceEx.clsOrvPriceEx", true);
  EXPECT_EQ(list->PlacedAddress("sop_price_list01"), "$D$1");
  EXPECT_FALSE(list->RangeExists("product"));
  EXPECT_EQ(owner->calls, 0);
}

// Names as another program's name manager makes them: a workbook-scoped product and a
// two-cell sop_price_list01, which the list itself would refuse to place.
class ForeignNamesTest : public RangeAdministratorTest {
 protected:
  // The order matters. The base setup has already placed sop_price_list01, so that name is removed
  // before the two-cell one is added. The saved flag is set last, as the name changes before it
  // would otherwise count as unsaved work.
  void SetUp() override {
    RangeAdministratorTest::SetUp();
    book->Names()->Add("product", "=Prices!$A$2:$A$9");
    list->RemoveRange("sop_price_list01");
    sheet->Names()->Add("sop_price_list01", "=Prices!$D$1:$E$1");
    book->Saved(true);
  }
  // Every name with its scope and reference.
  std::vector<std::string> NamesNow() const {
    std::vector<std::string> names;
    for (const auto& n : book->Names()->All()) {
      names.push_back(n->QualifiedName() + (n->IsSheetScoped() ? " (sheet) " : " (book) ") + n->RefersTo());
    }
    return names;
  }
};

TEST_F(ForeignNamesTest, ACancelLeavesEveryNameAndTheFileAsTheyWere) {
  const auto before = NamesNow();
  recording->AnswerAdministration("remove product; place product B2:B9; place sop_price01 I6:I9; cancel");
  list->Administer(app, "OrvPriceEx.clsOrvPriceEx", true);
  EXPECT_EQ(NamesNow(), before);
  EXPECT_TRUE(book->Saved()) << "a cancelled administration leaves nothing to save";
}

TEST_F(ForeignNamesTest, AFailedCheckIsReportedAsItselfAndTheNamesStayAsTheyWere) {
  owner->validate = [](const com::Variant&) {
    throw com::Error(com::vbObjectError + 5500, "OrvPriceListEx.clsOrvPriceEx", "SOP Group Price list 01 incomplete");
  };
  const auto before = NamesNow();
  // Removing the two-cell name is the hard case: placing it again through the list would be
  // refused, so it can only come back as the name it was.
  recording->AnswerAdministration("remove sop_price_list01; place sop_price01 I6:I9; finish");
  try {
    list->Administer(app, "OrvPriceEx.clsOrvPriceEx", true);
    ADD_FAILURE() << "no error";
  } catch (const com::Error& e) {
    EXPECT_EQ(e.Number(), com::vbObjectError + 5500);
    EXPECT_EQ(e.Source(), "OrvPriceListEx.clsOrvPriceEx");
    EXPECT_EQ(e.Description(), "SOP Group Price list 01 incomplete");
  }
  EXPECT_EQ(NamesNow(), before);
  EXPECT_TRUE(book->Saved());
}

TEST_F(RangeAdministratorTest, WithoutAdministrationUseNothingMayChange) {
  // Turned off only now, after the setup has placed the range that the script tries to remove.
  list->ListSetting4(false);
  recording->AnswerAdministration("remove sop_price_list01; finish");
  EXPECT_COM_ERROR(list->Administer(app, "x", true), com::vbObjectError,
                   "The ranges of sheet Prices are open for viewing only");
  EXPECT_TRUE(list->RangeExists("sop_price_list01"));
}

TEST_F(RangeAdministratorTest, NoValidationAskedWhenNotWanted) {
  // If validation were asked for after all, this would make Administer fail as well as raise the
  // count.
  owner->validate = [](const com::Variant&) { throw com::Error(com::vbObjectError, "", "never"); };
  recording->AnswerAdministration("remove sop_price_list01; finish");
  list->Administer(app, "x", false);
  EXPECT_EQ(owner->calls, 0);
  EXPECT_FALSE(list->RangeExists("sop_price_list01"));
}

}  // namespace
}  // namespace rangekit
