#pragma once
// One "?" of a prepared statement: the column it stands for, how its value is bound, the text
// size and the record field it takes. A statement's list of these, in placeholder order, both
// adds its parameters when it is prepared and binds a record to it when it runs, so the two
// cannot drift apart.

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <variant>

#include "engine/contracts/ErpConnection.h"
#include "engine/contracts/ErpStatement.h"
#include "engine/core/ErrorTrap.h"
#include "engine/data/StatementBinding.h"
#include "platform/ado/Command.h"
#include "platform/ado/Parameter.h"
#include "platform/com/Date.h"

namespace OrvPriceListEx {

// Code: a text written to or compared with stored codes, passed through the connection's DbText.
// Text: a text bound as it stands. Number: a double. Date: passed through DbDate.
enum class eColumnKind { Code, Text, Number, Date };

template <class Record>
struct StatementColumn {
  using Field = std::variant<std::string Record::*, double Record::*, com::Date Record::*>;

  const char* column;
  eColumnKind kind;
  int32_t size;  // of a text column; 0 for the others
  Field field;

  void AddTo(contracts::ErpStatement& statement) const {
    switch (kind) {
      case eColumnKind::Code:
      case eColumnKind::Text: statement.AddTextParameter(column, size); break;
      case eColumnKind::Number: statement.AddNumberParameter(column); break;
      case eColumnKind::Date: statement.AddDateParameter(column); break;
    }
  }

  // Sets the parameter to the record's field: a text into the parameter's own buffer and a
  // number as it is, without making a Variant of either first.
  void Bind(ado::Parameter& parameter, const Record& record, const contracts::ErpConnection& connection) const {
    std::visit(
        [&](auto member) {
          const auto& value = record.*member;
          using V = std::remove_cvref_t<decltype(value)>;
          if constexpr (std::is_same_v<V, std::string>) {
            if (kind == eColumnKind::Code) {
              parameter.Value(connection.DbText(value));
            } else {
              parameter.Value(value);
            }
          } else if constexpr (std::is_same_v<V, com::Date>) {
            const com::Variant day = connection.DbDate(value);
            if (const com::Date* date = day.IfDate()) {
              parameter.Value(*date);
            } else {
              parameter.Value(day);
            }
          } else {
            parameter.Value(value);
          }
        },
        field);
  }

  // Whether the slot's parameter still holds what the record's field gave it: nobody set the
  // parameter since, and the field holds the value it was set from (to the bit, for a number or
  // a date). DbText and DbDate give the same for the same value, so it need not be set again.
  bool Holds(const StatementBinding::Slot& slot, const Record& record) const {
    if (slot.parameter->Version() != slot.version) return false;
    return std::visit(
        [&](auto member) {
          const auto& value = record.*member;
          using V = std::remove_cvref_t<decltype(value)>;
          if constexpr (std::is_same_v<V, std::string>) {
            return slot.text == value;
          } else if constexpr (std::is_same_v<V, com::Date>) {
            return std::bit_cast<uint64_t>(slot.date.Value()) == std::bit_cast<uint64_t>(value.Value());
          } else {
            return std::bit_cast<uint64_t>(slot.number) == std::bit_cast<uint64_t>(value);
          }
        },
        field);
  }

  // The parameter was just set from the record's field.
  void Took(StatementBinding::Slot& slot, const Record& record) const {
    std::visit(
        [&](auto member) {
          const auto& value = record.*member;
          using V = std::remove_cvref_t<decltype(value)>;
          if constexpr (std::is_same_v<V, std::string>) {
            slot.text = value;
          } else if constexpr (std::is_same_v<V, com::Date>) {
            slot.date = value;
          } else {
            slot.number = value;
          }
        },
        field);
    slot.version = slot.parameter->Version();
  }

  // The statements add their parameters in this order: the one at the column's place is taken
  // when it has the column's name, else the one of that name.
  ado::Parameter& FindIn(ado::Command& command, int32_t place) const {
    if (place < command.ParameterCount()) {
      ado::Parameter& parameter = command.Parameters(place);
      if (parameter.Name() == column) return parameter;
    }
    return command.Parameters(column);
  }
};

// Adds the parameters of the columns to a statement being prepared.
template <class Record>
void AddParameters(contracts::ErpStatement& statement, std::span<const StatementColumn<Record>> columns) {
  for (const auto& c : columns) c.AddTo(statement);
}

// Binds the record's fields to the command, the trap's line counting up from firstLine, one
// column a line, so that a value the database refuses is named by its line. binding remembers
// what each parameter was set from, so that a field unchanged since the last run of the command
// is not set again.
template <class Record>
void BindParameters(StatementBinding& binding, const std::shared_ptr<ado::Command>& command, const Record& record,
                    const contracts::ErpConnection& connection, std::span<const StatementColumn<Record>> columns,
                    ErrorTrap& trap, int32_t firstLine) {
  const std::span<StatementBinding::Slot> slots = binding.For(command, columns.data(), columns.size());
  for (size_t i = 0; i < columns.size(); ++i) {
    const StatementColumn<Record>& c = columns[i];
    StatementBinding::Slot& slot = slots[i];
    trap.Line(firstLine + static_cast<int32_t>(i));
    if (slot.parameter == nullptr) {
      slot.parameter = &c.FindIn(*command, static_cast<int32_t>(i));
    } else if (c.Holds(slot, record)) {
      continue;
    }
    c.Bind(*slot.parameter, record, connection);
    c.Took(slot, record);
  }
}

}  // namespace OrvPriceListEx
