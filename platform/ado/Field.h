#pragma once
// One field of a Recordset's current record: its name as the statement gave it and its value.
// A field object stays valid as long as anyone holds it; its value follows the recordset.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/Dispatch.h"
#include "platform/com/Variant.h"

namespace ado {

// The values of the current record, shared by a recordset and its fields.
struct RecordBuffer {
  std::vector<com::Variant> values;
  bool current = false;  // false at EOF or when closed
};

class Field : public com::Dispatch {
 public:
  Field(std::string name, int32_t index, std::shared_ptr<const RecordBuffer> record);
  std::string_view TypeName() const override { return "Field"; }

  const std::string& Name() const { return m_sName; }
  // The value in the current record: Null for SQL NULL, a Date for date columns, Long or Double
  // for numbers, String for text. Fails with adErr::NoCurrentRecord (3021) at EOF.
  // Read for every field of every row, so inline.
  const com::Variant& Value() const {
    if (!m_record->current) ThrowNoRecord();
    return m_record->values[static_cast<size_t>(m_lIndex)];
  }

 protected:
  const com::MemberTable& Members() const override;

 private:
  [[noreturn]] void ThrowNoRecord() const;

  std::string m_sName;
  int32_t m_lIndex;
  std::shared_ptr<const RecordBuffer> m_record;
};

}  // namespace ado
