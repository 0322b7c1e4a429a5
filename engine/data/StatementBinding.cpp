#include "engine/data/StatementBinding.h"

#include "platform/ado/Command.h"

namespace OrvPriceListEx {

std::span<StatementBinding::Slot> StatementBinding::For(const std::shared_ptr<ado::Command>& command,
                                                        const void* columns, size_t count) {
  // Owner comparison needs no lock: while this object holds its weak reference, no other command
  // can have the same owner, so a command made at a freed one's address is still told apart.
  const bool sameCommand = !m_command.owner_before(command) && !command.owner_before(m_command);
  if (!sameCommand || columns != m_columns || command->ParameterCount() != m_lParameterCount ||
      m_slots.size() != count) {
    m_command = command;
    m_columns = columns;
    m_lParameterCount = command->ParameterCount();
    m_slots.assign(count, Slot());
  }
  return m_slots;
}

}  // namespace OrvPriceListEx
