/*
 * Runs one browse from start to end: the concrete class loads its rows, the captioned columns go
 * to the ui as text, and the row numbers that come back select whole rows of the source for the
 * caller. ShowPickList drops the previous pick before it loads, so a failing load or ui leaves no
 * old rows behind. Options must be set beforehand, since LoadPickList may read them.
 */
#include "components/common/PickListBrowser.h"

#include <algorithm>
#include <cctype>

#include "platform/base/Text.h"
#include "platform/ui/Service.h"
#include "platform/xarray/XArrayDB.h"

namespace common {
namespace {

// Null, objects and arrays become blank text, so they show as empty cells and match no start text.
std::string Shown(const com::Variant& value) {
  return value.IsNull() || value.IsObject() || value.IsArray() ? std::string() : value.ToString();
}

}  // namespace

PickListBrowser::PickListBrowser() : m_pPickedRows(std::make_shared<xarray::XArrayDB>()) {}

PickListBrowser::~PickListBrowser() = default;

bool PickListBrowser::BrowseOption(int32_t index) const {
  const auto found = m_options.find(index);
  return found != m_options.end() && found->second;
}

void PickListBrowser::BrowseOption(int32_t index, bool value) { m_options[index] = value; }

size_t PickListBrowser::StartRow(const Source& source, std::string_view startText) const {
  if (startText.empty()) return 0;
  for (size_t r = 0; r < source.rows.size(); ++r) {
    // The first match wins: the text "b" over the codes A1, B1 and B2 starts at row 1.
    if (!source.rows[r].empty() && base::StartsWithNoCase(Shown(source.rows[r][0]), startText)) return r;
  }
  return 0;
}

void PickListBrowser::ShowPickList(const com::Variant& text, com::Variant& result) {
  m_bPickMade = false;
  m_pPickedRows = std::make_shared<xarray::XArrayDB>();
  const std::string startText = Shown(text);
  const Source source = LoadPickList(startText);

  ui::PickList list;
  list.title = source.title;
  list.multiple = source.multiple;
  for (const std::string& caption : source.columns) {
    if (!caption.empty()) list.columns.push_back(caption);
  }
  for (const auto& row : source.rows) {
    std::vector<std::string> cells;
    // With the captions "Code", "" and "Price" the shown cells are values 0 and 2; the source row
    // itself keeps all three.
    for (size_t c = 0; c < row.size() && c < source.columns.size(); ++c) {
      if (!source.columns[c].empty()) cells.push_back(Shown(row[c]));
    }
    list.rows.push_back(std::move(cells));
  }
  list.start = StartRow(source, startText);
  const std::vector<size_t> picked = ui::Current().ShowPickList(list);

  std::vector<size_t> rows;
  // Numbers beyond the list are dropped here, because the rest indexes the rows without a check.
  for (size_t r : picked) {
    if (r < source.rows.size()) rows.push_back(r);
  }
  // In list order and each once, whatever order the person picked them in.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  if (rows.empty()) return;
  const int32_t columns = static_cast<int32_t>(source.columns.size());
  auto array = std::make_shared<xarray::XArrayDB>();
  array->ReDim(0, static_cast<int32_t>(rows.size()) - 1, 0, columns - 1);
  for (size_t k = 0; k < rows.size(); ++k) {
    const auto& values = source.rows[rows[k]];
    for (int32_t c = 0; c < columns && static_cast<size_t>(c) < values.size(); ++c) {
      array->Value(static_cast<int32_t>(k), c, values[static_cast<size_t>(c)]);
    }
  }
  m_pPickedRows = std::move(array);
  m_bPickMade = true;
  if (!source.rows[rows.front()].empty()) result = source.rows[rows.front()][0];
}

}  // namespace common
