#pragma once
// The rows a statement gave, read forward: EOF, Fields by name (without regard to case) or by
// position, MoveNext, GetRows and Close. Cursor type, lock type and cursor location are kept as
// given; every recordset here reads forward and does not write.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ado/AdoConstants.h"
#include "platform/ado/Field.h"
#include "platform/com/Dispatch.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"

namespace ado {

namespace detail {
class Cursor;
}
class Connection;

class Recordset : public com::Dispatch {
 public:
  Recordset();
  ~Recordset() override;
  std::string_view TypeName() const override { return "Recordset"; }

  // Opens the rows of source: a statement text, or a Command object (then run as the command
  // runs). The connection is the one given, else ActiveConnection; without one it fails with
  // adErr::ConnectionNotOpen. An open recordset is closed first.
  void Open(const com::Variant& source, std::shared_ptr<Connection> connection = nullptr,
            int32_t cursorType = adOpenForwardOnly, int32_t lockType = adLockReadOnly, int32_t options = adCmdText);
  void Close();  // nothing happens when already closed
  int32_t State() const { return m_bOpen ? adStateOpen : adStateClosed; }

  // At end of data (also for a recordset without rows). Fails with adErr::ObjectClosed (3704)
  // when closed. (The name of the platform's property is a macro of the C library.)
  bool Eof() const;
  void MoveNext();  // fails with adErr::NoCurrentRecord at EOF

  Field& Fields(std::string_view name);  // adErr::ItemNotFound naming the field
  Field& Fields(int32_t index);
  int32_t FieldCount() const { return static_cast<int32_t>(m_aFields.size()); }

  // The remaining records (at most rows of them when rows >= 0) as an array of fields by
  // records, bounds from 0; afterwards the recordset stands after them. At EOF: no records.
  com::SafeArray GetRows(int32_t rows = -1);

  void ActiveConnection(std::shared_ptr<Connection> connection) { m_connection = std::move(connection); }
  const std::shared_ptr<Connection>& ActiveConnection() const { return m_connection; }
  void CursorLocation(int32_t location) { m_lCursorLocation = location; }
  int32_t CursorLocation() const { return m_lCursorLocation; }
  int32_t CursorType() const { return m_lCursorType; }
  int32_t LockType() const { return m_lLockType; }

  // Takes the rows of an executed statement (for Connection and Command).
  void Attach(std::shared_ptr<detail::Cursor> cursor, std::shared_ptr<Connection> connection);
  // The same for a recordset used before (for Command, which keeps one to spare): its cursor
  // settings as new, and its fields kept when the columns are the same and nobody else holds
  // a field (one held shows the rows it came from).
  void Reattach(std::shared_ptr<detail::Cursor> cursor, std::shared_ptr<Connection> connection);
  // What the end of a recordset does, for one kept to spare: lets go of the statement and the
  // connection; fields still held keep showing their record.
  void Release();

 protected:
  const com::MemberTable& Members() const override;

 private:
  void RequireOpen() const;
  bool FieldsReusableFor(const std::vector<std::string>& names) const;
  void Fetch();

  std::shared_ptr<Connection> m_connection;
  std::shared_ptr<detail::Cursor> m_cursor;
  bool m_bOpen = false;
  std::shared_ptr<RecordBuffer> m_record;  // made when rows are attached
  std::vector<std::shared_ptr<Field>> m_aFields;
  size_t m_lastFound = 0;     // where the search by name starts: readers mostly go field after field
  bool m_bNamesakes = false;  // two fields share a name: only a search from the first finds the right one
  int32_t m_lCursorLocation = adUseServer;
  int32_t m_lCursorType = adOpenForwardOnly;
  int32_t m_lLockType = adLockReadOnly;
};

}  // namespace ado
