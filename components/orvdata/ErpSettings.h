#pragma once
// The company settings: defaults (2 decimals, "STANDARD", product checks 1, the currency table
// of the schema), replaced by the rows of the company settings table.

#include <string>

#include "engine/contracts/ErpSettings.h"

namespace orvdata {

class ErpSettings : public contracts::ErpSettings {
 public:
  std::string_view TypeName() const override { return "ErpSettings"; }

  // Takes the value of a company setting when it is one of these; returns whether it did.
  // Fails with erpErr::BadSetting for a value of the wrong form (a number that is none, a
  // cost kind not in the list, a currency table or column that is not a plain name).
  bool Take(const std::string& setting, const std::string& value);

  int16_t StockValueDecimals() const override { return m_iStockValueDecimals; }
  std::string StockCostKind() const override { return m_sStockCostKind; }
  int32_t SopProductCheck() const override { return m_lSopProductCheck; }
  int32_t PopProductCheck() const override { return m_lPopProductCheck; }
  std::string CurrencyCheckText1() const override { return m_sCurrencyCheckText1; }
  std::string CurrencyCheckText2() const override { return m_sCurrencyCheckText2; }
  std::string CurrencyCheckText3() const override { return m_sCurrencyCheckText3; }
  std::string CurrencyCheckText4() const override { return m_sCurrencyCheckText4; }

 protected:
  const com::MemberTable& Members() const override;

 private:
  int16_t m_iStockValueDecimals = 2;
  std::string m_sStockCostKind = "STANDARD";
  int32_t m_lSopProductCheck = 1;
  int32_t m_lPopProductCheck = 1;
  std::string m_sCurrencyCheckText1 = "name";           // name column
  std::string m_sCurrencyCheckText2 = "code";           // code column
  std::string m_sCurrencyCheckText3 = "Currency code";  // caption in the error
  std::string m_sCurrencyCheckText4 = "currencies";     // table
};

}  // namespace orvdata
