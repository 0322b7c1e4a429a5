/*
 * Holds a combo box's text, columns and list rows, and moves them between the running state and
 * the design state. Setting an array changes no rows by itself: Refresh turns its cells into text,
 * and PickRow then reads those stored rows, not the array.
 */
#include "platform/forms/ComboBox.h"

#include "platform/com/Error.h"
#include "platform/forms/Form.h"
#include "platform/xarray/XArrayDB.h"

namespace forms {

ComboBox::ComboBox(Form& owner, Control* parent, std::string name, int32_t index)
    : Control(ControlKind::ComboBox, owner, parent, std::move(name), index), m_aColumns(2) {}

ComboColumn& ComboBox::Column(int32_t index) {
  return const_cast<ComboColumn&>(static_cast<const ComboBox&>(*this).Column(index));
}

const ComboColumn& ComboBox::Column(int32_t index) const {
  if (index < 0 || index >= ColumnCount()) {
    throw com::Error(com::vbErr::SubscriptOutOfRange, Owner().Name(),
                     "Subscript out of range: column " + std::to_string(index) + " of the combo box " + DisplayName() +
                         " of the dialog " + Owner().Name() + " (it has " + std::to_string(ColumnCount()) + ")");
  }
  return m_aColumns[static_cast<size_t>(index)];
}

// A position equal to ColumnCount appends: with the two starting columns, 0, 1 and 2 are accepted
// and 3 fails. Another insertion can move the elements, so the returned reference should not be
// kept across one.
ComboColumn& ComboBox::AddColumn(int32_t position) {
  if (position < 0 || position > ColumnCount()) {
    throw com::Error(com::vbErr::SubscriptOutOfRange, Owner().Name(),
                     "Subscript out of range: a column cannot be added at " + std::to_string(position) +
                         " to the combo box " + DisplayName() + " of the dialog " + Owner().Name() + " (it has " +
                         std::to_string(ColumnCount()) + ")");
  }
  return *m_aColumns.insert(m_aColumns.begin() + position, ComboColumn{});
}

void ComboBox::Refresh() {
  // Cleared before the early returns, so a missing or empty array leaves an empty list rather than
  // the rows of the last refresh.
  m_aRows.clear();
  if (!m_pArray) return;
  const xarray::XArrayDB& list = *m_pArray;
  if (list.Count(1) == 0 || list.Count(2) == 0) return;
  for (int32_t row = list.LowerBound(1); row <= list.UpperBound(1); ++row) {
    std::vector<std::string> cells;
    for (int32_t column = list.LowerBound(2); column <= list.UpperBound(2); ++column) {
      const com::Variant& value = list.Value(row, column);
      // A cell the list cannot show as text (an object, an array) shows empty rather than
      // failing the whole dialog.
      cells.push_back(value.IsObject() || value.IsArray() || value.IsNull() ? std::string() : value.ToString());
    }
    m_aRows.push_back(std::move(cells));
  }
}

void ComboBox::PickRow(int32_t row) {
  if (row < 0 || row >= ListCount()) {
    throw com::Error(com::vbErr::InvalidCall, Owner().Name(),
                     "The combo box " + DisplayName() + " of the dialog " + Owner().Name() + " has no list row " +
                         std::to_string(row + 1) + " (it has " + std::to_string(ListCount()) + ")");
  }
  const auto& cells = m_aRows[static_cast<size_t>(row)];
  // The field counts from the first column taken up, whatever the array's lower bound: with array
  // columns 1 to 3, field 1 gives column 2. A negative field counts as 0, and one past the row's
  // end gives an empty text.
  const size_t field = m_lListField < 0 ? 0 : static_cast<size_t>(m_lListField);
  m_sText = field < cells.size() ? cells[field] : std::string();
}

void ComboBox::SaveDesign() {
  m_design.text = m_sText;
  m_design.columns = m_aColumns;
  m_design.listField = m_lListField;
}

void ComboBox::RestoreDesign() {
  m_sText = m_design.text;
  m_aColumns = m_design.columns;
  m_lListField = m_design.listField;
  // The list is not part of the design: after a restore, the array must be set and refreshed again
  // before a row can be picked.
  m_pArray.reset();
  m_aRows.clear();
}

// The copy starts without text, array or rows.
std::unique_ptr<Control> ComboBox::CloneAt(int32_t index) const {
  auto copy = std::make_unique<ComboBox>(Owner(), Parent(), Name(), index);
  copy->CopyCommonState(*this);
  copy->m_aColumns = m_aColumns;
  copy->m_lListField = m_lListField;
  return copy;
}

}  // namespace forms
