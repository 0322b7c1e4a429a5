// The member table of clsPriceListD, for clients that call it by member name, and its factory.

#include <string>

#include "engine/contracts/ErpConnection.h"
#include "engine/core/ErrorTrap.h"
#include "engine/data/clsPriceListD.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/Error.h"
#include "platform/xarray/XArrayDB.h"

namespace OrvPriceListEx {

// ---- late binding ---------------------------------------------------------------------------

namespace {

using T = clsPriceListD;
using com::Args;
using com::Variant;

// Turns a late-bound argument into a reference to another price list, for the members that copy or
// merge from one. The name serves both the argument lookup and the error text, so a failed call
// names its own parameter.
clsPriceListD& OtherList(Args args, size_t index, std::string_view name) {
  auto other = com::Arg(args, index, name).As<clsPriceListD>();
  // An argument that gives no clsPriceListD stops here with the runtime's "object variable not
  // set" error, before the pointer is followed.
  if (!other) {
    throw com::Error(com::vbErr::ObjectNotSet, "",
                     "Object variable or With block variable not set (" + std::string(name) + ")");
  }
  // The local pointer ends with this return, so the reference relies on the caller's argument
  // keeping the object alive during the call.
  return *other;
}

// Ties each name to a member function in one chain of registrations. Direct member pointers do
// where the signature fits; lambdas stand in where arguments must be converted or a result wrapped
// in a Variant. The names are plain strings, so the compiler will not notice a misspelt one: a
// client calling by name would. DateListKey is the one entry with an optional argument, taken as
// false when left out; the other lambdas that take arguments require them.
com::DispatchTable<T> BuildMembers() {
  com::DispatchTable<T> t;
  // SageConnection, XArray and TableName are gets that create on first use, so not const.
  t.Get("SageConnection", [](T& o, Args) { return Variant(o.SageConnection()); })
      .Set("SageConnection", &T::SageConnection)
      .Property("IsPrice", &T::IsPrice, &T::IsPrice)
      .Property("IsNewPrice", &T::IsNewPrice, &T::IsNewPrice)
      .Get("XArray", [](T& o, Args) { return Variant(o.XArray()); })
      .Get("TableName", [](T& o, Args) { return Variant(o.TableName()); })
      .Property("PriceMode", &T::PriceMode, &T::PriceMode)
      .Property("OriginalLineNum", &T::OriginalLineNum, &T::OriginalLineNum)
      .Property("currency_code", &T::currency_code, &T::currency_code)
      .Property("customer_code", &T::customer_code, &T::customer_code)
      .Property("Description", &T::Description, &T::Description)
      .Property("new_price", &T::new_price, &T::new_price)
      .Property("price", &T::price, &T::price)
      .Property("price_end_date", &T::price_end_date, &T::price_end_date)
      .Property("price_list", &T::price_list, &T::price_list)
      .Property("price_start_date", &T::price_start_date, &T::price_start_date)
      .Property("sequence_number", &T::sequence_number, &T::sequence_number)
      .Property("unit_code", &T::unit_code, &T::unit_code)
      .Property("unit_code_group", &T::unit_code_group, &T::unit_code_group)
      .Property("unit_qty_per_price", &T::unit_qty_per_price, &T::unit_qty_per_price)
      .Property("vat_inclusive_flag", &T::vat_inclusive_flag, &T::vat_inclusive_flag)
      .Property("product_code", &T::product_code, &T::product_code)
      .Method("UpdateDetail", &T::UpdateDetail)
      .Method("ReadDetail", &T::ReadDetail)
      .Method("InsertRow", &T::InsertRow)
      .Method("Initialise", &T::Initialise)
      .Method("CheckIfPriceListExists", &T::CheckIfPriceListExists)
      .Method("RemovePriceList", &T::RemovePriceList)
      .Method("ReadHeader", &T::ReadHeader)
      .Method("UpdateHeader", &T::UpdateHeader)
      .Method("LoadPriceListDetailToXArray", &T::LoadPriceListDetailToXArray)
      .Method("ClearXArray", &T::ClearXArray)
      .Method("XArrayRowCount", &T::XArrayRowCount)
      .Method("StartReadXArray", &T::StartReadXArray)
      .Method("ReadNextXArray", &T::ReadNextXArray)
      .Method("ContentsString", &T::ContentsString)
      .Method("SeqListKey", &T::SeqListKey)
      .Method("DateListKey", [](T& o, Args a) { return Variant(o.DateListKey(com::OptArg(a, 0, false).ToBool())); })
      .Method("ExtractDateKey",
              [](T& o, Args a) {
                // The decoded parts stay in the object's own fields, to be read through the
                // properties above, so the call itself hands back an empty Variant.
                o.ExtractDateKey(com::Arg(a, 0, "sKey").ToString());
                return Variant();
              })
      .Method("ExtractSeqKey",
              [](T& o, Args a) {
                o.ExtractSeqKey(com::Arg(a, 0, "sKey").ToString());
                return Variant();
              })
      .Method("AddToArray", &T::AddToArray)
      .Method("FindRowOnArray",
              [](T& o, Args a) { return Variant(o.FindRowOnArray(com::Arg(a, 0, "sListKey").ToString())); })
      .Method("SortByListKey", &T::SortByListKey)
      .Method("OriginalRow", &T::OriginalRow)
      .Method("CurrentRow", &T::CurrentRow)
      .Method("CopyForProductCustomer",
              [](T& o, Args a) {
                // OtherList runs before the copy starts, so a missing list leaves this object
                // untouched.
                o.CopyForProductCustomer(OtherList(a, 0, "oSubPriceListD"));
                return Variant();
              })
      .Method("CheckForOverlapsOnArray", &T::CheckForOverlapsOnArray)
      .Method("FindOverlapOnArray",
              [](T& o, Args a) {
                // The arguments are positional: row number, flag, starting row. C++ does not fix
                // the order in which the three are converted, so when several are bad, which one
                // is reported can vary.
                return Variant(o.FindOverlapOnArray(com::Arg(a, 0, "lCurrentRow").ToLong(),
                                                    com::Arg(a, 1, "bIgnoreIdentical").ToBool(),
                                                    com::Arg(a, 2, "startFrom").ToLong()));
              })
      .Method("ReadOverlappingDates", &T::ReadOverlappingDates)
      .Method("CopyFrom",
              [](T& o, Args a) {
                o.CopyFrom(OtherList(a, 0, "oSourcePriceListD"));
                return Variant();
              })
      .Method("MergeArray",
              [](T& o, Args a) {
                // The list comes first and the match flag second; both are required, and either
                // failing stops the merge before it begins.
                o.MergeArray(OtherList(a, 0, "oAddPriceListD"), com::Arg(a, 1, "bExactMatch").ToBool());
                return Variant();
              })
      .Method("DebugList", &T::DebugList)
      .Method("ErrDetails", &T::ErrDetails)
      .Method("LoadPriceListHeaderToXArray", &T::LoadPriceListHeaderToXArray)
      .Method("LoadPriceListCustomersToXArray", &T::LoadPriceListCustomersToXArray)
      .Method("LoadPriceListSupplierPriceListToXArray", &T::LoadPriceListSupplierPriceListToXArray)
      .Property("customer_name", &T::customer_name, &T::customer_name);
  return t;
}

}  // namespace

// One table serves every instance: the handlers capture nothing and receive the object as a
// parameter, so nothing in it belongs to a single list.
const com::MemberTable& clsPriceListD::Members() const {
  // Built on the first call and kept until the program ends, which keeps the returned reference
  // valid. Should the build throw, the next call tries again.
  static const com::DispatchTable<T> table = BuildMembers();
  return table;
}

}  // namespace OrvPriceListEx

// The factory of the creatable class, for the engine's class registration.
COM_EXPORT void OrvPriceListEx_clsPriceListD_Create(com::ObjectRef* out) {
  *out = std::make_shared<OrvPriceListEx::clsPriceListD>();
}
