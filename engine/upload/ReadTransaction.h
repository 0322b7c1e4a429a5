#pragma once
// A transaction that only reads, around the reading of a whole sheet: the look-ups see one
// state of the database, and SQLite takes its shared lock once for all of them instead of once
// per query. Nothing is written inside it, so it is always rolled back. A connection that is
// not open, or that has a transaction of its own, is left as it is.
//
// While a person is asked something it is ended and begun again after the answer: a question
// can wait for long, and an open transaction would keep other programs from saving into the
// database meanwhile. It is paused as well while a list's codes are read ahead: on some servers
// a statement that fails ends the transaction it runs in, and a read-ahead may fail unseen.

#include <memory>

#include "engine/contracts/ErpConnection.h"
#include "platform/ado/Connection.h"

namespace OrvPriceListEx {

class ReadTransaction {
 public:
  ReadTransaction() = default;
  ReadTransaction(const ReadTransaction&) = delete;
  ReadTransaction& operator=(const ReadTransaction&) = delete;
  ~ReadTransaction() { End(); }

  void Begin(const std::shared_ptr<contracts::ErpConnection>& connection) {
    End();
    if (!connection || !connection->IsConnected()) return;
    auto ado = connection->AdoConnection();
    if (ado->TransactionLevel() > 0) return;
    ado->BeginReadTrans();
    m_connection = std::move(ado);
  }

  // Ends it before the first write; a connection that lost it meanwhile has nothing to undo.
  void End() noexcept {
    if (!m_connection) return;
    try {
      m_connection->RollbackTrans();
    } catch (...) {
    }
    m_connection.reset();
  }

  // Ends the transaction for as long as it lives and begins another when it goes, if there was one.
  class Pause {
   public:
    explicit Pause(ReadTransaction& reading) : m_reading(reading), m_connection(reading.m_connection) {
      m_reading.End();
    }
    Pause(const Pause&) = delete;
    Pause& operator=(const Pause&) = delete;
    ~Pause() {
      if (!m_connection || m_connection->TransactionLevel() > 0) return;
      try {
        m_connection->BeginReadTrans();
        m_reading.m_connection = m_connection;
      } catch (...) {
        // The reads go on without one, each in a transaction of its own, as they would anyway.
      }
    }

   private:
    ReadTransaction& m_reading;
    std::shared_ptr<ado::Connection> m_connection;
  };

 private:
  std::shared_ptr<ado::Connection> m_connection;
};

}  // namespace OrvPriceListEx
