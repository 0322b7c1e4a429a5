#pragma once
// A transaction that only reads, around the reading of a whole sheet: every look-up sees one
// state of the database, and SQLite takes its shared lock once for all of them instead of once
// per query. Nothing is written inside it, so it is always rolled back. A connection that is
// not open, or that has a transaction of its own, is left as it is.

#include <memory>

#include "engine/contracts/ErpConnection.h"
#include "platform/ado/Connection.h"

namespace OrvPriceListEx {

class ReadTransaction {
 public:
  explicit ReadTransaction(const std::shared_ptr<contracts::ErpConnection>& connection) {
    if (!connection || !connection->IsConnected()) return;
    auto ado = connection->AdoConnection();
    if (ado->TransactionLevel() > 0) return;
    ado->BeginTrans();
    m_connection = std::move(ado);
  }
  ReadTransaction(const ReadTransaction&) = delete;
  ReadTransaction& operator=(const ReadTransaction&) = delete;
  ~ReadTransaction() { End(); }

  // Ends it before the first write; a connection that lost it meanwhile has nothing to undo.
  void End() noexcept {
    if (!m_connection) return;
    try {
      m_connection->RollbackTrans();
    } catch (...) {
    }
    m_connection.reset();
  }

 private:
  std::shared_ptr<ado::Connection> m_connection;
};

}  // namespace OrvPriceListEx
