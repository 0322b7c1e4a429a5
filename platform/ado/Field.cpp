/*
 * Fails a read that has no current record, naming the field, and offers Value and Name for lookup
 * by name through a table built on first use and shared by every field.
 */
#include "platform/ado/Field.h"

#include "platform/ado/AdoConstants.h"
#include "platform/com/Error.h"

namespace ado {

Field::Field(std::string name, int32_t index, std::shared_ptr<const RecordBuffer> record)
    : m_sName(std::move(name)), m_lIndex(index), m_record(std::move(record)) {}

void Field::ThrowNoRecord() const {
  throw com::Error(adErr::NoCurrentRecord, "Field",
                   "Either BOF or EOF is True: field '" + m_sName + "' has no current record");
}

const com::MemberTable& Field::Members() const {
  static const auto table = com::DispatchTable<Field>().Get("Value", &Field::Value).Get("Name", &Field::Name);
  return table;
}

}  // namespace ado
