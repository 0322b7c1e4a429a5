/*
 * Keeps everything the catalogue code hands over in public members, so a test can preset them or
 * read them afterwards. The setters for the settings and the worksheet, the reset and the apply
 * step each add their name to one shared log. Groups and definitions go into vectors without a log
 * entry, which keeps the log down to the order of the setup steps. Lookups answer from those same
 * vectors, and one chosen definition can be made to fail with a COM error.
 */
#pragma once
// A range list that records the calls the sheet layout makes while it defines the catalogue,
// and refuses a definition on demand. Only the members the catalogue uses do anything; the cell
// members fail so that a test using them by mistake shows it.

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/contracts/IrList.h"
#include "platform/com/Error.h"

namespace testsupport {

class RecordingGroups : public contracts::RangeGroups {
 public:
  void ClearGroups() override { groups.clear(); }
  // A repeated key or an unknown parent is accepted as it comes, so a group added twice shows up
  // as a higher count.
  void AddGroup(const std::string& caption, const std::string& key, const std::string& parentKey) override {
    groups.push_back({caption, key, parentKey});
  }
  size_t Count() const override { return groups.size(); }
  // at() throws std::out_of_range for a bad index, so a wrong index fails the test instead of
  // reading stray memory.
  const contracts::RangeGroup& Item(size_t index) const override { return groups.at(index); }
  std::vector<contracts::RangeGroup> groups;
};

class RecordingRangeList : public contracts::IrList {
 public:
  std::string_view TypeName() const override { return "RecordingRangeList"; }

  bool ListSetting1() const override { return settings[0]; }
  void ListSetting1(bool v) override {
    Log("ListSetting1");
    settings[0] = v;
  }
  bool ListSetting2() const override { return settings[1]; }
  void ListSetting2(bool v) override {
    Log("ListSetting2");
    settings[1] = v;
  }
  bool ListSetting3() const override { return settings[2]; }
  void ListSetting3(bool v) override {
    Log("ListSetting3");
    settings[2] = v;
  }
  bool ListSetting4() const override { return settings[3]; }
  void ListSetting4(bool v) override {
    Log("ListSetting4");
    settings[3] = v;
  }

  std::shared_ptr<excel::Worksheet> Worksheet() const override { return sheet; }
  void Worksheet(std::shared_ptr<excel::Worksheet> s) override {
    Log("Worksheet");
    sheet = std::move(s);
  }

  // Groups survive this call; they go when ClearGroups is called through Groups(), which leaves no
  // trace in the log.
  void ResetDefinitions() override {
    Log("ResetDefinitions");
    definitions.clear();
  }
  contracts::RangeGroups& Groups() override { return groups; }
  void AddDefinition(const contracts::RangeDefinition& d) override {
    // The check comes before the push, so the refused definition isn't stored. With
    // failAtDefinition at 18 it fires when 17 are held, and since the count then stays at 17, a
    // further attempt is refused too.
    if (failAtDefinition != 0 && definitions.size() + 1 == failAtDefinition) {
      throw com::Error(com::vbObjectError + 1, "RangeKit", "definition refused");
    }
    definitions.push_back(d);
  }
  size_t DefinitionCount() const override { return definitions.size(); }
  const contracts::RangeDefinition& Definition(size_t index) const override { return definitions.at(index); }
  // The pointer leads into the vector, so a later AddDefinition or ResetDefinitions can leave it
  // dangling. If a name was added twice, the first one is found.
  const contracts::RangeDefinition* FindDefinition(const std::string& name) const override {
    auto it =
        std::find_if(definitions.begin(), definitions.end(), [&](const auto& d) { return d.RangeName() == name; });
    return it == definitions.end() ? nullptr : &*it;
  }
  void ApplyDefinitions() override { Log("ApplyDefinitions"); }

  std::shared_ptr<excel::Range> Item(const std::string&) override { throw Unused(); }
  // Answers no instead of throwing, so code that asks before it uses a range sees a sheet with
  // nothing placed.
  bool RangeExists(const std::string&) override { return false; }
  std::string UnusableReason(const std::string&) override { return {}; }
  bool GetText(const std::string&, std::string&, int32_t) override { throw Unused(); }
  bool GetNumber(const std::string&, double&, int32_t) override { throw Unused(); }
  bool GetDate(const std::string&, com::Date&, int32_t) override { throw Unused(); }
  std::unique_ptr<contracts::IrColumn> Column(const std::string&) override { throw Unused(); }
  void SetText(const std::string&, const std::string&, int32_t) override { throw Unused(); }
  void SetNumber(const std::string&, double, int32_t) override { throw Unused(); }
  void SetDate(const std::string&, com::Date, int32_t) override { throw Unused(); }
  std::optional<contracts::RangeDefinition> DefinitionAtCell(const excel::Range&, int32_t&) override { throw Unused(); }
  int32_t CellRow(const excel::Range&, const std::string&) override { throw Unused(); }
  void PrepareClear(bool) override { throw Unused(); }
  void ClearData(bool, int32_t, int32_t) override { throw Unused(); }
  com::ObjectRef Owner() const override { return owner; }
  void Owner(com::ObjectRef o) override { owner = std::move(o); }
  void Administer(std::shared_ptr<excel::Application>, const std::string&, bool) override { throw Unused(); }
  void PlaceRange(const std::string&, const std::string&) override { throw Unused(); }
  bool RemoveRange(const std::string&) override { throw Unused(); }
  void LayoutStandardSheet(int32_t, int32_t, int32_t) override { throw Unused(); }

  bool settings[4] = {false, false, false, false};
  std::shared_ptr<excel::Worksheet> sheet;
  std::vector<contracts::RangeDefinition> definitions;
  RecordingGroups groups;
  std::vector<std::string> calls;
  com::ObjectRef owner;
  size_t failAtDefinition = 0;  // 1-based; 0: never

 private:
  void Log(const char* call) { calls.emplace_back(call); }
  // Returns the exception and leaves the throw to the caller, so stubs with a return type need no
  // dummy value.
  static std::logic_error Unused() { return std::logic_error("not used by this test"); }
};

}  // namespace testsupport
