#pragma once
// The collation of a download: up to 60 price lists (30 sales, 30 purchase), each read from the
// database into its own clsPriceListD, merged into one table with one row per distinct list key
// (product, customer for a sales row, promotion dates), sorted by key and handed out row by row.
// For every row it tells which lists price it and puts each list's values into that list's
// record, from where the download copies them to the sheet.
//
// Table layout for n loaded lists: column 0 the row key, 1 the customer name, and for the list
// in slot i, 7i + 2 "has a price", then unit_code, price, new_price, vat_inclusive_flag,
// price_start_date and price_end_date. Finding a key answers from the array's index of column
// 0, so collating stays near n log n in the rows.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/eOrvPriceMode.h"
#include "platform/com/Variant.h"

namespace contracts {
class ErpConnection;
}
namespace xarray {
class XArrayDB;
}

namespace OrvPriceListEx {

class clsPriceListD;

class clsPriceListArray {
 public:
  static constexpr int16_t kSlots = 60;

  clsPriceListArray();
  ~clsPriceListArray();
  clsPriceListArray(const clsPriceListArray&) = delete;
  clsPriceListArray& operator=(const clsPriceListArray&) = delete;

  // Stores the connection and hands it to every slot's list.
  void SageConnection(std::shared_ptr<contracts::ErpConnection> connection);
  // The connection given last, through CheckConnection.
  std::shared_ptr<contracts::ErpConnection> SageConnection();

  // The row count of the largest loaded list (not of the collated table), set by CollateArrays.
  int32_t NumberOfRows() const { return m_lNumberOfRows; }

  // Slot values; an index outside 0 to 59 fails with "Subscript out of range" (9).
  const std::string& Supplier(int16_t idx) const;
  int16_t SheetIndex(int16_t idx) const;
  bool PriceListExists(int16_t idx) const;
  const std::string& PriceListCodes(int16_t idx) const;
  eOrvPriceMode PriceType(int16_t idx);
  // The slot's list, created on first use.
  clsPriceListD& PriceListD(int16_t idx);

  // Empties every slot's code, supplier, flag and rows, and the collated table; sheet indices
  // and NumberOfRows keep their values.
  void Initialise();
  // Builds the collated table from the loaded lists.
  void CollateArrays();
  // Frees the loaded lists' rows, which the collated table holds now; codes, suppliers, modes
  // and the table stay. A list's own array is emptied as soon as it is loaded: the collation
  // keeps only the values it copies, which take a third of the array's room.
  void ReleaseListRows();
  // Frees the collated table once written out; codes, suppliers and modes stay.
  void ReleaseTable();
  // The product code of every row of the collated table, in its order, as ReadNext gives them
  // to the first list; the lists' records are left as they are.
  std::vector<std::string> ProductCodes();
  // Loads one list from the database into the next slot; a 61st fails with error 9.
  void AddPriceListToXArray(const std::string& sPriceList, eOrvPriceMode ePriceType, int16_t iSheetIndex,
                            const std::string& sSupplier = "");
  // Kept for callers of the older interface; does nothing.
  void AddPriceListToSingleXArray(int16_t iPriceListIndex, const std::string& sPriceList, const std::string& sProduct,
                                  const std::string& sCustomer);
  // Sorts the collated table by row key, ascending.
  void SortByProduct();
  // Diagnostics; change nothing.
  void DebugArray();
  void DebugListArray();

  void StartRead() { m_lReadRow = 0; }
  // Decodes the row at the cursor into every loaded list's record and moves on; false past the
  // last row (and until StartRead).
  bool ReadNext();
  int16_t ListsLoadedCount() const { return m_iListsLoadedCount; }

  // The collated table, created on first use.
  xarray::XArrayDB& Table();

 private:
  // What the collation takes from one row of a loaded list: the key lies in the slot's key
  // text, and the name, unit code and VAT flag, which repeat from row to row and list to list,
  // are numbers of texts kept once.
  struct ListRow {
    uint32_t keyAt = 0;
    uint32_t keyLength = 0;
    uint32_t customerName = 0;
    uint32_t unitCode = 0;
    uint32_t vatFlag = 0;
    double price = 0;
    double newPrice = 0;
    com::Date startDate;
    com::Date endDate;
  };

  struct Slot {
    std::shared_ptr<clsPriceListD> list;
    std::string code;
    std::string supplier;
    int16_t sheetIndex = 0;
    bool exists = false;
    std::vector<ListRow> rows;  // of the loaded list, until collated
    std::string keys;           // the rows' keys, one after another
  };

  Slot& At(int16_t idx);
  const Slot& At(int16_t idx) const;
  // Copies the loaded list's rows out of its array and empties the array.
  void KeepListRows(int16_t i);
  uint32_t KeepText(const std::string& text);
  // Frees the kept rows and texts.
  void DropListRows();
  static void FreeRows(Slot& slot);
  void SetXarrayValues(int32_t r, int16_t i, const ListRow& row);
  // A new table row r for a row with this key: no list prices it yet; key and name.
  void StartRow(int32_t r, std::string_view key, const ListRow& row);
  void ReadSlot(int32_t r, int16_t i);

  std::array<Slot, kSlots> m_aSlots;
  std::shared_ptr<contracts::ErpConnection> m_oSageConnection;
  std::unique_ptr<xarray::XArrayDB> m_oTable;
  std::vector<std::string> m_aTexts;
  std::unordered_map<std::string, uint32_t> m_oTextIds;
  int16_t m_iListsLoadedCount = 0;
  int32_t m_lNumberOfRows = 0;
  int32_t m_lReadRow = 0;
};

}  // namespace OrvPriceListEx
