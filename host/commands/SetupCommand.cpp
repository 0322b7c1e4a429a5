// pricesheet setup [--demo DIR]: register the libraries and write the installation settings;
// with --demo, also a demo company database and a workbook laid out for it.

#include <unistd.h>
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "components/common/ErrorReport.h"
#include "engine/contracts/ErpAdministration.h"
#include "host/HostContext.h"
#include "host/commands/DownloadAnswers.h"
#include "host/commands/Libraries.h"
#include "host/commands/WorkbookSession.h"
#include "platform/ado/Connection.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/Error.h"
#include "platform/excel/AddinRegistry.h"
#include "platform/excel/Application.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Workbooks.h"
#include "platform/excel/Worksheet.h"
#include "platform/ui/HostService.h"

namespace host {
namespace {

// The demo workbook's layout: sales lists, purchase lists, detail rows.
constexpr int kDemoSalesLists = 3;
constexpr int kDemoPurchaseLists = 2;
constexpr int kDemoRows = 500;
constexpr const char* kDemoCompany = "Demo";
// The lists the demo workbook opens with, downloaded into its slots in this order.
const std::vector<std::string> kDemoLists = {"sop1=STD", "sop2=TRD", "sop3=RET", "pop1=S100/P1", "pop2=S200/P1"};

struct SetupOptions {
  std::string demo;
};

void RegisterLibraries() {
  // the add-in last: its registration also writes its entry as an add-in that loads at start
  for (const char* name : {"OrvData.so", "RangeKit.so", "OrvPriceListEx.so", "PriceSheetAddin.so"}) {
    RegisterLibrary(name);
  }
  for (const auto& addin : excel::AddinRegistry::All()) {
    std::printf("spreadsheet add-in %s \"%s\": %s\n", addin.progId.c_str(), addin.friendlyName.c_str(),
                addin.loadBehavior == excel::kLoadAtStartup ? "loads at start" : "does not load at start");
  }
}

void CreateDemo(const std::filesystem::path& dir) {
  const auto db = dir / "erp.db";
  const auto book = dir / "prices.xlsx";
  for (const auto& file : {db, book}) {
    if (std::filesystem::exists(file)) {
      throw com::Error(com::vbErr::PathFileAccess, "pricesheet setup",
                       file.string() + " exists already; nothing was changed (remove it or choose another folder)");
    }
  }
  std::filesystem::create_directories(dir);
  const std::string cs = ErpConnectionString(db.string());
  // what the demo company changes in the settings, put back when the set-up fails
  const ErpSettingsSnapshot before(kDemoCompany);
  try {
    const auto erp = NewErpAdministration();
    auto connection = std::make_shared<ado::Connection>();
    connection->Open(cs, ado::OpenMode::CreateIfMissing);
    erp->CreateSchema(connection, false, /*withDemoData=*/true);
    connection->Close();
    std::printf("created the demo company database %s\n", db.string().c_str());
    erp->AddCompany({kDemoCompany, "Demo company", cs});
    erp->SetCurrentCompany(kDemoCompany);
    std::printf("company \"%s\" is now the installation's ERP connection\n", kDemoCompany);

    // The workbook is laid out by the engine's own administration, as a person would.
    ui::HostServiceOptions service;
    service.noInput = true;
    service.answers = {"admin * = layout " + std::to_string(kDemoSalesLists) + " " +
                           std::to_string(kDemoPurchaseLists) + " " + std::to_string(kDemoRows) + "; finish",
                       DownloadDialogAnswer(kDemoLists)};
    ui::InstallHostService(service);
    auto app = excel::Application::Create();
    auto workbook = app->Workbooks()->Add();
    workbook->ActiveSheet()->Name("Prices");
    auto facade = com::CreateObject("OrvPriceListEx.clsOrvPriceEx");
    facade->Set("wkbActive", workbook);
    facade->Call("AddRanges", {com::Variant(app)});
    if (common::ErrorReport::ReportCount() > 0) {
      throw com::Error(com::vbObjectError, "pricesheet setup", "The demo workbook could not be laid out");
    }
    // marked for browsing, so that its cells offer the pick lists from the start
    facade->Call("SpecialBrowseCode", {com::Variant(workbook->ActiveSheet()), com::Variant(false)});
    // A person who opens the demo workbook sees prices: the demo lists downloaded, as the
    // Download command does it.
    facade->Call("DownloadPriceLists");
    if (common::ErrorReport::ReportCount() > 0) {
      throw com::Error(com::vbObjectError, "pricesheet setup", "The demo lists could not be downloaded");
    }
    workbook->SaveAs(book);
    std::printf(
        "created the demo workbook %s (%d sales and %d purchase lists, %d rows), marked for browsing, with the lists",
        book.string().c_str(), kDemoSalesLists, kDemoPurchaseLists, kDemoRows);
    for (const auto& list : kDemoLists) std::printf(" %s", list.c_str());
    std::printf(" downloaded\n");
  } catch (...) {
    std::error_code ec;
    std::filesystem::remove(db, ec);
    std::filesystem::remove(book, ec);
    PutBack(before);
    throw;
  }
}

}  // namespace

void AddSetupCommand(CLI::App& app, HostContext& context) {
  auto options = std::make_shared<SetupOptions>();
  auto* cmd = app.add_subcommand("setup", "Register the libraries and write the installation settings");
  cmd->add_option("--demo", options->demo,
                  "Also create DIR/erp.db with the demo company (made the installation's ERP connection) and "
                  "DIR/prices.xlsx laid out for it")
      ->type_name("DIR");
  cmd->footer(
      "Examples:\n"
      "  pricesheet setup                      register the add-in, engine, range and ERP libraries\n"
      "  pricesheet setup --demo ~/prices      and a demo company with a workbook to try\n"
      "  pricesheet inspect ~/prices/prices.xlsx\n"
      "                                        show the workbook's sheets and ranges");
  cmd->callback([&context, options]() {
    context.Prepare();
    RegisterLibraries();
    NewErpAdministration()->EnsureAccessKey();
    std::printf("the installation's connection access key is set\n");
    if (!options->demo.empty()) CreateDemo(std::filesystem::absolute(options->demo).lexically_normal());
  });
}

}  // namespace host
