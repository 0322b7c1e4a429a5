/*
 * Lets the person fill one cell from a list chosen by the range type. BrowseCell works out the
 * start text and runs the base's ShowPickList, which calls back LoadPickList for the rows; column
 * 0 of the picked row then goes to the cell. Dates take the same path, but are computed here
 * instead of read from the database and are written as dates, not text. The cell, the range type
 * and, for the stored lists, the connection must be set first.
 */
#include "components/common/RangeBrowser.h"

#include <algorithm>
#include <chrono>

#include "components/common/ErpQuery.h"
#include "engine/contracts/ErpConnection.h"
#include "platform/base/Text.h"
#include "platform/com/Date.h"
#include "platform/com/Error.h"
#include "platform/excel/Range.h"
#include "platform/ui/Service.h"
#include "platform/xarray/XArrayDB.h"

namespace common {
namespace {

constexpr const char* kClass = "RangeBrowser";

com::Date Today() {
  const auto days = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  const std::chrono::year_month_day ymd{days};
  return com::Date::FromYmd(static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                            static_cast<int>(static_cast<unsigned>(ymd.day())));
}

// Days before day 0 leave a negative remainder, hence the added 7: day -1 gives -1, then 6, a
// Friday.
const char* WeekdayName(com::Date date) {
  static const char* const names[] = {"Saturday", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday"};
  // OLE day 0 (1899-12-30) was a Saturday.
  return names[((date.WholeDays() % 7) + 7) % 7];
}

// The cell's value as a date, when it holds one (a date, or text that reads as one).
std::optional<com::Date> CellDate(const com::Variant& value) {
  // The time of day is cut off, as the list works in whole days.
  if (const com::Date* date = value.IfDate()) return date->DatePart();
  if (value.IsString()) return com::Date::Parse(value.ToString());
  return std::nullopt;
}

// The row of the date list that lets the person type a date of their own.
constexpr const char* kTypedDate = "other";

// A date the person types, starting from `start`; nothing when they cancel. Text that is no
// date fails with "Type mismatch" (13) naming it.
std::optional<com::Date> TypedDate(const std::string& start) {
  const std::string form = com::Date::ShortDateFormat();
  const auto typed = ui::Current().InputBox({"Dates", "Date (yyyy-mm-dd or " + form + ")", start});
  // Cancelling is no error; only a text that was entered can fail below.
  if (!typed) return std::nullopt;
  const auto date = com::Date::Parse(*typed);
  if (!date) {
    throw com::Error(com::vbErr::TypeMismatch, kClass,
                     "Type mismatch: \"" + *typed + "\" is not a date (write it as yyyy-mm-dd or " + form + ")");
  }
  return date->DatePart();
}

}  // namespace

RangeBrowser::RangeBrowser() = default;
RangeBrowser::~RangeBrowser() = default;

bool RangeBrowser::BrowseCell(std::string& text) {
  if (!m_rngCell) {
    throw com::Error(com::vbErr::ObjectNotSet, kClass,
                     "Object variable or With block variable not set (the range browser has no cell)");
  }
  // A text given by the caller wins over the cell's value.
  com::Variant start(text);
  if (text.empty()) {
    const com::Variant value = m_rngCell->Value();
    // A date is turned into yyyy-mm-dd because column 0 of the date list is written that way,
    // which lets Dates and StartRow recognise it. A cell without a date passes its value on
    // unchanged.
    const auto date = base::EqualsNoCase(m_sRangeType, "gen_date") ? CellDate(value) : std::nullopt;
    start = date ? com::Variant(date->ToIso()) : value;
  }
  // Needed for the call only: the code is taken from the picked row below.
  com::Variant result;
  ShowPickList(start, result);
  if (!PickMade()) return false;
  std::string code = PickedRows()->Value(0, 0).ToString();
  if (!base::EqualsNoCase(m_sRangeType, "gen_date")) {
    m_rngCell->Value(com::Variant(code));
  } else {
    // A listed row reads back from its own yyyy-mm-dd text. For the typed row both date and code
    // are replaced, so the caller gets the date's text and not "other".
    std::optional<com::Date> date = com::Date::FromIso(code);
    if (code == kTypedDate) {
      date = TypedDate(start.ToString());
      // Cancelling the typed date leaves the cell and `text` as they were.
      if (!date) return false;
      code = date->ToIso();
    }
    m_rngCell->Value(com::Variant(*date));
  }
  // Set last, so a failing write to the cell leaves the caller's text alone.
  text = code;
  return true;
}

PickListBrowser::Source RangeBrowser::LoadPickList(std::string_view startText) {
  const std::string type = base::LowerCase(m_sRangeType);
  // Dates are served before the query object is made, so they do not use the connection.
  if (type == "gen_date") return Dates(startText);
  const ErpQuery query(SageConnection(), kClass);
  contracts::ErpTableNames& tables = query.TableNames();
  const std::string noCode = query.Connection().DbText("");
  Source source;
  if (type == "sop_price_list") {
    // A sales list's header row has neither product nor customer.
    source = {"Sales Price Lists", {"Price List", "Description", "Currency"}, {}, false};
    source.rows = query.Read("select price_list, description, currency_code from " + tables.SopPriceTable() +
                                 " where product_code = ? and customer_code = ? order by price_list",
                             {{noCode, 20}, {noCode, 8}}, {0, 2});
  } else if (type == "pop_price_list") {
    source = {"Purchase Price Lists", {"Price List", "Supplier", "Description", "Currency"}, {}, false};
    // The same list code may stand under several suppliers; they follow each other in supplier
    // order, and only the list code goes to the cell.
    source.rows = query.Read("select price_list, customer_code, description, currency_code from " +
                                 tables.PopPriceTable() + " where product_code = ? order by price_list, customer_code",
                             {{noCode, 20}}, {0, 1, 3});
  } else if (type == "pop_supplier") {
    source = {"Suppliers", {"Supplier", "Name", "Currency"}, {}, false};
    source.rows = query.Read(
        "select supplier, name, currency_code from " + tables.SupplierTable() + " order by supplier", {}, {0, 2});
  } else if (type == "currency") {
    source = {"Currencies", {"Currency", "Name"}, {}, false};
    source.rows = query.Read("select code, name from " + tables.CurrencyTable() + " order by code", {}, {0});
  } else {
    // The message quotes the type as it was set, not in its lower-case form.
    throw com::Error(
        com::vbErr::InvalidCall, kClass,
        "Invalid procedure call or argument: no pick list serves ranges of the type \"" + m_sRangeType + "\"");
  }
  return source;
}

PickListBrowser::Source RangeBrowser::Dates(std::string_view startText) const {
  const auto given = com::Date::FromIso(startText);
  const com::Date today = Today();
  // Today and the given date are added by themselves, since neither need be the first or last day
  // of a month.
  std::vector<com::Date> dates{today};
  if (given) dates.push_back(given->DatePart());
  const com::Date from = given ? given->DatePart() : today;
  auto [year, month, day] = from.Ymd();
  (void)day;
  // A month's last day is the day before the next month's first, which takes care of leap years:
  // from 2024-02-15 the first pass adds 2024-02-01 and 2024-02-29, the thirteenth 2025-02-01 and
  // 2025-02-28.
  for (int i = 0; i < 13; ++i) {
    dates.push_back(com::Date::FromYmd(year, month, 1));
    const int nextYear = month == 12 ? year + 1 : year;
    const int nextMonth = month == 12 ? 1 : month + 1;
    dates.push_back(com::Date::FromYmd(nextYear, nextMonth, 1).AddDays(-1));
    year = nextYear;
    month = nextMonth;
  }
  // Today can equal the given date or a month's first or last day. Sorting comes first because
  // unique removes only neighbouring duplicates.
  std::sort(dates.begin(), dates.end());
  dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
  Source source{"Dates", {"Date", "Shown As", "Day"}, {}, false};
  // Added after the sort, so it stays row 0, where the list also starts when there is no start
  // text.
  source.rows.push_back({com::Variant(kTypedDate), com::Variant("another date, typed"), com::Variant("")});
  for (const com::Date& d : dates) {
    source.rows.push_back({com::Variant(d.ToIso()), com::Variant(d.ShortDateText()), com::Variant(WeekdayName(d))});
  }
  return source;
}

}  // namespace common
