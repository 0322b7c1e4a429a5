/*
 * Pins down the convention by which an error collects its calling path. A procedure builds an
 * ErrorTrap with its name and class, tells it the line before a statement, and in its catch block
 * either reraises, which puts the line in front of the source and its own context after it, or
 * reports and returns. Chain supplies nested procedures that fail this way. The error also passes
 * through shared state, com::Err and the g_ variables, which some tests set and read directly.
 */
#include "engine/core/modErrorHandling.h"

#include <gtest/gtest.h>

#include <memory>

#include "components/common/ErrorReport.h"
#include "engine/core/ErrorTrap.h"
#include "platform/ui/RecordingService.h"
#include "tests/support/ServiceScope.h"

namespace OrvPriceListEx {
namespace {

// Three procedures calling one another, each trapped by the convention; the innermost fails at
// its statement 7 with the source given.
struct Chain {
  std::string firstSource = "S";
  int32_t innerLine = 7;

  void ReadIt() {
    ErrorTrap trap("ReadIt", "clsPriceListD");
    try {
      trap.Line(1);
      // A later Line call replaces the one before, so the trail names 7 and not 1.
      trap.Line(innerLine);
      throw com::Error(com::vbObjectError + 7012, firstSource, "Incomplete date range");
    } catch (...) {
      trap.Reraise();
    }
  }
  void Validate() {
    ErrorTrap trap("Validate", "clsOrvPriceListDetail");
    try {
      trap.Line(1);
      trap.Line(2);
      trap.Line(3);
      ReadIt();
    } catch (...) {
      trap.Reraise();
    }
  }
  void ProcessSheet() {
    ErrorTrap trap("ProcessSheet", "clsOrvPriceUp");
    try {
      trap.Line(1);
      Validate();
    } catch (...) {
      trap.Reraise();
    }
  }
};

TEST(ErrorConventionTest, TwoLevelsGiveTheTrailOfTheExample) {
  Chain chain;
  try {
    chain.Validate();
    FAIL();
  } catch (const com::Error& e) {
    EXPECT_EQ(e.Number(), com::vbObjectError + 7012);
    EXPECT_EQ(e.Description(), "Incomplete date range");
    // Prefixes grow at the front and contexts at the end: the numbers read from the outermost call
    // inwards, 3 then 7, while the context lines run from the innermost outwards.
    EXPECT_EQ(e.Source(),
              "Line No.: 3 Line No.: 7 S\r\n"
              "ReadIt of Class Module clsPriceListD Line#:7\r\n"
              "Validate of Class Module clsOrvPriceListDetail Line#:3");
  }
}

TEST(ErrorConventionTest, ThreeLevelsKeepTheFirstDescriptionAndAddThreeContextLinesInCallingOrder) {
  Chain chain;
  chain.firstSource = "";
  try {
    chain.ProcessSheet();
    FAIL();
  } catch (const com::Error& e) {
    EXPECT_EQ(e.Description(), "Incomplete date range");
    EXPECT_EQ(e.Source(),
              "Line No.: 1 Line No.: 3 Line No.: 7 ReadIt of Class Module clsPriceListD Line#:7\r\n"
              "Validate of Class Module clsOrvPriceListDetail Line#:3\r\n"
              "ProcessSheet of Class Module clsOrvPriceUp Line#:1")
        << "a blank first source gives the context alone as the first line";
  }
}

TEST(ErrorConventionTest, UnnumberedStatementPassesOnWithoutPrefix) {
  try {
    ErrorTrap trap("DefineRanges", "clsOrvPriceEx");
    try {
      throw com::Error(91, "OrvPriceListEx", "Object variable or With block variable not set");
    } catch (...) {
      // Line was not called, so Context has no Line# part and the source gets no number in front.
      trap.Reraise(trap.Context());
    }
  } catch (const com::Error& e) {
    EXPECT_EQ(e.Source(), "OrvPriceListEx\r\nDefineRanges of Class Module clsOrvPriceEx");
    EXPECT_EQ(e.Number(), 91);
  }
  EXPECT_EQ(g_lErrLine, 0);
}

TEST(ErrorConventionTest, ErrorSourceTrailTreatsABlankSourceAsNone) {
  g_sErrSource = "   ";
  EXPECT_EQ(ErrorSourceTrail("Ctx"), "Ctx");
  g_sErrSource = "Inner";
  EXPECT_EQ(ErrorSourceTrail("Ctx"), "Inner\r\nCtx");
}

TEST(ErrorConventionTest, SaveAndRestoreCopyTheCurrentErrorButNotTheLine) {
  com::Err().Number(5);
  com::Err().Source("src");
  com::Err().Description("desc");
  // The line is passed as an argument and stays in g_lErrLine after the restore; it does not go
  // back into com::Err.
  SaveErrorState(12);
  com::Err().Clear();
  RestoreErrorState();
  EXPECT_EQ(com::Err().Number(), 5);
  EXPECT_EQ(com::Err().Source(), "src");
  EXPECT_EQ(com::Err().Description(), "desc");
  EXPECT_EQ(g_lErrLine, 12);
}

TEST(ErrorConventionTest, UserActionReportsWithItsContextAndReturns) {
  auto recording = std::make_shared<ui::RecordingService>();
  const testsupport::ServiceScope serviceScope(recording);
  // The report count outlives a single report, so it is set to zero for the 1 below to mean this
  // test's report alone.
  common::ErrorReport::ResetReportCount();
  auto command = [] {
    ErrorTrap trap("ClearAllRanges", "clsOrvPriceEx");
    try {
      trap.Line(1);
      Chain().Validate();
    } catch (...) {
      // The context is shown as it is handed over, without the line set above, and the exception
      // ends here.
      trap.Report(trap.Context());
    }
  };
  EXPECT_NO_THROW(command());
  ASSERT_EQ(recording->Errors().size(), 1u);
  const ui::ErrorInfo report = recording->Errors().front();
  EXPECT_EQ(report.number, com::vbObjectError + 7012);
  EXPECT_EQ(report.context, "ClearAllRanges of Class Module clsOrvPriceEx");
  EXPECT_EQ(report.description, "Incomplete date range");
  EXPECT_EQ(common::ErrorReport::ReportCount(), 1);
}

TEST(ErrorConventionTest, ForeignExceptionsJoinTheConvention) {
  ErrorTrap trap("ReadIt", "clsStockD");
  try {
    try {
      trap.Line(2);
      throw std::runtime_error("disk on fire");
    } catch (...) {
      // The foreign exception brings no number or source: its text becomes the description,
      // InternalError the number, and the source starts with this procedure's own context.
      trap.Reraise();
    }
  } catch (const com::Error& e) {
    EXPECT_EQ(e.Number(), com::vbErr::InternalError);
    EXPECT_EQ(e.Description(), "disk on fire");
    EXPECT_EQ(e.Source(), "Line No.: 2 ReadIt of Class Module clsStockD Line#:2");
  }
}

}  // namespace
}  // namespace OrvPriceListEx
