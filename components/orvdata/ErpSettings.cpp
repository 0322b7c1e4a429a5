/*
 * Turns rows of the company settings table, which are text, into typed settings. Take is offered
 * one name and value at a time, checks the value and only then stores it, so a refused value
 * leaves the former one in force. Settings that are never offered keep the defaults set in the
 * class.
 */
#include "components/orvdata/ErpSettings.h"

#include <cctype>
#include <cstdlib>

#include "components/orvdata/ErpTableNames.h"
#include "engine/contracts/ErpErrors.h"
#include "platform/base/Text.h"
#include "platform/com/Error.h"

namespace orvdata {
namespace {

[[noreturn]] void Bad(const std::string& setting, const std::string& value, const std::string& why) {
  throw com::Error(contracts::erpErr::BadSetting, "ErpSettings",
                   "The company setting " + setting + " = \"" + value + "\" " + why);
}

long Whole(const std::string& setting, const std::string& value, long low, long high) {
  char* end = nullptr;
  const long n = std::strtol(value.c_str(), &end, 10);
  // strtol stops at the first character it cannot use, so "12x" leaves end on the x and is
  // refused. The empty text needs its own test, since there end already points at the terminator.
  // Leading blanks and a sign are accepted, so " +2" gives 2.
  if (value.empty() || *end != '\0' || n < low || n > high) {
    Bad(setting, value, "is not a whole number from " + std::to_string(low) + " to " + std::to_string(high));
  }
  return n;
}

}  // namespace

bool ErpSettings::Take(const std::string& setting, const std::string& value) {
  // Names match without regard to case, while messages show the setting as it was given.
  const std::string name = base::LowerCase(setting);
  if (name == "stockvaluedecimals") {
    m_iStockValueDecimals = static_cast<int16_t>(Whole(setting, value, 0, 10));
  } else if (name == "stockcostkind") {
    const std::string kind = base::UpperCase(value);
    if (kind != "STANDARD" && kind != "CURRENT" && kind != "LAST" && kind != "EXPECTED") {
      Bad(setting, value, "is not STANDARD, CURRENT, LAST or EXPECTED");
    }
    // Stored in upper case, so "standard" reads back as "STANDARD".
    m_sStockCostKind = kind;
  } else if (name == "sopproductcheck") {
    // The range fits int32_t, so the cast loses nothing; it is symmetric and leaves out
    // -2147483648.
    m_lSopProductCheck = static_cast<int32_t>(Whole(setting, value, -2147483647L, 2147483647L));
  } else if (name == "popproductcheck") {
    m_lPopProductCheck = static_cast<int32_t>(Whole(setting, value, -2147483647L, 2147483647L));
  } else if (name == "currencychecktext1" || name == "currencychecktext2" || name == "currencychecktext4") {
    // Column and table names go into a statement text: only plain names are taken.
    if (!IsPlainIdentifier(value)) Bad(setting, value, "is not a plain table or column name");
    (name == "currencychecktext1"   ? m_sCurrencyCheckText1
     : name == "currencychecktext2" ? m_sCurrencyCheckText2
                                    : m_sCurrencyCheckText4) = value;
  } else if (name == "currencychecktext3") {
    // Taken as it stands, blanks included, because it is a caption and not a column or table name
    // like the other three.
    m_sCurrencyCheckText3 = value;
  } else {
    // Not an error: the name belongs to no setting of this class, and the caller can offer it
    // elsewhere, such as to ErpTableNames::Take.
    return false;
  }
  return true;
}

const com::MemberTable& ErpSettings::Members() const {
  static const auto table = com::DispatchTable<ErpSettings>()
                                .Get("StockValueDecimals", &ErpSettings::StockValueDecimals)
                                .Get("StockCostKind", &ErpSettings::StockCostKind)
                                .Get("SopProductCheck", &ErpSettings::SopProductCheck)
                                .Get("PopProductCheck", &ErpSettings::PopProductCheck)
                                .Get("CurrencyCheckText1", &ErpSettings::CurrencyCheckText1)
                                .Get("CurrencyCheckText2", &ErpSettings::CurrencyCheckText2)
                                .Get("CurrencyCheckText3", &ErpSettings::CurrencyCheckText3)
                                .Get("CurrencyCheckText4", &ErpSettings::CurrencyCheckText4);
  return table;
}

}  // namespace orvdata
