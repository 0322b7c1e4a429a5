#include "engine/lookup/clsStockD.h"

#include <algorithm>
#include <unordered_set>

#include "engine/contracts/ErpConnection.h"
#include "engine/contracts/ErpStatement.h"
#include "engine/contracts/LookupCache.h"
#include "engine/core/ErpObjects.h"
#include "engine/core/ErrorTrap.h"
#include "engine/core/GeneralData.h"
#include "platform/ado/Command.h"
#include "platform/ado/Field.h"
#include "platform/ado/Parameter.h"
#include "platform/ado/Recordset.h"
#include "platform/base/Text.h"
#include "platform/com/Error.h"

namespace OrvPriceListEx {

namespace {

constexpr const char* kClass = "clsStockD";
constexpr size_t kProductWidth = 20;

// The stock table's cost column for a company cost kind.
std::string CostColumn(const std::string& kind) {
  if (kind == "CURRENT" || kind == "LAST") return " current_cost ";
  if (kind == "EXPECTED") return " expected_cost ";
  return " standard_cost ";
}

// Codes a read-ahead statement asks for at once: well below every provider's parameter limit.
constexpr size_t kReadAheadCodes = 500;

std::string StockSelect(contracts::ErpConnection& connection) {
  return "select product, description, price, unit_code, " + CostColumn(connection.Settings()->StockCostKind()) +
         " as cost " + " from " + connection.TableNames()->StockTable();
}

}  // namespace

clsStockD::clsStockD() = default;
clsStockD::~clsStockD() = default;

std::shared_ptr<contracts::ErpConnection> clsStockD::SageConnection() { return m_oLookup.Connection(); }

void clsStockD::SageConnection(std::shared_ptr<contracts::ErpConnection> connection) {
  m_oLookup.Connection(std::move(connection));
}

void clsStockD::product(std::string value) {
  if (base::CharCount(value) > kProductWidth) {
    throw com::Error(com::vbObjectError + 7001, "ValidateHeaderLengths", "product too long");
  }
  m_sProduct = std::move(value);
}

void clsStockD::PrepareReadStatement() {
  ErrorTrap trap("PrepareReadStatement", kClass);
  try {
    trap.Line(1);
    if (m_bPrepared) return;
    trap.Line(2);
    auto connection = m_oLookup.RequiredConnection();
    const std::string select = StockSelect(*connection);
    trap.Line(3);
    m_oLookup.Statement().CommandText(select + " where product = ?");
    trap.Line(4);
    m_oLookup.Statement().AddTextParameter("product", 20);
    trap.Line(5);
    m_bPrepared = true;
  } catch (...) {
    trap.Reraise();
  }
}

bool clsStockD::ReadIt() {
  ErrorTrap trap("ReadIt", kClass);
  try {
    trap.Line(1);
    PrepareReadStatement();
    if (!m_oLookup.Seek(trap, "product", m_sProduct)) return false;
    trap.Line(6);
    m_sProduct = NullToString(m_oLookup.Field("product"));
    trap.Line(7);
    m_sDescription = NullToString(m_oLookup.Field("Description"));
    trap.Line(8);
    m_dPrice = NullToNumber(m_oLookup.Field("price"));
    trap.Line(9);
    m_sUnit = NullToString(m_oLookup.Field("unit_code"));
    trap.Line(10);
    m_dCost = NullToNumber(m_oLookup.Field("cost"));
    trap.Line(11);
    m_oLookup.Close();
    return true;
  } catch (...) {
    trap.Reraise();
  }
}

void clsStockD::ReadAhead(const std::vector<std::string>& products) {
  auto connection = m_oLookup.Connection();
  contracts::LookupCache* cache = connection && connection->IsConnected() ? connection->Lookups() : nullptr;
  if (cache == nullptr) return;
  try {
    PrepareReadStatement();
    // The answers go where ReadIt looks: under its own statement's text, by code.
    const std::string key = m_oLookup.Statement().Command()->CommandText();
    std::vector<std::string> codes;
    std::unordered_set<std::string> asked;
    for (const std::string& code : products) {
      if (base::CharCount(code) > kProductWidth || cache->Find(key, code) != nullptr) continue;
      if (asked.insert(code).second) codes.push_back(code);
    }
    for (size_t first = 0; first < codes.size(); first += kReadAheadCodes) {
      const size_t count = std::min(kReadAheadCodes, codes.size() - first);
      auto statement = NewErpStatement();
      statement->StatementConnection(connection);
      std::string text = StockSelect(*connection) + " where product in (?";
      for (size_t i = 1; i < count; ++i) text += ", ?";
      statement->CommandText(text + ")");
      for (size_t i = 0; i < count; ++i) statement->AddTextParameter("product" + std::to_string(i), 20);
      auto command = statement->Command();
      for (size_t i = 0; i < count; ++i) command->Parameters(static_cast<int32_t>(i)).Value(codes[first + i]);
      auto recordset = command->Execute();
      while (!recordset->Eof()) {
        contracts::LookupCache::Row row;
        for (int32_t f = 0; f < recordset->FieldCount(); ++f) {
          ado::Field& field = recordset->Fields(f);
          row.names.push_back(field.Name());
          row.values.push_back(field.Value());
        }
        // Kept only under the very code asked for: a database that compares codes more loosely
        // than byte for byte leaves those codes to ReadIt, which asks as it always did.
        const std::string* product = row.values.front().IfString();
        if (product != nullptr && asked.count(*product) != 0 && cache->Find(key, *product) == nullptr) {
          const std::string code = *product;
          cache->Keep(key, code, std::move(row));
        }
        recordset->MoveNext();
      }
      recordset->Close();
    }
  } catch (...) {
    // Only a read-ahead: whatever it could not read, ReadIt reads and reports itself.
  }
}

}  // namespace OrvPriceListEx
