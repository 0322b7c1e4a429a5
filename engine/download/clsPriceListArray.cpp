/*
 * Merges several price lists into one table with a row per key and a block of columns per list,
 * then plays it back row by row into one record per list. Each loaded list is first reduced to
 * compact rows whose keys sit in one string and whose repeated texts sit in a shared pool, so rows
 * and pool must live and go together. The expected order is Initialise, one AddPriceListToXArray
 * per list, CollateArrays, SortByProduct, then StartRead and ReadNext until it returns false.
 * ReadNext overwrites the records each time, so a caller must use a row before asking for the
 * next.
 */
#include "engine/download/clsPriceListArray.h"

#include <malloc.h>

#include <array>
#include <string>
#include <vector>

#include "engine/core/ErrorTrap.h"
#include "engine/core/GeneralData.h"
#include "engine/data/clsPriceListD.h"
#include "platform/base/Text.h"
#include "platform/com/Error.h"
#include "platform/com/Variant.h"
#include "platform/xarray/XArrayDB.h"

namespace OrvPriceListEx {

namespace {

constexpr const char* kClass = "clsPriceListArray";

// The key and customer name are shared by all lists in a row; the key column is the one searched
// and sorted on.
constexpr int32_t colKey = 0;
constexpr int32_t colCustomerName = 1;
// The seven columns of the list in slot i start at 7i + 2.
constexpr int32_t kListColumns = 7;
// Offsets within a list's block. They must stay within 0 to 6, or one list's values would run into
// the next list's columns.
enum ListColumn : int32_t {
  lcExists = 0,
  lcUnitCode = 1,
  lcPrice = 2,
  lcNewPrice = 3,
  lcVatFlag = 4,
  lcStartDate = 5,
  lcEndDate = 6,
};
// The price of slot 2 is in column 7 * 2 + 2 + 2 = 18.
int32_t Col(int16_t slot, ListColumn column) { return kListColumns * slot + 2 + column; }

// Dated keys have a fixed length in each mode: a sales key is product (20), customer (8) and
// two dates (20); a purchase key has no customer. Undated keys are trimmed and shorter.
constexpr size_t kDatedSalesKey = 48;
// Only the length tells the two layouts apart. An undated key matches neither length and is read
// in the list's own layout.
constexpr size_t kDatedPurchaseKey = 40;

// A list that does not price a row leaves its text cells empty there, and these read as "".
std::string CellText(const com::Variant& value) { return value.IsEmpty() ? std::string() : value.ToString(); }

// Decodes a row key into a list's record. A key that a list of the other mode brought, which
// does not fit this list's layout, is decoded in the layout that made it, so that the product
// and the dates of the row come out right whichever list is asked.
void DecodeKey(clsPriceListD& list, const std::string& key) {
  const eOrvPriceMode own = list.PriceMode();
  // Counted in characters, since the layout widths are; the lengths stored in ListRow are bytes
  // and can be larger.
  const size_t length = base::CharCount(key);
  eOrvPriceMode layout = own;
  if (own == eSOPPriceList && length == kDatedPurchaseKey) layout = ePOPPriceList;
  if (own != eSOPPriceList && length == kDatedSalesKey) layout = eSOPPriceList;
  if (layout == own) {
    list.ExtractDateKey(key);
    return;
  }
  // ExtractDateKey follows the record's mode, so the mode is lent for one call. It is put back on
  // failure too, because PriceType reads the list's kind from it.
  list.PriceMode(layout);
  try {
    list.ExtractDateKey(key);
  } catch (...) {
    list.PriceMode(own);
    throw;
  }
  list.PriceMode(own);
  // Decoding a sales key may have filled in its customer, which does not belong to a purchase
  // list.
  if (own != eSOPPriceList) list.customer_code("");
}

}  // namespace

clsPriceListArray::clsPriceListArray() = default;
clsPriceListArray::~clsPriceListArray() = default;

// Creates the record of every slot that has none yet, so that all of them hold the same
// connection.
void clsPriceListArray::SageConnection(std::shared_ptr<contracts::ErpConnection> connection) {
  m_oSageConnection = std::move(connection);
  for (int16_t k = 0; k < kSlots; ++k) PriceListD(k).SageConnection(m_oSageConnection);
}

std::shared_ptr<contracts::ErpConnection> clsPriceListArray::SageConnection() {
  return CheckConnection(m_oSageConnection);
}

// Every slot access by index passes through this check, so a negative index or a 61st list raises
// an error instead of reaching outside the array.
clsPriceListArray::Slot& clsPriceListArray::At(int16_t idx) {
  if (idx < 0 || idx >= kSlots) {
    throw com::Error(com::vbErr::SubscriptOutOfRange, "",
                     "Subscript out of range: price list slot " + std::to_string(idx) + " (0 to 59)");
  }
  return m_aSlots[static_cast<size_t>(idx)];
}

// Borrows the check above; the cast is sound because that function changes nothing.
const clsPriceListArray::Slot& clsPriceListArray::At(int16_t idx) const {
  return const_cast<clsPriceListArray*>(this)->At(idx);
}

const std::string& clsPriceListArray::Supplier(int16_t idx) const { return At(idx).supplier; }
int16_t clsPriceListArray::SheetIndex(int16_t idx) const { return At(idx).sheetIndex; }
bool clsPriceListArray::PriceListExists(int16_t idx) const { return At(idx).exists; }
const std::string& clsPriceListArray::PriceListCodes(int16_t idx) const { return At(idx).code; }
eOrvPriceMode clsPriceListArray::PriceType(int16_t idx) { return PriceListD(idx).PriceMode(); }

// A record made late still gets the connection, if one has been given by then.
clsPriceListD& clsPriceListArray::PriceListD(int16_t idx) {
  Slot& slot = At(idx);
  if (!slot.list) {
    slot.list = std::make_shared<clsPriceListD>();
    if (m_oSageConnection) slot.list->SageConnection(m_oSageConnection);
  }
  return *slot.list;
}

xarray::XArrayDB& clsPriceListArray::Table() {
  if (!m_oTable) m_oTable = std::make_unique<xarray::XArrayDB>();
  return *m_oTable;
}

// Resets all slots, not just the loaded ones. The sheet index is left alone because each add
// writes it afresh.
void clsPriceListArray::Initialise() {
  for (int16_t k = 0; k < kSlots; ++k) {
    Slot& slot = At(k);
    slot.code.clear();
    slot.supplier.clear();
    slot.exists = false;
    PriceListD(k).ClearXArray();
  }
  DropListRows();
  Table().Clear();
  m_iListsLoadedCount = 0;
}

void clsPriceListArray::AddPriceListToXArray(const std::string& sPriceList, eOrvPriceMode ePriceType,
                                             int16_t iSheetIndex, const std::string& sSupplier) {
  ErrorTrap trap("AddPriceListToXArray", kClass);
  try {
    // The next free slot is the number of lists loaded. The count rises only after the load
    // succeeds, so a failed list's slot is used again by the next add.
    const int16_t k = m_iListsLoadedCount;
    trap.Line(1);
    At(k).supplier = sSupplier;
    trap.Line(2);
    clsPriceListD& list = PriceListD(k);
    list.price_list(sPriceList);
    // The customer field carries the supplier while a purchase list is loaded. CollateArrays
    // clears it for the base list.
    list.customer_code(ePriceType == ePOPPriceList ? sSupplier : std::string());
    list.PriceMode(ePriceType);
    trap.Line(3);
    list.LoadPriceListDetailToXArray();
    // Compacting at once empties the list's own array, so full arrays do not pile up as lists are
    // added.
    KeepListRows(k);
    trap.Line(4);
    At(k).code = sPriceList;
    ++m_iListsLoadedCount;
    At(k).sheetIndex = iSheetIndex;
  } catch (...) {
    trap.Reraise();
  }
}

void clsPriceListArray::AddPriceListToSingleXArray(int16_t, const std::string&, const std::string&,
                                                   const std::string&) {}

// Keys are joined in one string and found by offset and length, which spares an allocation per
// row. Two 48-byte keys start at 0 and 48.
void clsPriceListArray::KeepListRows(int16_t i) {
  clsPriceListD& list = PriceListD(i);
  Slot& slot = At(i);
  slot.rows.clear();
  slot.keys.clear();
  slot.rows.reserve(static_cast<size_t>(list.XArrayRowCount()));
  list.StartReadXArray();
  while (list.ReadNextXArray()) {
    const std::string key = list.DateListKey();
    slot.rows.push_back(ListRow{static_cast<uint32_t>(slot.keys.size()), static_cast<uint32_t>(key.size()),
                                KeepText(list.customer_name()), KeepText(list.unit_code()),
                                KeepText(list.vat_inclusive_flag()), list.price(), list.new_price(),
                                list.price_start_date(), list.price_end_date()});
    // Appended after the row is stored, because the row's offset is the string's size before this
    // key.
    slot.keys += key;
  }
  slot.keys.shrink_to_fit();
  list.ClearXArray();
}

// Stores each distinct text once and returns its position: EA, KG, EA give 0, 1, 0. The map and
// the vector must grow together, as the new id is the vector's size.
uint32_t clsPriceListArray::KeepText(const std::string& text) {
  const auto [at, added] = m_oTextIds.try_emplace(text, static_cast<uint32_t>(m_aTexts.size()));
  if (added) m_aTexts.push_back(text);
  return at->second;
}

// Emptied by assigning, a vector or text would keep its room: swapped with new ones, it goes.
void clsPriceListArray::FreeRows(Slot& slot) {
  std::vector<ListRow>().swap(slot.rows);
  std::string().swap(slot.keys);
}

// Rows hold positions in the text pool, so the pool is not dropped without them.
void clsPriceListArray::DropListRows() {
  for (Slot& slot : m_aSlots) FreeRows(slot);
  std::vector<std::string>().swap(m_aTexts);
  std::unordered_map<std::string, uint32_t>().swap(m_oTextIds);
}

// Marks every list as absent from the new row, so ReadSlot finds a real value in each flag. The
// customer name comes from whichever row created the table row.
void clsPriceListArray::StartRow(int32_t r, std::string_view key, const ListRow& row) {
  xarray::XArrayDB& table = Table();
  for (int16_t k = 0; k < m_iListsLoadedCount; ++k) table.Value(r, Col(k, lcExists), false);
  table.Value(r, colKey, key);
  table.Value(r, colCustomerName, m_aTexts[row.customerName]);
}

// Must come after StartRow for the same row, which would otherwise set this list's flag back to
// false.
void clsPriceListArray::SetXarrayValues(int32_t r, int16_t i, const ListRow& row) {
  ErrorTrap trap("SetXarrayValues", kClass);
  try {
    xarray::XArrayDB& table = Table();
    trap.Line(1);
    table.Value(r, Col(i, lcExists), true);
    trap.Line(2);
    table.Value(r, Col(i, lcUnitCode), m_aTexts[row.unitCode]);
    table.Value(r, Col(i, lcPrice), row.price);
    table.Value(r, Col(i, lcNewPrice), row.newPrice);
    table.Value(r, Col(i, lcVatFlag), m_aTexts[row.vatFlag]);
    table.Value(r, Col(i, lcStartDate), row.startDate);
    table.Value(r, Col(i, lcEndDate), row.endDate);
  } catch (...) {
    trap.Reraise();
  }
}

// Copies the longest list in without searching, then looks up each row of the others by key,
// adding a table row where none matches. Starting from the longest keeps the number of searches
// down.
void clsPriceListArray::CollateArrays() {
  ErrorTrap trap("CollateArrays", kClass);
  try {
    trap.Line(1);
    // Ends up as the longest list's row count; rows appended later are not added. Zero therefore
    // means that no list had any rows.
    m_lNumberOfRows = 0;
    int16_t base = 0;
    for (int16_t i = 0; i < m_iListsLoadedCount; ++i) {
      const auto rows = static_cast<int32_t>(At(i).rows.size());
      // On a tie the earlier list stays the base: counts of 120, 300 and 300 choose slot 1.
      if (rows > m_lNumberOfRows) {
        m_lNumberOfRows = rows;
        base = i;
      }
    }
    trap.Line(2);
    xarray::XArrayDB& table = Table();
    table.Clear();
    // The bounds are inclusive: three lists need columns 0 to 7 * 3 + 1 = 22, the last being slot
    // 2's end date.
    table.ReDim(0, m_lNumberOfRows - 1, 0, kListColumns * m_iListsLoadedCount + 1);
    if (m_iListsLoadedCount == 0) return;
    trap.Line(3);
    // A purchase list's rows belong to no customer once in the table.
    if (PriceListD(base).PriceMode() == ePOPPriceList) PriceListD(base).customer_code("");
    // Each list's rows are freed once in the table, so the table grows as they shrink.
    Slot& first = At(base);
    for (int32_t r = 0; r < static_cast<int32_t>(first.rows.size()); ++r) {
      const ListRow& row = first.rows[static_cast<size_t>(r)];
      StartRow(r, std::string_view(first.keys).substr(row.keyAt, row.keyLength), row);
      SetXarrayValues(r, base, row);
    }
    FreeRows(first);
    trap.Line(4);
    for (int16_t i = 0; i < m_iListsLoadedCount; ++i) {
      if (i == base) continue;
      Slot& slot = At(i);
      for (const ListRow& row : slot.rows) {
        trap.Line(5);
        com::Variant key(std::string_view(slot.keys).substr(row.keyAt, row.keyLength));
        // Rows appended for earlier lists are searched too, so a key that two shorter lists share
        // still ends up in one row.
        int32_t r = table.Find(0, colKey, key);
        if (r < 0) {
          trap.Line(6);
          table.AppendRows(1);
          // The upper bound after appending is the index of the new row.
          r = table.UpperBound(1);
          StartRow(r, *key.IfString(), row);
        }
        trap.Line(7);
        SetXarrayValues(r, i, row);
        trap.Line(4);
      }
      FreeRows(slot);
    }
    // The texts can go only now, since both row writers look them up by position.
    DropListRows();
  } catch (...) {
    trap.Reraise();
  }
}

void clsPriceListArray::ReleaseListRows() {
  for (int16_t k = 0; k < m_iListsLoadedCount; ++k) PriceListD(k).ClearXArray();
  DropListRows();
}

// For use once the sheet is written: the collated rows cannot be read again afterwards.
void clsPriceListArray::ReleaseTable() {
  Table().Clear();
  // The table's rows are many small blocks amid the heap, which the allocator keeps for later
  // small ones; the save that follows wants large blocks, so the pages go back to the system.
  ::malloc_trim(0);
}

// Gives one code per table row, in table order and with repeats. A scratch record does the
// decoding, so the slots' records stay as they were; it takes slot 0's mode because WriteRow looks
// up the product through the first list.
std::vector<std::string> clsPriceListArray::ProductCodes() {
  std::vector<std::string> codes;
  if (m_iListsLoadedCount == 0) return codes;
  const xarray::XArrayDB& table = Table();
  clsPriceListD scratch;
  scratch.PriceMode(PriceListD(0).PriceMode());
  codes.reserve(static_cast<size_t>(table.Count(1)));
  for (int32_t r = 0; r < table.Count(1); ++r) {
    DecodeKey(scratch, CellText(table.Value(r, colKey)));
    codes.push_back(scratch.product_code());
  }
  return codes;
}

void clsPriceListArray::SortByProduct() {
  ErrorTrap trap("SortByProduct", kClass);
  try {
    trap.Line(1);
    xarray::XArrayDB& table = Table();
    if (table.Count(1) > 0) {
      trap.Line(2);
      // Sorting on the whole key is enough, as it begins with the product; customer and dates then
      // order the rows within it.
      const std::array<xarray::SortKey, 1> keys{
          xarray::SortKey{colKey, xarray::SortOrder::Ascending, xarray::SortType::Default}};
      table.QuickSort(table.LowerBound(1), table.UpperBound(1), keys);
    }
  } catch (...) {
    trap.Reraise();
  }
}

void clsPriceListArray::DebugArray() {}
void clsPriceListArray::DebugListArray() {}

void clsPriceListArray::ReadSlot(int32_t r, int16_t i) {
  const xarray::XArrayDB& table = Table();
  clsPriceListD& list = PriceListD(i);
  // Comes first because decoding the key also sets dates; the list's own date cells then replace
  // them.
  DecodeKey(list, CellText(table.Value(r, colKey)));
  list.customer_name(CellText(table.Value(r, colCustomerName)));
  // Tells WriteRow whether this list prices the row. When false, the remaining cells were never
  // filled.
  At(i).exists = table.Value(r, Col(i, lcExists)).ToBool();
  list.unit_code(CellText(table.Value(r, Col(i, lcUnitCode))));
  list.price(table.Value(r, Col(i, lcPrice)).ToDouble());
  list.new_price(table.Value(r, Col(i, lcNewPrice)).ToDouble());
  list.vat_inclusive_flag(CellText(table.Value(r, Col(i, lcVatFlag))));
  list.price_start_date(table.Value(r, Col(i, lcStartDate)).ToDate());
  list.price_end_date(table.Value(r, Col(i, lcEndDate)).ToDate());
}

bool clsPriceListArray::ReadNext() {
  ErrorTrap trap("ReadNext", kClass);
  try {
    trap.Line(1);
    // At the end the records still hold the last row, so the return value is the only sign that
    // there is no new one.
    if (m_lReadRow >= Table().Count(1)) return false;
    for (int16_t i = 0; i < m_iListsLoadedCount; ++i) {
      trap.Line(2);
      ReadSlot(m_lReadRow, i);
    }
    trap.Line(3);
    // Advances only after all slots have been filled, so a failure leaves the position on the row
    // that failed.
    ++m_lReadRow;
    return true;
  } catch (...) {
    trap.Reraise();
  }
}

}  // namespace OrvPriceListEx
