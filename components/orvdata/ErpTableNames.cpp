/*
 * Maps the setting names for tables to the names used in SQL. Each object starts with a copy of
 * the defaults, and Take overwrites single entries after checking that the value is a plain
 * identifier. Keys are never added or removed, so the getters' lookups by key find their entry.
 */
#include "components/orvdata/ErpTableNames.h"

#include <cctype>

#include "engine/contracts/ErpErrors.h"
#include "platform/base/Text.h"
#include "platform/com/Error.h"

namespace orvdata {
// Splits at the first dot only: "sales.units" is checked as "sales" and "units", while "a.b.c"
// fails because the second part, "b.c", still holds a dot. A leading or trailing dot fails through
// the empty part.
bool IsPlainIdentifier(const std::string& text) {
  const size_t dot = text.find('.');
  auto part = [](std::string_view p) {
    if (p.empty() || std::isdigit(static_cast<unsigned char>(p[0]))) return false;
    for (char c : p) {
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    }
    return true;
  };
  if (dot == std::string::npos) return part(text);
  return part(std::string_view(text).substr(0, dot)) && part(std::string_view(text).substr(dot + 1));
}

const std::map<std::string, std::string>& ErpTableNames::Defaults() {
  static const std::map<std::string, std::string> defaults = {
      {"SopPriceTable", "sop_price_list"}, {"PopPriceTable", "pop_price_list"},
      {"CustomerTable", "customers"},      {"StockTable", "stock_items"},
      {"OpServiceTable", "sop_services"},  {"PoServiceTable", "pop_services"},
      {"SupplierTable", "suppliers"},      {"UnitTable", "units"},
      {"CurrencyTable", "currencies"}};
  return defaults;
}

ErpTableNames::ErpTableNames() : m_names(Defaults()) {}

bool ErpTableNames::Take(const std::string& setting, const std::string& value) {
  for (auto& [name, table] : m_names) {
    if (!base::EqualsNoCase(name, setting)) continue;
    if (!IsPlainIdentifier(value)) {
      throw com::Error(contracts::erpErr::BadSetting, "ErpTableNames",
                       "The company setting " + name + " = \"" + value + "\" is not a plain table name");
    }
    table = value;
    return true;
  }
  return false;
}

const com::MemberTable& ErpTableNames::Members() const {
  static const auto table = [] {
    com::DispatchTable<ErpTableNames> t;
    for (const auto& [name, value] : Defaults()) {
      // The getter outlives this loop, so it captures its own copy of the key. It looks the name
      // up when called and therefore returns a replaced name, not the default.
      const std::string key = name;
      t.Get(key, [key](ErpTableNames& self, com::Args) { return com::Variant(self.m_names.at(key)); });
    }
    return t;
  }();
  return table;
}

}  // namespace orvdata
