#pragma once
// Runs work in one transaction of a connection, as the schema and the demo data are written.

#include "platform/ado/Connection.h"

namespace orvdata {

// Begins a transaction, runs work and commits. When work or the commit fails, a transaction
// still open is rolled back quietly (the first failure is the one to report) and the failure
// goes on to the caller. Inside a transaction already open, work joins it: the one who opened it
// commits or rolls back the whole.
template <class Work>
void InTransaction(ado::Connection& connection, Work&& work) {
  if (connection.TransactionLevel() > 0) {
    work();
    return;
  }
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
