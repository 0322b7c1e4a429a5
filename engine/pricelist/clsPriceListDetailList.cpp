/*
 * Packs detail lines into array rows and unpacks them one row at a time. AddToList encodes product
 * and customer into one text key through a temporary clsPriceListD, and CopyFromXArray has another
 * one take that key apart. A read pass is StartReadXArray, then ReadNextXArray until it answers
 * false. Sorting and clearing leave the row cursor as it is, so a new pass must be started after
 * either. CurrentDetail is a single object that successive reads overwrite, so a caller that wants
 * to keep a line must copy it.
 */
#include "engine/pricelist/clsPriceListDetailList.h"

#include <array>

#include "engine/core/ErrorTrap.h"
#include "engine/data/clsPriceListD.h"
#include "engine/pricelist/clsOrvPriceListDetail.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/Error.h"
#include "platform/xarray/XArrayDB.h"

namespace OrvPriceListEx {

namespace {

constexpr const char* kClass = "clsPriceListDetailList";

// Columns; 5 to 7 are not used.
enum Column : int32_t { colKey = 0, colPrice = 1, colNewPrice = 2, colUnitCode = 3, colVatFlag = 4, kColumns = 8 };

std::string CellText(const com::Variant& value) { return value.IsEmpty() ? std::string() : value.ToString(); }

}  // namespace

clsPriceListDetailList::clsPriceListDetailList() = default;
clsPriceListDetailList::~clsPriceListDetailList() = default;

xarray::XArrayDB& clsPriceListDetailList::XArray() {
  if (!m_oXArray) {
    m_oXArray = std::make_shared<xarray::XArrayDB>();
    // The upper row bound -1 under the lower bound 0 gives no rows, with columns 0 to 7 in place.
    m_oXArray->ReDim(0, -1, 0, kColumns - 1);
  }
  return *m_oXArray;
}

const std::shared_ptr<clsOrvPriceListDetail>& clsPriceListDetailList::CurrentDetail() {
  if (!m_oCurrentDetail) m_oCurrentDetail = std::make_shared<clsOrvPriceListDetail>();
  return m_oCurrentDetail;
}

std::string clsPriceListDetailList::ListKey(const clsOrvPriceListDetail& oDetail) const {
  ErrorTrap trap("ListKey", kClass);
  try {
    trap.Line(1);
    // The undated key of a sales record of that product and customer.
    clsPriceListD record;
    // Set whatever mode the line itself has; CopyFromXArray decodes with this same mode, so the
    // two must change together.
    record.PriceMode(eSOPPriceList);
    record.product_code(oDetail.ProductCode());
    record.customer_code(oDetail.Customer());
    trap.Line(2);
    return record.DateListKey(true);
  } catch (...) {
    trap.Reraise();
  }
}

void clsPriceListDetailList::AddToList(const clsOrvPriceListDetail& oDetail) {
  xarray::XArrayDB& a = XArray();
  a.AppendRows(1);
  // Rows count from 0: with three rows before the append, the count is now 4 and r is 3.
  const int32_t r = a.Count(1) - 1;
  a.Value(r, colKey, ListKey(oDetail));
  a.Value(r, colPrice, oDetail.price());
  a.Value(r, colNewPrice, oDetail.NewPrice());
  a.Value(r, colUnitCode, oDetail.UnitCode());
  a.Value(r, colVatFlag, oDetail.VATIndicator());
}

void clsPriceListDetailList::ClearXArray() {
  xarray::XArrayDB& a = XArray();
  a.Clear();
  // Dimensions a single row, 0 to 0, and deletes it, which leaves no rows but keeps the columns.
  a.ReDim(0, 0, 0, kColumns - 1);
  a.DeleteRows(0, 1);
}

int32_t clsPriceListDetailList::XArrayRowCount() { return XArray().Count(1); }

// The cursor moves before it is tested, so from -1 the first call reads row 0; with two rows the
// third call finds 2 > 1 and answers false. If the copy fails the cursor has already moved, and
// the next call goes on to the following row.
bool clsPriceListDetailList::ReadNextXArray() {
  ErrorTrap trap("ReadNextXArray", kClass);
  try {
    trap.Line(1);
    ++m_lCurrentRow;
    trap.Line(2);
    if (m_lCurrentRow > XArrayRowCount() - 1) {
      // The cursor stays past the end, so every later call answers false too.
      m_lCurrentRow = XArrayRowCount();
      return false;
    }
    trap.Line(3);
    CopyFromXArray();
    return true;
  } catch (...) {
    trap.Reraise();
  }
}

// Sets only the fields the array holds; the rest of CurrentDetail stays as it was. When a setter
// raises, the fields set before it already have the new row's values and the later ones still have
// their earlier values.
void clsPriceListDetailList::CopyFromXArray() {
  ErrorTrap trap("CopyFromXArray", kClass);
  try {
    const xarray::XArrayDB& a = XArray();
    clsOrvPriceListDetail& detail = *CurrentDetail();
    trap.Line(1);
    clsPriceListD key;
    key.PriceMode(eSOPPriceList);
    key.ExtractDateKey(CellText(a.Value(m_lCurrentRow, colKey)));
    trap.Line(2);
    detail.ProductCode(key.product_code());
    trap.Line(3);
    detail.Customer(key.customer_code());
    trap.Line(4);
    detail.price(a.Value(m_lCurrentRow, colPrice).ToDouble());
    trap.Line(5);
    detail.NewPrice(a.Value(m_lCurrentRow, colNewPrice).ToDouble());
    trap.Line(6);
    detail.UnitCode(CellText(a.Value(m_lCurrentRow, colUnitCode)));
    trap.Line(7);
    detail.VATIndicator(CellText(a.Value(m_lCurrentRow, colVatFlag)));
  } catch (...) {
    trap.Reraise();
  }
}

void clsPriceListDetailList::SortByListKey() {
  const int32_t rows = XArrayRowCount();
  // Without this an empty list would hand QuickSort -1 as its last row.
  if (rows == 0) return;
  const std::array<xarray::SortKey, 1> keys{
      xarray::SortKey{colKey, xarray::SortOrder::Ascending, xarray::SortType::Default}};
  XArray().QuickSort(0, rows - 1, keys);
}

// ---- late binding ---------------------------------------------------------------------------

namespace {

using T = clsPriceListDetailList;
using com::Args;
using com::Variant;

com::DispatchTable<T> BuildMembers() {
  com::DispatchTable<T> t;
  t.Get("CurrentDetail", [](T& o, Args) { return Variant(o.CurrentDetail()); })
      .Method("AddToList",
              [](T& o, Args a) {
                auto detail = com::Arg(a, 0, "oOrvPriceListDetail").As<clsOrvPriceListDetail>();
                // AddToList takes a reference, so a missing object has to be refused before the
                // pointer is dereferenced.
                if (!detail) {
                  throw com::Error(com::vbErr::ObjectNotSet, "",
                                   "Object variable or With block variable not set (oOrvPriceListDetail)");
                }
                o.AddToList(*detail);
                return Variant();
              })
      .Method("ClearXArray", &T::ClearXArray)
      .Method("XArrayRowCount", &T::XArrayRowCount)
      .Method("StartReadXArray", &T::StartReadXArray)
      .Method("ReadNextXArray", &T::ReadNextXArray)
      .Method("SortByListKey", &T::SortByListKey);
  return t;
}

}  // namespace

const com::MemberTable& clsPriceListDetailList::Members() const {
  // Built on the first call and shared by all instances; the entries receive the object as an
  // argument.
  static const com::DispatchTable<T> table = BuildMembers();
  return table;
}

}  // namespace OrvPriceListEx

// The factory of the creatable class, for the engine's class registration.
COM_EXPORT void OrvPriceListEx_clsPriceListDetailList_Create(com::ObjectRef* out) {
  *out = std::make_shared<OrvPriceListEx::clsPriceListDetailList>();
}
