/*
 * Reads a statement's rows forward, one at a time, into a buffer that the recordset shares with
 * its field objects. Open either runs a text itself or takes over the result of a command; Attach
 * builds the fields and loads the first row, so Eof can be asked at once. Fetch alone advances the
 * cursor and marks the end, for MoveNext and GetRows alike. Reattach skips building the fields
 * when nobody else can be looking at them.
 */
#include "platform/ado/Recordset.h"

#include <cctype>

#include "platform/ado/Command.h"
#include "platform/ado/Connection.h"
#include "platform/ado/NameMatch.h"
#include "platform/ado/Provider.h"
#include "platform/base/Text.h"
#include "platform/com/Error.h"

namespace ado {
Recordset::Recordset() = default;
Recordset::~Recordset() = default;

void Recordset::Open(const com::Variant& source, std::shared_ptr<Connection> connection, int32_t cursorType,
                     int32_t lockType, int32_t options) {
  // Comes before the checks, so an Open refused by them leaves the recordset closed.
  Close();
  if (connection) m_connection = std::move(connection);
  m_lCursorType = cursorType;
  m_lLockType = lockType;
  if (source.IsObject()) {
    auto command = source.As<Command>();
    if (!command) {
      throw com::Error(adErr::InvalidArgument, "Recordset.Open",
                       "The source is neither a statement text nor a Command");
    }
    // The command's own connection wins; this one is lent only when it has none, and stays with
    // the command afterwards.
    if (!command->ActiveConnection() && m_connection) command->ActiveConnection(m_connection);
    auto result = command->Execute();
    m_connection = command->ActiveConnection();
    // The result has already fetched its first row, so its buffer and fields must move along with
    // the cursor: attaching the cursor anew would skip that row, and for an empty result the
    // cursor is already gone.
    m_cursor = std::move(result->m_cursor);
    m_bOpen = result->m_bOpen;
    m_record = std::move(result->m_record);
    m_aFields = std::move(result->m_aFields);
    m_lastFound = 0;
    m_bNamesakes = result->m_bNamesakes;
    return;
  }
  if (!m_connection) {
    throw com::Error(adErr::ConnectionNotOpen, "Recordset.Open",
                     "The recordset has no active connection (statement: " + source.ToString() + ")");
  }
  const std::string sql = source.ToString();
  auto statement = m_connection->Backend().Prepare(sql);
  if (statement->PlaceholderCount() != 0) {
    throw com::Error(adErr::InvalidArgument, "Recordset.Open",
                     "The statement has placeholders but no parameters; run it through a Command: " + sql);
  }
  auto cursor = statement->Execute({});
  Attach(std::move(cursor), m_connection);
}

void Recordset::Attach(std::shared_ptr<detail::Cursor> cursor, std::shared_ptr<Connection> connection) {
  m_connection = std::move(connection);
  m_cursor = std::move(cursor);
  m_bOpen = true;
  // New fields on a new buffer: fields handed out before keep showing the rows they came from.
  m_record = std::make_shared<RecordBuffer>();
  m_aFields.clear();
  m_lastFound = 0;
  const auto& names = m_cursor->ColumnNames();
  m_record->values.resize(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    m_aFields.push_back(std::make_shared<Field>(names[i], static_cast<int32_t>(i), m_record));
  }
  m_bNamesakes = false;
  // Compares each pair until one matches: for ID, Name, id it stops at positions 0 and 2. The cost
  // falls once per Attach, not on the reads.
  for (size_t i = 0; i < names.size() && !m_bNamesakes; ++i) {
    for (size_t j = i + 1; j < names.size() && !m_bNamesakes; ++j)
      m_bNamesakes = base::EqualsNoCase(names[i], names[j]);
  }
  Fetch();
}

bool Recordset::FieldsReusableFor(const std::vector<std::string>& names) const {
  if (!m_record || names.size() != m_aFields.size()) return false;
  // Each field holds the buffer once and the recordset once more, so 3 fields make 4 owners; any
  // other count means somebody else shares it.
  if (m_record.use_count() != static_cast<long>(m_aFields.size()) + 1) return false;
  for (size_t i = 0; i < names.size(); ++i) {
    // A count of 1 means only m_aFields holds the field. Names must match exactly, case included,
    // because a kept field goes on reporting its old spelling.
    if (m_aFields[i].use_count() != 1 || m_aFields[i]->Name() != names[i]) return false;
  }
  return true;
}

void Recordset::Reattach(std::shared_ptr<detail::Cursor> cursor, std::shared_ptr<Connection> connection) {
  m_lCursorLocation = adUseServer;
  m_lCursorType = adOpenForwardOnly;
  m_lLockType = adLockReadOnly;
  if (!FieldsReusableFor(cursor->ColumnNames())) {
    Attach(std::move(cursor), std::move(connection));
    return;
  }
  m_connection = std::move(connection);
  m_cursor = std::move(cursor);
  m_bOpen = true;
  m_lastFound = 0;  // the same names, so m_bNamesakes holds
  Fetch();
}

// Unlike Close, leaves the buffer's current flag alone, so a field still held can be read.
void Recordset::Release() {
  m_cursor.reset();
  m_connection.reset();
  m_bOpen = false;
}

void Recordset::Fetch() {
  if (m_cursor && m_cursor->Next(m_record->values)) {
    m_record->current = true;
    return;
  }
  m_record->current = false;
  m_cursor.reset();  // the statement is free for its next run
}

void Recordset::Close() {
  m_cursor.reset();
  m_bOpen = false;
  // Fields share this flag, so those still held fail with NoCurrentRecord from here on. There is
  // no buffer before the first rows are attached.
  if (m_record) m_record->current = false;
}

void Recordset::RequireOpen() const {
  if (!m_bOpen)
    throw com::Error(adErr::ObjectClosed, "Recordset", "Operation is not allowed when the recordset is closed");
}

bool Recordset::Eof() const {
  RequireOpen();
  return !m_record->current;
}

void Recordset::MoveNext() {
  RequireOpen();
  if (!m_record->current) {
    throw com::Error(adErr::NoCurrentRecord, "Recordset", "MoveNext: either BOF or EOF is True");
  }
  Fetch();
}

Field& Recordset::Fields(std::string_view name) {
  RequireOpen();
  // Asked for every field of every row: compared in place, never copied. The field after the
  // one found last is tried first; the first of equal names wins.
  const size_t count = m_aFields.size();
  const size_t next = m_lastFound + 1;
  // With columns A, B, C and A found last, asking for B takes one comparison. With ID, Name, id
  // this shortcut would answer "ID" after Name with position 2 instead of 0, hence the test for
  // namesakes.
  if (!m_bNamesakes && next < count && SameName(m_aFields[next]->Name(), name)) {
    m_lastFound = next;
    return *m_aFields[next];
  }
  for (size_t i = 0; i < count; ++i) {
    if (SameName(m_aFields[i]->Name(), name)) {
      m_lastFound = i;
      return *m_aFields[i];
    }
  }
  {
    std::string names;
    for (const auto& f : m_aFields) names += (names.empty() ? "" : ", ") + f->Name();
    throw com::Error(
        adErr::ItemNotFound, "Recordset",
        "Item cannot be found in the collection: no field named '" + std::string(name) + "' (fields: " + names + ")");
  }
}

Field& Recordset::Fields(int32_t index) {
  RequireOpen();
  if (index < 0 || index >= FieldCount()) {
    throw com::Error(adErr::ItemNotFound, "Recordset",
                     "Item cannot be found in the collection: no field " + std::to_string(index) + " of " +
                         std::to_string(FieldCount()));
  }
  return *m_aFields[static_cast<size_t>(index)];
}

com::SafeArray Recordset::GetRows(int32_t rows) {
  RequireOpen();
  const size_t fields = m_aFields.size();
  std::vector<com::Variant> cells;  // record by record
  int32_t records = 0;
  // The limit is tested before the row is taken, so with 5 rows GetRows(2) leaves the third as the
  // current record.
  while (m_record->current && (rows < 0 || records < rows)) {
    // Moved rather than copied, since the Fetch below either refills the buffer or marks it as
    // having no current record.
    for (auto& v : m_record->values) cells.push_back(std::move(v));
    ++records;
    Fetch();
  }
  // Upper bounds are inclusive: 3 fields and 2 records give 0 to 2 and 0 to 1, and no records give
  // an upper bound of -1. In cells, field 2 of record 1 is at 1 * 3 + 2 = 5.
  com::SafeArray array(0, static_cast<int32_t>(fields) - 1, 0, records - 1);
  for (int32_t r = 0; r < records; ++r) {
    for (size_t f = 0; f < fields; ++f) {
      array.At(static_cast<int32_t>(f), r) = std::move(cells[static_cast<size_t>(r) * fields + f]);
    }
  }
  return array;
}

const com::MemberTable& Recordset::Members() const {
  static const auto table =
      com::DispatchTable<Recordset>()
          .Method("Open",
                  [](Recordset& rs, com::Args a) {
                    rs.Open(com::Arg(a, 0, "Source"), com::OptArg(a, 1, {}).As<Connection>(),
                            com::OptArg(a, 2, adOpenForwardOnly).ToLong(), com::OptArg(a, 3, adLockReadOnly).ToLong(),
                            com::OptArg(a, 4, adCmdText).ToLong());
                    return com::Variant();
                  })
          .Method("Close", &Recordset::Close)
          .Get("EOF", &Recordset::Eof)
          .Method("MoveNext", &Recordset::MoveNext)
          .Get("Fields",
               [](Recordset& rs, com::Args a) {
                 const com::Variant& key = com::Arg(a, 0, "Index");
                 // Only a string is looked up by name, so "0" asks for a field of that name while
                 // the number 0 asks for the first field.
                 Field& f = key.IsString() ? rs.Fields(*key.IfString()) : rs.Fields(key.ToLong());
                 // The caller becomes an owner of the field, which keeps FieldsReusableFor from
                 // reusing it while it is held.
                 return com::Variant(f.shared_from_this());
               })
          .Method("GetRows",
                  [](Recordset& rs, com::Args a) { return com::Variant(rs.GetRows(com::OptArg(a, 0, -1).ToLong())); })
          .Get("State", &Recordset::State)
          .Get("ActiveConnection", &Recordset::ActiveConnection)
          .Set("ActiveConnection", &Recordset::ActiveConnection)
          .Property("CursorLocation", &Recordset::CursorLocation, &Recordset::CursorLocation);
  return table;
}

}  // namespace ado
