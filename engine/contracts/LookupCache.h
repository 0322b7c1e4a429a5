#pragma once
// The rows that look-ups by code found (or did not find) on one opening of an ERP connection.
// A command opens the connection afresh and owns it while it runs, single-threaded; an upload
// asks for the same product, customer and unit on many rows, so the readers ask here before
// the database. Header-only, so that the engine and the ERP component share it through the
// connection's contract.

#include <optional>
#include <string>
#include <unordered_map>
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
  const Answer* Find(const std::string& statement, const std::string& code) const {
    auto table = m_tables.find(statement);
    if (table == m_tables.end()) return nullptr;
    auto it = table->second.find(code);
    return it == table->second.end() ? nullptr : &it->second;
  }
  const Answer& Keep(const std::string& statement, const std::string& code, Answer answer) {
    return m_tables[statement].insert_or_assign(code, std::move(answer)).first->second;
  }
  void Clear() { m_tables.clear(); }

 private:
  // By statement text (which names table and columns), then by code.
  std::unordered_map<std::string, std::unordered_map<std::string, Answer>> m_tables;
};

}  // namespace contracts
