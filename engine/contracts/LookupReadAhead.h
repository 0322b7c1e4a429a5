#pragma once
// Reads the rows of many codes in a few statements into a connection's look-ups, so that a
// reader that then asks for them one by one is answered without a query each: over a network, a
// round trip per code is most of an upload's or a download's time. Header-only, so that the
// engine's readers and the ERP component's checkers share it, each keeping its answers under the
// text of its own statement.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/contracts/ErpConnection.h"
#include "engine/contracts/LookupCache.h"
#include "platform/ado/AdoConstants.h"
#include "platform/ado/Command.h"
#include "platform/ado/Field.h"
#include "platform/ado/Parameter.h"
#include "platform/ado/Recordset.h"
#include "platform/base/Text.h"

namespace contracts {

class LookupReadAhead {
 public:
  // Codes one statement asks for at once: well below every provider's parameter limit.
  static constexpr size_t kCodes = 500;

  // key: the text of the reader's own statement, under which the answers are kept; select: its
  // columns and table ("select code, ... from table"), the code first; column: the code column;
  // width: the size of the reader's code parameter (0 for none): a longer code is the reader's.
  LookupReadAhead(std::string key, std::string select, std::string column, size_t width)
      : m_sKey(std::move(key)), m_sSelect(std::move(select)), m_sColumn(std::move(column)), m_nWidth(width) {}

  // Reads the codes not answered yet. Only a row whose code is byte for byte one asked for is kept:
  // a database that compares codes more loosely leaves that code, like one not found, to the
  // reader, which asks and reports as it always does. False when a statement failed (nothing
  // is thrown); what was read before it stays kept.
  bool Read(ErpConnection& connection, const std::vector<std::string>& codes) const {
    LookupCache* cache = connection.IsConnected() ? connection.Lookups() : nullptr;
    if (cache == nullptr) return true;
    try {
      LookupCache::Table& table = cache->TableOf(m_sKey);
      // views of the caller's codes, which outlive the read
      std::vector<std::string_view> asking;
      std::unordered_set<std::string_view> asked;
      asking.reserve(codes.size());
      asked.reserve(codes.size());
      for (const std::string& code : codes) {
        // no text has more characters than bytes
        if (m_nWidth != 0 && code.size() > m_nWidth && base::CharCount(code) > m_nWidth) continue;
        if (table.Find(code) == nullptr && asked.insert(code).second) asking.push_back(code);
      }
      table.Reserve(asking.size());
      std::shared_ptr<ado::Command> command;
      for (size_t first = 0; first < asking.size(); first += kCodes) {
        const size_t count = std::min(kCodes, asking.size() - first);
        // every statement but the last asks for kCodes: it is compiled once
        if (!command || command->ParameterCount() != static_cast<int32_t>(count)) {
          command = NewCommand(connection, count);
        }
        for (size_t i = 0; i < count; ++i) command->Parameters(static_cast<int32_t>(i)).Value(asking[first + i]);
        Keep(*command->Execute(), asked, table);
      }
      return true;
    } catch (...) {
      return false;
    }
  }

 private:
  std::shared_ptr<ado::Command> NewCommand(ErpConnection& connection, size_t count) const {
    auto command = std::make_shared<ado::Command>();
    std::string text = m_sSelect + " where " + m_sColumn + " in (?";
    for (size_t i = 1; i < count; ++i) text += ", ?";
    command->CommandText(text + ")");
    for (size_t i = 0; i < count; ++i) {
      command->AppendParameter(
          command->CreateParameter("code" + std::to_string(i), ado::adVarChar, static_cast<int32_t>(m_nWidth)));
    }
    command->ActiveConnection(connection.AdoConnection());
    command->Prepared(true);
    return command;
  }

  // Only the first row of a code is its answer: the code leaves the asked ones with it. The names
  // of the columns are the table's, once.
  void Keep(ado::Recordset& recordset, std::unordered_set<std::string_view>& asked, LookupCache::Table& table) const {
    const int32_t count = recordset.FieldCount();
    if (count > 0 && !recordset.Eof() && table.Names().empty()) {
      std::vector<std::string> names;
      for (int32_t f = 0; f < count; ++f) names.push_back(recordset.Fields(f).Name());
      table.Names(std::move(names));
    }
    for (; count > 0 && !recordset.Eof(); recordset.MoveNext()) {
      const auto code = recordset.Fields(0).Value().IfString();
      // a code asked for has no answer kept: the read asks only for those
      if (!code || asked.erase(*code) == 0) continue;
      std::vector<com::Variant> values;
      values.reserve(static_cast<size_t>(count));
      for (int32_t f = 0; f < count; ++f) values.push_back(recordset.Fields(f).Value());
      table.Add(*code, std::move(values));  // the code is the recordset's until MoveNext
    }
    recordset.Close();
  }

  std::string m_sKey;
  std::string m_sSelect;
  std::string m_sColumn;
  size_t m_nWidth;
};

}  // namespace contracts
