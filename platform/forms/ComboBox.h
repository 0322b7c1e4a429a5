#pragma once
// A drop-down list combo: a free text the person may type, and a list of rows taken from an
// XArrayDB shown in columns (caption, width, visible). Picking a row puts the value of the list
// field column of that row into the text.

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Control.h"

namespace xarray {
class XArrayDB;
}

namespace forms {

struct ComboColumn {
  std::string caption;
  int32_t width = 1000;
  bool visible = true;
};

class ComboBox : public Control {
 public:
  ComboBox(Form& owner, Control* parent, std::string name, int32_t index = -1);

  const std::string& Text() const { return m_sText; }
  void Text(std::string value) { m_sText = std::move(value); }

  int32_t ColumnCount() const { return static_cast<int32_t>(m_aColumns.size()); }
  // Column i from 0; fails with "Subscript out of range" (9) naming the combo outside them.
  ComboColumn& Column(int32_t index);
  const ComboColumn& Column(int32_t index) const;
  // Inserts a new column at position (0 to ColumnCount) and returns it.
  ComboColumn& AddColumn(int32_t position);

  // The rows of the drop-down list, shared with whoever filled them; nullptr for none.
  const std::shared_ptr<xarray::XArrayDB>& Array() const { return m_pArray; }
  void Array(std::shared_ptr<xarray::XArrayDB> list) { m_pArray = std::move(list); }
  // The list column whose value picking a row puts into the text (0 unless set).
  int32_t ListField() const { return m_lListField; }
  void ListField(int32_t column) { m_lListField = column; }
  // Takes up the rows of the array as they are now: later changes to the array show only
  // after the next refresh, as the bound control behaves.
  void Refresh();

  // The rows taken up by the last refresh, each as the text forms of its cells, one per column
  // of the array.
  const std::vector<std::vector<std::string>>& ListRows() const { return m_aRows; }
  int32_t ListCount() const { return static_cast<int32_t>(m_aRows.size()); }
  // The person picks list row `row` (from 0); fails with "Invalid procedure call or argument"
  // (5) naming the combo and the row when there is no such row.
  void PickRow(int32_t row);

 protected:
  void SaveDesign() override;
  void RestoreDesign() override;
  std::unique_ptr<Control> CloneAt(int32_t index) const override;

 private:
  struct State {
    std::string text;
    std::vector<ComboColumn> columns;
    int32_t listField = 0;
  };

  std::string m_sText;
  std::vector<ComboColumn> m_aColumns;
  int32_t m_lListField = 0;
  std::shared_ptr<xarray::XArrayDB> m_pArray;
  std::vector<std::vector<std::string>> m_aRows;
  State m_design;
};

}  // namespace forms
