#pragma once
// Runs work in one transaction of a connection, as the schema and the demo data are written.

#include "platform/ado/Connection.h"

namespace orvdata {

// Begins a transaction, runs work and commits. When work or the commit fails, a transaction
// still open is rolled back quietly (the first failure is the one to report) and the failure
// goes on to the caller.
template <class Work>
void InTransaction(ado::Connection& connection, Work&& work) {
  connection.BeginTrans();
  try {
    work();
    connection.CommitTrans();
  } catch (...) {
    if (connection.TransactionLevel() > 0) {
      try {
        connection.RollbackTrans();
      } catch (...) {
        // The first failure is the one to report.
      }
    }
    throw;
  }
}

}  // namespace orvdata
