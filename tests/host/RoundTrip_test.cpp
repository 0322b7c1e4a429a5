// Download then upload through the host program with no edits in between: the company's stored
// price lists are exactly as they were, on both databases.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "tests/platform/ado/TestDatabase.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempHome.h"

namespace {

// Runs the real program from set-up through download to upload in a temporary home and compares
// the price tables before and after. The rows are read straight from the database over a
// connection of their own, so the comparison does not rest on what the program reports.
const std::string kProgram = PRICESHEET_EXE;

class RoundTripTest : public testsupport::ProviderTest {
 protected:
  testsupport::RunResult Pricesheet(std::vector<std::string> args) {
    args.insert(args.begin(), {kProgram, "--home", (dir.Path() / "home").string()});
    return testsupport::Run(args);
  }
  // Every stored row of both price tables, every column, in one order.
  std::vector<std::string> Stored() {
    auto connection = Db().Open();
    std::vector<std::string> rows;
    for (const char* table : {"sop_price_list", "pop_price_list"}) {
      auto rs = connection->Execute(std::string("select * from ") + table +
                                    " order by price_list, customer_code, product_code, sequence_number,"
                                    " price_start_date");
      while (!rs->Eof()) {
        std::string row = table;
        for (int32_t i = 0; i < rs->FieldCount(); ++i) {
          const com::Variant& v = rs->Fields(i).Value();
          // NULL gets a word of its own, so a NULL that came back as an empty text would show as a
          // difference. Dates are written in ISO form.
          row += "|" + (v.IsNull() ? std::string("NULL") : v.IfDate() ? v.IfDate()->ToIso() : v.ToString());
        }
        rows.push_back(row);
        rs->MoveNext();
      }
    }
    return rows;
  }

  testsupport::TempDir dir;
};

TEST_P(RoundTripTest, DownloadThenUploadWithoutEditsChangesNothing) {
  const std::string erp = Db().ConnectionString();
  auto run = Pricesheet({"setup", "--demo", (dir.Path() / "demo").string()});
  ASSERT_EQ(run.status, 0) << run.output;
  run = Pricesheet({"erp", "init", erp, "--demo"});
  ASSERT_EQ(run.status, 0) << run.output;
  const auto before = Stored();
  // Two empty results would compare equal and prove nothing, so the demo rows must be there first.
  ASSERT_FALSE(before.empty());

  const std::string book = (dir.Path() / "demo" / "prices.xlsx").string();
  run = Pricesheet({"--no-input", "download", book, "--erp", erp, "--list", "sop1=STD", "--list", "sop2=TRD", "--list",
                    "sop3=RET", "--list", "pop1=S100/P1", "--list", "pop2=S200/P1"});
  ASSERT_EQ(run.status, 0) << run.output;
  // The downloaded lists are already stored, so the upload would ask what to do with them. Under
  // --no-input the options have to give that answer.
  run = Pricesheet({"--no-input", "upload", book, "--erp", erp, "--existing", "update", "--missing", "accept-all"});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(Stored(), before);
}

INSTANTIATE_FOR_PROVIDERS(RoundTripTest);

}  // namespace
