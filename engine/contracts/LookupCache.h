#pragma once
// The rows that look-ups by code found (or did not find) on one opening of an ERP connection.
// A command opens the connection afresh and owns it while it runs, single-threaded; an upload
// asks for the same product, customer and unit on many rows, so the readers ask here before
// the database. Header-only, so that the engine and the ERP component share it through the
// connection's contract.

#include <optional>
#include <string>
#include <string_view>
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
  const Answer* Find(std::string_view statement, std::string_view code) const {
    auto it = m_answers.find(Key(statement, code));
    return it == m_answers.end() ? nullptr : &it->second;
  }
  const Answer& Keep(std::string_view statement, std::string_view code, Answer answer) {
    return m_answers.insert_or_assign(Key(statement, code), std::move(answer)).first->second;
  }
  void Clear() { m_answers.clear(); }
  size_t Size() const { return m_answers.size(); }

 private:
  // The statement text names table and columns; a NUL cannot occur in it.
  static std::string Key(std::string_view statement, std::string_view code) {
    std::string key;
    key.reserve(statement.size() + 1 + code.size());
    key.append(statement).push_back('\0');
    key.append(code);
    return key;
  }
  std::unordered_map<std::string, Answer> m_answers;
};

}  // namespace contracts
