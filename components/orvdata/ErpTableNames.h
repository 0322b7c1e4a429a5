#pragma once
// The company's table names: defaults, replaced by the rows of the company settings table that
// name a table (a name that is not a plain identifier is refused when read).

#include <map>
#include <string>

#include "engine/contracts/ErpTableNames.h"

namespace orvdata {

class ErpTableNames : public contracts::ErpTableNames {
 public:
  // The defaults, which the schema creates.
  ErpTableNames();
  std::string_view TypeName() const override { return "ErpTableNames"; }

  // Takes the value of a company setting when it names a table (SopPriceTable, ...); returns
  // whether it did. Fails with erpErr::BadSetting for a name that is not a plain identifier.
  bool Take(const std::string& setting, const std::string& value);

  std::string SopPriceTable() const override { return Get("SopPriceTable"); }
  std::string PopPriceTable() const override { return Get("PopPriceTable"); }
  std::string CustomerTable() const override { return Get("CustomerTable"); }
  std::string StockTable() const override { return Get("StockTable"); }
  std::string OpServiceTable() const override { return Get("OpServiceTable"); }
  std::string PoServiceTable() const override { return Get("PoServiceTable"); }
  std::string SupplierTable() const override { return Get("SupplierTable"); }
  std::string UnitTable() const override { return Get("UnitTable"); }
  std::string CurrencyTable() const override { return Get("CurrencyTable"); }

  // The settings and their defaults, in the order the schema stores them.
  static const std::map<std::string, std::string>& Defaults();

 protected:
  const com::MemberTable& Members() const override;

 private:
  std::string Get(const char* setting) const { return m_names.at(setting); }
  std::map<std::string, std::string> m_names;
};

// Whether a text is a plain SQL identifier, optionally qualified: letters, digits and "_",
// not starting with a digit, with at most one "." between two such names.
bool IsPlainIdentifier(const std::string& text);

}  // namespace orvdata
