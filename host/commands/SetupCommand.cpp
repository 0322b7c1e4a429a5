// pricesheet setup [--demo DIR]: register the libraries and write the installation settings;
// with --demo, also a demo company database and a workbook laid out for it.

#include <unistd.h>
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "components/common/ErrorReport.h"
#include "components/orvdata/DemoData.h"
#include "components/orvdata/ErpSchema.h"
#include "components/orvdata/Installation.h"
#include "host/HostContext.h"
#include "host/commands/WorkbookSession.h"
#include "platform/ado/Connection.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/Error.h"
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

struct SetupOptions {
  std::string demo;
};

// The folder of the libraries: lib/ beside the program's bin/ folder.
std::filesystem::path LibraryFolder() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec)
    throw com::Error(com::vbErr::FileNotFound, "pricesheet setup",
                     "Cannot find the program's own file: " + ec.message());
  return exe.parent_path().parent_path() / "lib";
}

void RegisterLibraries() {
  const auto folder = LibraryFolder();
  for (const char* name : {"OrvData.so", "RangeKit.so", "OrvPriceListEx.so"}) {
    const auto file = folder / name;
    if (!std::filesystem::exists(file)) {
      throw com::Error(com::vbErr::FileNotFound, "pricesheet setup", "The library " + file.string() + " is missing");
    }
    com::ClassRegistry::RegisterServer(file);
    std::printf("registered %s\n", file.string().c_str());
  }
  // the spreadsheet add-in, where it was built
  if (const auto addin = folder / "PriceSheetAddin.so"; std::filesystem::exists(addin)) {
    com::ClassRegistry::RegisterServer(addin);
    std::printf("registered %s\n", addin.string().c_str());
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
    auto connection = std::make_shared<ado::Connection>();
    connection->Open(cs, ado::OpenMode::CreateIfMissing);
    orvdata::ErpSchema::Create(connection);
    orvdata::DemoData::Load(connection);
    connection->Close();
    std::printf("created the demo company database %s\n", db.string().c_str());
    orvdata::Installation::AddCompany(orvdata::Company{kDemoCompany, "Demo company", cs});
    orvdata::Installation::SetCurrentCompany(kDemoCompany);
    std::printf("company \"%s\" is now the installation's ERP connection\n", kDemoCompany);

    // The workbook is laid out by the engine's own administration, as a person would.
    ui::HostServiceOptions service;
    service.noInput = true;
    service.answers = {"admin * = layout " + std::to_string(kDemoSalesLists) + " " +
                       std::to_string(kDemoPurchaseLists) + " " + std::to_string(kDemoRows) + "; finish"};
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
    workbook->SaveAs(book);
    std::printf("created the demo workbook %s (%d sales and %d purchase lists, %d rows)\n", book.string().c_str(),
                kDemoSalesLists, kDemoPurchaseLists, kDemoRows);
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
      "  pricesheet setup                      register the engine, range and ERP libraries\n"
      "  pricesheet setup --demo ~/prices      and a demo company with a workbook to try\n"
      "  pricesheet inspect ~/prices/prices.xlsx\n"
      "                                        show the workbook's sheets and ranges");
  cmd->callback([&context, options]() {
    context.Prepare();
    RegisterLibraries();
    orvdata::Installation::EnsureAccessKey();
    std::printf("the installation's connection access key is set\n");
    if (!options->demo.empty()) CreateDemo(std::filesystem::absolute(options->demo).lexically_normal());
  });
}

}  // namespace host
