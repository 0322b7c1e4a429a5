#pragma once
// The rows that look-ups by code found (or did not find) on one opening of an ERP connection.
// A command opens the connection afresh and owns it while it runs, single-threaded; an upload
// asks for the same product, customer and unit on many rows, so the readers ask here before
// the database. Header-only, so that the engine and the ERP component share it through the
// connection's contract.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/com/Variant.h"

namespace contracts {

class LookupCache {
 public:
  // The columns of the row, in the order of the statement; nothing when no row was found.
  struct Row {
    std::vector<std::string> names;
    std::vector<com::Variant> values;
  };
  using Answer = std::optional<Row>;

  // The answer kept for the code under this statement text, or nullptr when none was kept.
  const Answer* Find(std::string_view statement, std::string_view code) const {
    const Table* table = TableOf(statement);
    if (table == nullptr) return nullptr;
    auto it = table->answers.find(code);
    return it == table->answers.end() ? nullptr : &it->second;
  }
  const Answer& Keep(std::string_view statement, std::string_view code, Answer answer) {
    Table* table = TableOf(statement);
    if (table == nullptr) {
      m_tables.push_back(std::make_unique<Table>());
      table = m_tables.back().get();
      table->statement = statement;
    }
    auto it = table->answers.find(code);
    if (it != table->answers.end()) return it->second = std::move(answer);
    return table->answers.emplace(std::string(code), std::move(answer)).first->second;
  }
  void Clear() { m_tables.clear(); }

 private:
  // Codes are looked up as the callers hold them, without a text made for the search.
  struct CodeHash {
    using is_transparent = void;
    size_t operator()(std::string_view code) const { return std::hash<std::string_view>()(code); }
  };
  struct Table {
    std::string statement;
    std::unordered_map<std::string, Answer, CodeHash, std::equal_to<>> answers;
  };

  // A command asks under a few statements, each a long text: comparing them with the few kept
  // costs less than hashing one for every look-up.
  Table* TableOf(std::string_view statement) const {
    for (const auto& table : m_tables) {
      if (table->statement == statement) return table.get();
    }
    return nullptr;
  }

  std::vector<std::unique_ptr<Table>> m_tables;
};

}  // namespace contracts
