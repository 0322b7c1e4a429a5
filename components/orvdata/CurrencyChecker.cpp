/*
 * Checks one code by looking it up through m_lookup and keeps the name found beside it for Name.
 * The caller sets SageConnection, and MustExist if an unknown code should give false rather than
 * an error, then calls CheckCode and reads Name afterwards.
 */
#include "components/orvdata/CurrencyChecker.h"

#include "engine/contracts/ErpErrors.h"
#include "platform/com/Error.h"

namespace orvdata {

bool CurrencyChecker::CheckCode(const std::string& table, const std::string& codeColumn, const std::string& code,
                                const std::string& nameColumn, const std::string& acceptedCode,
                                const std::string& caption) {
  m_sName.clear();
  // An accepted code passes without a look-up, so Name stays empty even if the table holds it; an
  // empty acceptedCode turns this off, so an empty code is still looked up.
  if (!acceptedCode.empty() && code == acceptedCode) return true;
  std::vector<std::string> columns = {codeColumn};
  if (!nameColumn.empty()) columns.push_back(nameColumn);
  const auto* row = m_lookup.Find(m_connection, table, codeColumn, columns, code, "CurrencyChecker");
  if (!row) {
    if (!m_bMustExist) return false;
    throw com::Error(contracts::erpErr::UnknownCurrency, "CurrencyChecker",
                     (caption.empty() ? std::string("Currency code") : caption) + " " + code + " not found");
  }
  // The name is there only if nameColumn was given, as row then has two values; a Null leaves Name
  // empty.
  if (row->size() > 1 && !(*row)[1].IsNull()) {
    m_sName = (*row)[1].ToString();
    while (!m_sName.empty() && m_sName.back() == ' ') m_sName.pop_back();
  }
  return true;
}

const com::MemberTable& CurrencyChecker::Members() const {
  static const auto table =
      com::DispatchTable<CurrencyChecker>()
          .Set("SageConnection", &CurrencyChecker::SageConnection)
          .Let("MustExist", &CurrencyChecker::MustExist)
          .Get("MustExist", &CurrencyChecker::MustExist)
          .Method("CheckCode",
                  [](CurrencyChecker& c, com::Args a) {
                    return com::Variant(
                        c.CheckCode(com::Arg(a, 0, "Table").ToString(), com::Arg(a, 1, "CodeColumn").ToString(),
                                    com::Arg(a, 2, "Code").ToString(), com::Arg(a, 3, "NameColumn").ToString(),
                                    com::Arg(a, 4, "AcceptedCode").ToString(), com::Arg(a, 5, "Caption").ToString()));
                  })
          .Get("Name", &CurrencyChecker::Name);
  return table;
}

}  // namespace orvdata
