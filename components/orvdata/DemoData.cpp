/*
 * Writes the demo company's rows through prepared insert statements, within one InTransaction
 * call. Load goes from units and currencies to customers, suppliers, stock and services, then to
 * the sales and purchase price lists. Stock prices, units and item codes come from the running
 * number alone, by StockPrice, StockUnit and Numbered, so a price row matches its stock item
 * without reading it back. Inserter binds values by position, and PriceWriter puts one fixed
 * column order over it for both price tables.
 */
#include "components/orvdata/DemoData.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "components/orvdata/InTransaction.h"
#include "platform/ado/AdoConstants.h"
#include "platform/ado/Command.h"
#include "platform/ado/Connection.h"
#include "platform/com/Date.h"

namespace orvdata {
namespace {

// Rounds to two decimals, halves away from zero: 11.6875 becomes 11.69.
double Money(double value) { return std::round(value * 100.0) / 100.0; }

// Pads with zeros to at least width digits: prefix P, n 7 and width 4 give P0007. The buffer holds
// 31 characters, and snprintf cuts off what is longer.
std::string Numbered(const char* prefix, int n, int width) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%s%0*d", prefix, width, n);
  return buffer;
}

// A command with text parameters for every column but the ones listed as numbers or dates.
class Inserter {
 public:
  struct Column {
    const char* name;
    int32_t type;
  };
  // Builds text such as insert into units (unit_code, description) values (?, ?), with one
  // parameter appended per column in the same order, since the marks are matched to parameters by
  // position.
  Inserter(const std::shared_ptr<ado::Connection>& connection, const std::string& table,
           std::initializer_list<Column> columns)
      : m_command(std::make_shared<ado::Command>()) {
    std::string names;
    std::string marks;
    for (const Column& c : columns) {
      names += (names.empty() ? "" : ", ") + std::string(c.name);
      marks += marks.empty() ? "?" : ", ?";
      m_command->AppendParameter(m_command->CreateParameter(c.name, c.type, 0));
    }
    m_command->ActiveConnection(connection);
    m_command->CommandText("insert into " + table + " (" + names + ") values (" + marks + ")");
    m_command->Prepared(true);
  }
  // Values must come in the column order given to the constructor, one for each column. The
  // command and its parameters are reused, so each call overwrites the values of the row before.
  void Row(std::initializer_list<com::Variant> values) {
    int32_t i = 0;
    for (const com::Variant& v : values) m_command->Parameters(i++).Value(v);
    m_command->Execute();
  }

 private:
  std::shared_ptr<ado::Command> m_command;
};

constexpr int32_t T = ado::adVarChar, D = ado::adDouble, W = ado::adDate;

// A new price row's unit group and quantity per price (a price per unit).
constexpr const char* kDefaultUnitGroup = "";
constexpr double kDefaultQtyPerPrice = 0;

// Fields left alone keep their defaults: a general row has an empty customer, an undated one
// default dates, and a list's header an empty product.
struct PriceRow {
  std::string list, customer, product, sequence, unit, vat, currency, description;
  double price = 0, newPrice = 0;
  com::Date start, end;
  std::string unitGroup = kDefaultUnitGroup;
  double qtyPerPrice = kDefaultQtyPerPrice;
};

class PriceWriter {
 public:
  PriceWriter(const std::shared_ptr<ado::Connection>& connection, const std::string& table)
      : m_insert(connection, table,
                 {{"currency_code", T},
                  {"customer_code", T},
                  {"description", T},
                  {"new_price", D},
                  {"price", D},
                  {"price_end_date", W},
                  {"price_list", T},
                  {"price_start_date", W},
                  {"product_code", T},
                  {"sequence_number", T},
                  {"unit_code", T},
                  {"unit_code_group", T},
                  {"unit_qty_per_price", D},
                  {"vat_inclusive_flag", T}}) {}
  // The order here must follow the constructor's column list, which is alphabetical by column
  // name, so the end date comes before the list and the start date after it.
  void Write(const PriceRow& r) {
    m_insert.Row({r.currency, r.customer, r.description, r.newPrice, r.price, r.end, r.list, r.start, r.product,
                  r.sequence, r.unit, r.unitGroup, r.qtyPerPrice, r.vat});
  }
  // The header row of a list: the empty product code, the description and currency.
  void Header(const std::string& list, const std::string& supplier, const std::string& description,
              const std::string& currency) {
    // The supplier goes into the customer_code column, as in the purchase rows; sales lists pass
    // it empty.
    PriceRow r;
    r.list = list;
    r.customer = supplier;
    r.description = description;
    r.currency = currency;
    Write(r);
  }

