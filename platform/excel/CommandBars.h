#pragma once
// The application's command bars. The permanent ones (added as not temporary, and their
// controls that are not temporary) are written to commandbars.tsv under the settings home on
// every change, atomically, and read back in the next run.

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/com/Dispatch.h"

namespace excel {

class CommandBar;

class CommandBars : public com::Dispatch {
 public:
  // The built-in bars, and the permanent bars of the store file. Fails naming the file and the
  // line when the file cannot be read.
  static std::shared_ptr<CommandBars> Load(std::filesystem::path storeFile);
  std::string_view TypeName() const override { return "CommandBars"; }

  int32_t Count() const { return static_cast<int32_t>(m_aBars.size()); }
  // By position from 1 or by name (any case); "Invalid procedure call or argument" (5) naming
  // it when there is none.
  std::shared_ptr<CommandBar> Item(int32_t index) const;
  std::shared_ptr<CommandBar> Item(std::string_view name) const;
  std::shared_ptr<CommandBar> Find(std::string_view name) const;
  // Adds a bar; a name that exists fails with error 5.
  std::shared_ptr<CommandBar> Add(std::string_view name, int32_t position = 4, bool menuBar = false,
                                  bool temporary = false);
  const std::vector<std::shared_ptr<CommandBar>>& All() const { return m_aBars; }

  // Writes the permanent bars (does nothing while loading). Fails naming the file.
  void Persist() const;
  void Remove(const CommandBar& bar);
  const std::filesystem::path& StoreFile() const { return m_storeFile; }

  // The standard entries of the cell menu, in order.
  static const std::vector<std::string>& CellMenuCaptions();

 protected:
  const com::MemberTable& Members() const override;

 private:
  CommandBars() = default;
  void ReadStore();

  std::filesystem::path m_storeFile;
  std::vector<std::shared_ptr<CommandBar>> m_aBars;
  bool m_bLoading = false;
};

}  // namespace excel
