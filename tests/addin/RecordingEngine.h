#pragma once
// A stand-in for the engine's facade, registered under its ProgID while a test runs: it records
// every call the add-in makes, by member name with its arguments, in order, into a log shared
// by every object a test creates (each numbered by creation, "#1", "#2", ...). It answers
// BrowseAvailable and BrowseServicesAvailable as the test says, and SpecialShortcutCode adds
// the two service entries to the cell menu as the engine does. Members it does not have fail
// as the real facade does: "Object doesn't support this property or method" (438). The member
// named in `failing` lets an error escape after it is logged, as an engine fault would.

#include <memory>
#include <string>
#include <vector>

#include "addin/clsAddBrowse.h"
#include "addin/dsrPriceList.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Error.h"
#include "platform/excel/Application.h"
#include "platform/excel/Range.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Worksheet.h"

namespace testsupport {

class RecordingEngine : public com::Dispatch {
 public:
  struct Log {
    std::vector<std::string> calls;
    int created = 0;
    bool browseAvailable = false;
    bool servicesAvailable = false;
    std::string failing;
  };

  explicit RecordingEngine(std::shared_ptr<Log> log) : m_log(std::move(log)), m_id(++m_log->created) {}
  ~RecordingEngine() override { Record("released"); }
  std::string_view TypeName() const override { return "RecordingEngine"; }

  // A value as the log shows it: workbooks by name, sheets and cells by sheet and address.
  static std::string Describe(const com::Variant& value) {
    if (value.IsObject()) {
      const com::ObjectRef object = value.ToObject();
      if (!object) return "Nothing";
      if (auto book = std::dynamic_pointer_cast<excel::Workbook>(object)) return book->Name();
      if (auto sheet = std::dynamic_pointer_cast<excel::Worksheet>(object)) return "sheet " + sheet->Name();
      if (auto range = std::dynamic_pointer_cast<excel::Range>(object)) {
        return range->Worksheet()->Name() + "!" + range->Address();
      }
      return std::string(object->TypeName());
    }
    return value.IsEmpty() ? "Empty" : value.ToString();
  }

  // Registers a factory of recording engines under the engine's ProgID while it lives.
  static com::ClassRegistry::Override Register(const std::shared_ptr<Log>& log) {
    return com::ClassRegistry::Override(PriceSheetAddin::kPriceExProgId,
                                        [log] { return std::make_shared<RecordingEngine>(log); });
  }

 protected:
  const com::MemberTable& Members() const override {
    using T = RecordingEngine;
    using com::Args, com::Variant;
    static const com::DispatchTable<T> table = [] {
      com::DispatchTable<T> t;
      auto set = [&t](const char* name) {
        t.Set(name, [name](T& e, Args a) { e.Record(std::string(name) + " = " + Describe(com::ValueArg(a))); });
      };
      auto method = [&t](const char* name) {
        t.Method(name, [name](T& e, Args a) {
          e.Call(name, a);
          return Variant();
        });
      };
      set("wkbActive");
      set("ActiveCell");
      t.Get("BrowseServicesAvailable", [](T& e, Args a) {
        e.Call("BrowseServicesAvailable", a);
        return Variant(e.m_log->servicesAvailable);
      });
      t.Method("SpecialShortcutCode", [](T& e, Args a) {
        e.Call("SpecialShortcutCode", a);
        e.AddServiceEntries(com::Arg(a, 0, "xlsCurrent").As<excel::Worksheet>());
        return Variant();
      });
      for (const char* name :
           {"AddRanges", "ClearAllRanges", "DownloadPriceLists", "UploadSOPPriceLists", "UploadPOPPriceLists",
            "BrowseStock", "BrowseService", "BrowseRanges", "BrowsePOService"}) {
        method(name);
      }
      t.Method("BrowseAvailable", [](T& e, Args a) {
        e.Call("BrowseAvailable", a);
        return Variant(e.m_log->browseAvailable);
      });
      return t;
    }();
    return table;
  }

 private:
  void Record(const std::string& call) { m_log->calls.push_back("#" + std::to_string(m_id) + " " + call); }
  void Call(const char* name, com::Args args) {
    std::string text = std::string(name) + "(";
    for (size_t i = 0; i < args.size(); ++i) text += (i > 0 ? ", " : "") + Describe(args[i]);
    Record(text + ")");
    if (m_log->failing == name)
      throw com::Error(com::vbObjectError + 1, "RecordingEngine", std::string(name) + " failed");
  }
  // What the engine's SpecialShortcutCode does with bDelete False.
  void AddServiceEntries(const std::shared_ptr<excel::Worksheet>& sheet) {
    PriceSheetAddin::clsAddBrowse browse;
    browse.WorkBook(sheet->Book());
    for (const auto& [component, caption] : {std::pair{"PriceListBrowseService", "Browse OP Services"},
                                             std::pair{"PriceListBrowsePOService", "Browse PO Services"}}) {
      browse.sComponent(component);
      browse.sCaption(caption);
      browse.sCommand("");
      browse.AddBrowseShortcut();
    }
  }

  std::shared_ptr<Log> m_log;
  int m_id;
};

}  // namespace testsupport