 private:
  Inserter m_insert;
};

// StockUnit takes the remainder by 6, so a change in the number of entries must be made there too,
// and each code needs its row in units, which Load writes.
const char* const kUnits[] = {"EACH", "BOX", "KG", "M", "LTR", "PACK"};

// Spreads prices between 4.50 and 129.25 in steps of a quarter: item 1 gives 4.5 + 37 / 4 = 13.75,
// and item 14 gives 4.5 + 18 / 4 = 9.00, as 518 leaves 18.
double StockPrice(int i) { return Money(4.5 + (i * 37 % 500) / 4.0); }
std::string StockUnit(int i) { return kUnits[i % 6]; }

// Bolts and screws are sold by count and priced per hundred.
void PricePerHundred(int product, PriceRow& r) {
  // Remainders 6 and 7 are the places of Bolt and Screw in Load's kinds array, so reordering that
  // array must be matched here. Only the basis changes; the price stays as computed.
  if (product % 15 == 6 || product % 15 == 7) {
    r.unitGroup = "C";
    r.qtyPerPrice = 100;
  }
}

}  // namespace

void DemoData::Load(const std::shared_ptr<ado::Connection>& connection) {
  InTransaction(*connection, [&] {
    Inserter units(connection, "units", {{"unit_code", T}, {"description", T}});
    for (auto [code, text] : {std::pair{"EACH", "Each"},
                              {"BOX", "Box of 12"},
                              {"KG", "Kilogram"},
                              {"M", "Metre"},
                              {"LTR", "Litre"},
                              {"PACK", "Pack of 5"},
                              {"HOUR", "Hour"},
                              {"DAY", "Day"}}) {
      units.Row({code, text});
    }
    Inserter currencies(connection, "currencies", {{"code", T}, {"name", T}});
    for (auto [code, text] :
         {std::pair{"GBP", "Pound sterling"}, {"EUR", "Euro"}, {"USD", "US dollar"}, {"SEK", "Swedish krona"}}) {
      currencies.Row({code, text});
    }

    const char* const first[] = {"Abbey", "Brook", "Castle", "Dale", "Elm", "Fern", "Glen", "Harbour"};
    const char* const second[] = {"Hardware", "Builders", "Garden Centre", "Supplies", "Trading"};
    Inserter customers(connection, "customers", {{"customer", T}, {"name", T}, {"currency_code", T}});
    for (int i = 1; i <= 40; ++i) {
      // Eight first words times five second ones give 40 different names; customer 9 becomes Abbey
      // Builders Ltd. More than 40 customers would run past the end of second.
      const std::string name = std::string(first[(i - 1) % 8]) + " " + second[(i - 1) / 8] + " Ltd";
      customers.Row({Numbered("C", i, 3), name, i % 7 == 0 ? "EUR" : "GBP"});
    }
    Inserter suppliers(connection, "suppliers", {{"supplier", T}, {"name", T}, {"currency_code", T}});
    suppliers.Row({"S100", "Northern Tools Ltd", "GBP"});
    suppliers.Row({"S200", "Baltic Timber AB", "SEK"});
    suppliers.Row({"S300", "Continental Fixings", "EUR"});
    suppliers.Row({"S400", "Atlantic Paints Inc", "USD"});

    const char* const kinds[] = {"Hammer", "Saw",     "Drill", "Chisel",  "Plane",  "Spanner", "Bolt", "Screw",
                                 "Hinge",  "Bracket", "Paint", "Varnish", "Timber", "Cable",   "Pipe"};
    Inserter stock(connection, "stock_items",
                   {{"product", T},
                    {"description", T},
                    {"price", D},
                    {"unit_code", T},
                    {"standard_cost", D},
                    {"current_cost", D},
                    {"expected_cost", D}});
    for (int i = 1; i <= 300; ++i) {
      const double price = StockPrice(i);
      // The costs are 60, 62 and 58 per cent of the rounded price; item 1 at 13.75 has a standard
      // cost of 8.25.
      stock.Row({Numbered("P", i, 4), std::string(kinds[i % 15]) + " type " + std::to_string(i), price, StockUnit(i),
                 Money(price * 0.6), Money(price * 0.62), Money(price * 0.58)});
    }
    Inserter sopServices(connection, "sop_services",
                         {{"product", T}, {"description", T}, {"list_price", D}, {"unit_of_sale", T}, {"cost", D}});
    for (int i = 1; i <= 30; ++i) {
      sopServices.Row({Numbered("SV-S", i, 3), "Fitting service " + std::to_string(i), Money(35.0 + i * 2.5),
                       i % 3 == 0 ? "DAY" : "HOUR", Money(20.0 + i)});
    }
    Inserter popServices(connection, "pop_services",
                         {{"service", T}, {"description", T}, {"last_price", D}, {"unit_code", T}, {"cost", D}});
    for (int i = 1; i <= 20; ++i) {
      popServices.Row({Numbered("SV-P", i, 3), "Delivery service " + std::to_string(i), Money(12.0 + i * 1.5),
                       i % 2 == 0 ? "DAY" : "HOUR", Money(10.0 + i)});
    }

    // Sales lists: general rows, customer-specific rows, and promotions (two dated ranges on
    // products that also have an undated row).
    PriceWriter sop(connection, "sop_price_list");
    struct SalesList {
      const char* code;
      const char* description;
      const char* currency;
      int firstProduct, lastProduct;
      double factor;
      const char* vat;
      int firstCustomer, lastCustomer;
      int promotions;
    };
    // RET has customers 0 to -1, so its customer loop never runs, and EXP has no promotions.
    const SalesList lists[] = {{"STD", "Standard prices", "GBP", 1, 200, 1.0, "N", 1, 10, 15},
                               {"TRD", "Trade prices", "EUR", 101, 250, 0.9, "N", 11, 20, 8},
                               {"RET", "Retail prices", "GBP", 1, 100, 1.25, "Y", 0, -1, 10},
                               {"EXP", "Export prices", "USD", 201, 250, 1.1, "N", 21, 25, 0}};
    const com::Date promoStart[] = {com::Date::FromYmd(2024, 1, 1), com::Date::FromYmd(2024, 6, 1)};
    const com::Date promoEnd[] = {com::Date::FromYmd(2024, 1, 31), com::Date::FromYmd(2024, 6, 30)};
    for (const SalesList& l : lists) {
      sop.Header(l.code, "", l.description, l.currency);
      for (int p = l.firstProduct; p <= l.lastProduct; ++p) {
        PriceRow r;
        r.list = l.code;
        r.product = Numbered("P", p, 4);
        r.price = Money(StockPrice(p) * l.factor);
        // Every tenth product carries a new price 5 per cent higher: P0010 on STD costs 97.00 and
        // gets 101.85.
        r.newPrice = p % 10 == 0 ? Money(r.price * 1.05) : 0.0;
        r.unit = StockUnit(p);
        r.vat = l.vat;
        PricePerHundred(p, r);
        sop.Write(r);
        // Counts from the list's first product: on STD the 15 promotions fall on P0001 to P0015.
        if (p - l.firstProduct < l.promotions) {
          for (int k = 0; k < 2; ++k) {
            // Copied after PricePerHundred, so the promotion keeps the unit, VAT flag and price
            // basis of the undated row. P0001 on STD goes from 13.75 to 11.00 in January and 11.69
            // in June.
            PriceRow promo = r;
            promo.price = Money(r.price * (k == 0 ? 0.8 : 0.85));
            promo.newPrice = 0.0;
            promo.start = promoStart[k];
            promo.end = promoEnd[k];
            promo.sequence = k == 0 ? "00" : "01";
            sop.Write(promo);
          }
        }
      }
      for (int c = l.firstCustomer; c <= l.lastCustomer; ++c) {
        for (int p = l.firstProduct; p < l.firstProduct + 2; ++p) {
          PriceRow r;
          r.list = l.code;
          r.customer = Numbered("C", c, 3);
          r.product = Numbered("P", p, 4);
          // The customer pays 91 to 95 per cent of the list price, depending on c % 5: for P0001
          // on STD, C005 pays 13.06 and C004 12.51.
          r.price = Money(StockPrice(p) * l.factor * (0.95 - 0.01 * (c % 5)));
          r.unit = StockUnit(p);
          r.vat = l.vat;
          sop.Write(r);
        }
      }
    }
    // Services on the trade list.
    for (int s = 1; s <= 10; ++s) {
      PriceRow r;
      r.list = "TRD";
      r.product = Numbered("SV-S", s, 3);
      r.price = Money(35.0 + s * 2.5);
      r.unit = s % 3 == 0 ? "DAY" : "HOUR";
      r.vat = "N";
      sop.Write(r);
    }

    // Purchase lists of two suppliers, both with a list P1; every row carries its supplier.
    PriceWriter pop(connection, "pop_price_list");
    struct PurchaseList {
      const char* supplier;
      const char* code;
      const char* description;
      const char* currency;
      int firstProduct, lastProduct;
      double factor;
    };
    // P1 appears under S100 and S200 with different products, so only supplier and code together
    // identify a purchase list.
    const PurchaseList buying[] = {{"S100", "P1", "Tools 2024", "GBP", 1, 120, 0.6},
                                   {"S200", "P1", "Timber 2024", "SEK", 201, 280, 6.5},
                                   {"S200", "P2", "Timber offers", "SEK", 281, 300, 6.0}};
    for (const PurchaseList& l : buying) {
      pop.Header(l.code, l.supplier, l.description, l.currency);
      for (int p = l.firstProduct; p <= l.lastProduct; ++p) {
        PriceRow r;
        r.list = l.code;
        r.customer = l.supplier;
        r.product = Numbered("P", p, 4);
        r.price = Money(StockPrice(p) * l.factor);
        r.unit = StockUnit(p);
        r.vat = "N";
        PricePerHundred(p, r);
        pop.Write(r);
      }
    }
    // These join S100's list P1 and repeat the price and unit rules of the pop_services rows;
    // SV-P001 costs 13.50 in both.
    for (int s = 1; s <= 5; ++s) {
      PriceRow r;
      r.list = "P1";
      r.customer = "S100";
      r.product = Numbered("SV-P", s, 3);
      r.price = Money(12.0 + s * 1.5);
      r.unit = s % 2 == 0 ? "DAY" : "HOUR";
      r.vat = "N";
      pop.Write(r);
    }
  });
}

}  // namespace orvdata
