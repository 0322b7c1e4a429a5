#pragma once
// What a statement's parameters were last set from, field by field. A statement run for row
// after row (the insert of a whole list) then sets only the parameters whose fields changed,
// without passing every code through the connection's DbText and every date through DbDate
// again, and without looking each parameter up by its name on every run.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/com/Date.h"

namespace ado {
class Command;
class Parameter;
}  // namespace ado

namespace OrvPriceListEx {

class StatementBinding {
 public:
  // One column's parameter and the field value it was set from.
  struct Slot {
    ado::Parameter* parameter = nullptr;  // found on first use
    uint64_t version = 0;                 // the parameter's version after that setting; 0: none
    std::string text;
    double number = 0;
    com::Date date;
  };

  // The slots of these columns on this command: those of the last call while the command is the
  // same object with the same number of parameters and the columns are the same list, else
  // empty ones (a command made anew or given more parameters is looked up again).
  std::span<Slot> For(const std::shared_ptr<ado::Command>& command, const void* columns, size_t count);

 private:
  std::weak_ptr<ado::Command> m_command;  // kept weak: a weak reference keeps its identity unique
  const void* m_columns = nullptr;
  int32_t m_lParameterCount = -1;
  std::vector<Slot> m_slots;
};

}  // namespace OrvPriceListEx
