/*
 * Runs a parameterised statement through the provider of the active connection. Execute compiles
 * the text when no usable compiled statement is at hand, checks the parameter count, runs it and
 * wraps the cursor in a recordset. The setters drop the compiled statement when text or connection
 * changes, while a reopened connection is noticed in Execute itself. Recordset objects are
 * recycled: the deleter of the returned pointer puts the object into Spare, and the next run takes
 * it out again.
 */
#include "platform/ado/Command.h"

#include "platform/ado/AdoConstants.h"
#include "platform/ado/Connection.h"
#include "platform/ado/NameMatch.h"
#include "platform/ado/Provider.h"
#include "platform/ado/Recordset.h"
#include "platform/base/Text.h"
#include "platform/com/Error.h"

namespace ado {

// Held by shared_ptr so that the deleter of a returned recordset can watch it through a weak_ptr
// and learn whether the command still exists.
struct Command::Spare {
  std::unique_ptr<Recordset> recordset;
};

Command::Command() : m_spare(std::make_shared<Spare>()) {}
Command::~Command() = default;

void Command::ActiveConnection(std::shared_ptr<Connection> connection) {
  // Compared before the move below, which may change what is compared. Setting the same connection
  // again keeps the compiled statement.
  if (connection != m_connection) m_statement.reset();
  m_connection = std::move(connection);
}

void Command::CommandText(std::string text) {
  if (text != m_sCommandText) m_statement.reset();
  m_sCommandText = std::move(text);
}

std::shared_ptr<Parameter> Command::CreateParameter(std::string name, int32_t type, int32_t size, com::Variant value) {
  auto parameter = std::make_shared<Parameter>(std::move(name), type, size);
  // An empty value leaves the parameter as its constructor made it.
  if (!value.IsEmpty()) parameter->Value(std::move(value));
  return parameter;
}

void Command::AppendParameter(std::shared_ptr<Parameter> parameter) {
  // Refused here because the look-ups dereference the stored pointers without a check.
  if (!parameter) throw com::Error(com::vbErr::ObjectNotSet, "Command", "AppendParameter: no parameter given");
  m_aParameters.push_back(std::move(parameter));
}

// The slow path behind the inline Parameters(name): a scan from 0 that moves m_lastFound, so the
// next inline check looks one further. After a hit at 2, the name at 3 is found inline and the one
// at 0 comes here. Before the first hit m_lastFound is the largest size_t, so adding 1 wraps to 0
// and the inline check starts there.
Parameter& Command::FindParameter(std::string_view name) {
  for (size_t i = 0; i < m_aParameters.size(); ++i) {
    if (SameName(m_aParameters[i]->Name(), name)) {
      m_lastFound = i;
      return *m_aParameters[i];
    }
  }
  throw com::Error(
      adErr::ItemNotFound, "Command",
      "The command has no parameter named '" + std::string(name) + "' (statement: " + m_sCommandText + ")");
}

void Command::ThrowNoParameter(int32_t index) const {
  throw com::Error(
      adErr::ItemNotFound, "Command",
      "The command has no parameter " + std::to_string(index) + "; it has " + std::to_string(ParameterCount()));
}

std::shared_ptr<Recordset> Command::Execute(int64_t* recordsAffected) {
  if (!m_connection) {
    throw com::Error(adErr::ConnectionNotOpen, "Command",
                     "The command has no active connection (statement: " + m_sCommandText + ")");
  }
  // The address alone cannot tell providers apart, since a new one may be allocated where an old
  // one was; the Id is compared as well.
  detail::Provider& backend = m_connection->Backend();
  // A statement compiled by an earlier provider (the connection was reopened) is compiled anew.
  if (!m_statement || m_compiledFor != &backend || m_compiledGeneration != static_cast<int64_t>(backend.Id())) {
    // Dropped first, so that a failing Prepare leaves no statement of the old provider behind.
    m_statement.reset();
    auto statement = backend.Prepare(m_sCommandText);
    // Checked before the statement is stored: after a mismatch nothing is kept, and the next
    // Execute compiles again.
    if (statement->PlaceholderCount() != ParameterCount()) {
      throw com::Error(adErr::InvalidArgument, "Command",
                       "The statement has " + std::to_string(statement->PlaceholderCount()) + " placeholders but " +
                           std::to_string(ParameterCount()) +
                           " parameters were appended (statement: " + m_sCommandText + ")");
    }
    m_statement = std::move(statement);
    m_compiledFor = &backend;
    m_compiledGeneration = static_cast<int64_t>(backend.Id());
  } else if (m_statement->PlaceholderCount() != ParameterCount()) {
    // Reached when parameters were appended after the compilation: with 2 placeholders and a third
    // parameter, 3 differs from 2. The compiled statement stays.
    throw com::Error(adErr::InvalidArgument, "Command",
                     "The statement has " + std::to_string(m_statement->PlaceholderCount()) + " placeholders but " +
                         std::to_string(ParameterCount()) + " parameters were appended (statement: " + m_sCommandText +
                         ")");
  }
  // Send is taken only when Prepared is set and no count is wanted; asking for recordsAffected
  // leads to Execute.
  auto cursor = m_bPrepared && recordsAffected == nullptr ? m_statement->Send(m_aParameters)
                                                          : m_statement->Execute(m_aParameters);
  if (recordsAffected != nullptr) *recordsAffected = cursor->RowsAffected();
  // The test is on columns, not on rows: a cursor with columns but no rows still gives an open
  // recordset.
  if (cursor->ColumnNames().empty()) {
    // A statement without rows gives a closed recordset; the one given last is given again
    // when nobody kept it, which spares an object per execution of an insert run many times.
    if (!m_closed || m_closed.use_count() > 1) m_closed = std::make_shared<Recordset>();
    return m_closed;
  }
  // When the caller lets go of the recordset its statement is freed at once, as at a recordset's
  // end; the object itself waits for the next run.
  std::unique_ptr<Recordset> recordset = std::move(m_spare->recordset);
  if (recordset) {
    recordset->Reattach(std::move(cursor), m_connection);
  } else {
    recordset = std::make_unique<Recordset>();
    recordset->Attach(std::move(cursor), m_connection);
  }
  // With two recordsets of one command alive, the first let go fills the empty spare and the
  // second is deleted. If the command is gone, lock() gives null and the object is deleted too, so
  // a recordset may outlive its command.
  return std::shared_ptr<Recordset>(recordset.release(), [spare = std::weak_ptr<Spare>(m_spare)](Recordset* rs) {
    rs->Release();
    auto keep = spare.lock();
    if (keep && !keep->recordset) {
      keep->recordset.reset(rs);
    } else {
      delete rs;
    }
  });
}

const com::MemberTable& Command::Members() const {
  static const auto table =
      com::DispatchTable<Command>()
          .Get("ActiveConnection", &Command::ActiveConnection)
          .Set("ActiveConnection", &Command::ActiveConnection)
          .Property("CommandText", &Command::CommandText, &Command::CommandText)
          .Property("Prepared", &Command::Prepared, &Command::Prepared)
          .Method("CreateParameter",
                  [](Command& c, com::Args a) {
                    // Index 2 is passed over: ADO's argument order has the direction there, before
                    // size and value.
                    return com::Variant(c.CreateParameter(com::Arg(a, 0, "Name").ToString(),
                                                          com::Arg(a, 1, "Type").ToLong(),
                                                          com::OptArg(a, 3, 0).ToLong(), com::OptArg(a, 4, {})));
                  })
          .Method("AppendParameter",
                  [](Command& c, com::Args a) {
                    c.AppendParameter(com::Arg(a, 0, "Parameter").As<Parameter>());
                    return com::Variant();
                  })
          .Get("Parameters",
               [](Command& c, com::Args a) {
                 const com::Variant& key = com::Arg(a, 0, "Index");
                 // A string is looked up as a name, even if it holds digits; other values are
                 // converted to a position from 0.
                 Parameter& p = key.IsString() ? c.Parameters(*key.IfString()) : c.Parameters(key.ToLong());
                 return com::Variant(p.shared_from_this());
               })
          .Method("Execute", [](Command& c, com::Args a) {
            int64_t affected = 0;
            auto rs = c.Execute(&affected);
            // The count goes back through the caller's first argument, if there is one. As a count
            // is asked for on this path, Send is not used here.
            if (!a.empty()) a[0] = com::Variant(affected);
            return com::Variant(rs);
          });
  return table;
}

}  // namespace ado
