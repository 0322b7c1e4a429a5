/*
 * Shows the entry boxes for the sheet's price list slots and turns what is left in them into
 * checked codes. Loading the form walks the slots of each mode, sales before purchase, fills the
 * drop-downs from the database through one reader per mode, and then arranges the frames by what
 * was found. OK reads the boxes back, looks up each code that is not blank with the same readers,
 * and closes the window when the lookups succeed. The sheet and the connection must be set before
 * the form loads, since loading uses both; unloading drops the sheet but keeps the results.
 */
#include "engine/download/frmEnterPriceList.h"

#include <algorithm>

#include "components/common/IsBlank.h"
#include "engine/contracts/IrList.h"
#include "engine/core/ErpObjects.h"
#include "engine/core/ErrorTrap.h"
#include "engine/data/clsPriceListD.h"
#include "engine/sheet/clsPriceListSheet.h"
#include "platform/base/Text.h"
#include "platform/com/ErrObject.h"
#include "platform/com/Error.h"
#include "platform/excel/Range.h"
#include "platform/xarray/XArrayDB.h"

namespace OrvPriceListEx {

namespace {

constexpr const char* kForm = "frmEnterPriceList";
// PurchaseEntry writes the supplier in this width and CheckEntries cuts the text at the same
// width, so both must change together. The code starts at character 10, counted from 1: 8 for the
// supplier, one for the dash.
constexpr size_t kSupplierWidth = 8;

// Design sizes, in twips.
constexpr int32_t kComboWidth = 1400;
constexpr int32_t kComboHeight = 315;
constexpr int32_t kLabelWidth = 255;
constexpr int32_t kLabelHeight = 255;
constexpr int32_t kButtonWidth = 1000;
constexpr int32_t kButtonHeight = 375;

ErrorTrap FormTrap(const char* procedure) { return ErrorTrap(procedure, kForm, ErrorTrap::Module::Form); }

// The language's Trim takes spaces only, not other white space.
constexpr std::string_view kSpace = " ";

// The text of a purchase entry: the supplier left-justified in exactly 8 characters, "-", the code.
std::string PurchaseEntry(const std::string& supplier, const std::string& code) {
  // A supplier longer than 8 characters is cut, a shorter one filled with spaces: "ABC" and
  // "TRADE" give "ABC", five spaces, "-TRADE".
  return base::PadCut(supplier, kSupplierWidth) + "-" + code;
}

// Sets the current error and reports it with the procedure's context; the dialog goes on.
void ReportFailure(const std::string& description, const ErrorTrap& trap) {
  com::Err().Set(com::Error(com::vbObjectError, "", description));
  trap.ReportCurrent(trap.Context());
}

}  // namespace

// Each frame is created before the control arrays placed in it, because they are given its address
// as their parent. Only element 0 of each array is placed here; CreateTDBCPriceListEntry loads the
// further ones.
frmEnterPriceList::frmEnterPriceList()
    : Form(kForm),
      fraSOPPriceLists(Add<forms::Frame>("fraSOPPriceLists")),
      TDBCSOPPriceList(AddArray<forms::ComboBox>("TDBCSOPPriceList", &fraSOPPriceLists)),
      lblSOPPriceList(AddArray<forms::Label>("lblSOPPriceList", &fraSOPPriceLists)),
      fraPOPPriceLists(Add<forms::Frame>("fraPOPPriceLists")),
      TDBCPOPPriceList(AddArray<forms::ComboBox>("TDBCPOPPriceList", &fraPOPPriceLists)),
      lblPOPPriceList(AddArray<forms::Label>("lblPOPPriceList", &fraPOPPriceLists)),
      fraButtons(Add<forms::Frame>("fraButtons")),
      cmdok(Add<forms::CommandButton>("cmdok", &fraButtons)),
      cmdCancel(Add<forms::CommandButton>("cmdCancel", &fraButtons)),
      m_oSOPReader(std::make_unique<clsPriceListD>()),
      m_oPOPReader(std::make_unique<clsPriceListD>()) {
  Caption("Download data for Price List code entered");
  Width(9000);
  Height(6300);
  int32_t top = 200;
  for (forms::Frame* frame : {&fraSOPPriceLists, &fraPOPPriceLists}) {
    frame->Left(200);
    frame->Top(top);
    frame->Width(kComboWidth + 700);
    frame->Height(1200);
    top += 1500;
  }
  fraSOPPriceLists.Caption("SOP Price Lists");
  fraPOPPriceLists.Caption("POP Price Lists");
  for (auto* set : {&TDBCSOPPriceList, &TDBCPOPPriceList}) {
    forms::ComboBox& combo = (*set)(0);
    combo.Left(300);
    combo.Top(400);
    combo.Width(kComboWidth);
    combo.Height(kComboHeight);
  }
  for (auto* set : {&lblSOPPriceList, &lblPOPPriceList}) {
    forms::Label& label = (*set)(0);
    label.Caption("1.");
    label.Left(300 - kLabelWidth - 20);
    label.Top(400);
    label.Width(kLabelWidth);
    label.Height(kLabelHeight);
  }
  fraButtons.Left(200);
  fraButtons.Width(3400);
  fraButtons.Height(700);
  fraButtons.Top(top);
  cmdok.Caption("OK");
  cmdok.Default(true);
  cmdCancel.Caption("Cancel");
  cmdCancel.Cancel(true);
  for (forms::CommandButton* button : {&cmdok, &cmdCancel}) {
    button->Top(200);
    button->Width(kButtonWidth);
    button->Height(kButtonHeight);
  }
  m_events.push_back(OnLoad.Connect([this] { Form_Load(); }));
  // The form does not own the sheet, so its pointer is dropped on closing and must be set again
  // before the next Show.
  m_events.push_back(OnUnload.Connect([this](int32_t&) { m_oPriceListSheet = nullptr; }));
  m_events.push_back(cmdok.OnClick.Connect([this] { cmdok_Click(); }));
  m_events.push_back(cmdCancel.OnClick.Connect([this] { cmdCancel_Click(); }));
}

frmEnterPriceList::~frmEnterPriceList() = default;

void frmEnterPriceList::SageConnection(std::shared_ptr<contracts::ErpConnection> connection) {
  m_oSageConnection = std::move(connection);
  m_oSOPReader->SageConnection(m_oSageConnection);
  m_oPOPReader->SageConnection(m_oSageConnection);
}

std::shared_ptr<contracts::ErpConnection> frmEnterPriceList::SageConnection() {
  return KeptErpConnection(m_oSageConnection);
}

// Runs before the index is cast to size_t, where a negative one would become a huge position. The
// error is thrown and caught on the spot so that the trap can add the calling reader's name before
// passing it on.
void frmEnterPriceList::CheckIndex(int16_t index, const char* procedure) {
  if (index < 0 || index >= kSlots) {
    ErrorTrap trap = FormTrap(procedure);
    try {
      throw com::Error(com::vbErr::SubscriptOutOfRange, "",
                       "Subscript out of range: price list slot " + std::to_string(index) + " (0 to 29)");
    } catch (...) {
      trap.Reraise(trap.Context());
    }
  }
}

std::string frmEnterPriceList::SelectedSuppliers(int16_t index) const {
  CheckIndex(index, "SelectedSuppliers");
  return m_asSuppliers[static_cast<size_t>(index)];
}

std::string frmEnterPriceList::SOPSelectedPriceLists(int16_t index) const {
  CheckIndex(index, "SOPSelectedPriceLists");
  return m_asSOPPriceLists[static_cast<size_t>(index)];
}

std::string frmEnterPriceList::POPSelectedPriceLists(int16_t index) const {
  CheckIndex(index, "POPSelectedPriceLists");
  return m_asPOPPriceLists[static_cast<size_t>(index)];
}

clsPriceListD& frmEnterPriceList::Reader(eOrvPriceMode mode) {
  return mode == eSOPPriceList ? *m_oSOPReader : *m_oPOPReader;
}

void frmEnterPriceList::Form_Load() {
  ErrorTrap trap = FormTrap("Form_Load");
  try {
    trap.Line(1);
    m_oSOPReader->PriceMode(eSOPPriceList);
    m_oPOPReader->PriceMode(ePOPPriceList);
    trap.Line(2);
    m_bOKSelected = false;
    trap.Line(3);
    Height(6300);
    fraButtons.Top(6300 - fraButtons.Height() - 500);
    trap.Line(4);
    bool found = CreateTDBCPriceListEntry(eSOPPriceList, fraSOPPriceLists);
    // Two statements rather than one || expression: the purchase group must be built, or hidden,
    // even when sales slots were found.
    if (CreateTDBCPriceListEntry(ePOPPriceList, fraPOPPriceLists)) found = true;
    trap.Line(5);
    if (!found) {
      cmdok.Enabled(false);
      ReportFailure("No price list ranges found on the sheet", trap);
      return;
    }
    trap.Line(6);
    Layout();
  } catch (...) {
    trap.Report(trap.Context());
  }
}

void frmEnterPriceList::Layout() {
  // After these three steps both groups have the same width, the largest of the three frames; the
  // tops are then set from above downwards, each from the frame before it. A group without slots
  // has height 0, so the next one moves up: 200 + 0 + 300 = 500.
  fraSOPPriceLists.Width(std::max(fraSOPPriceLists.Width(), fraButtons.Width()));
  fraSOPPriceLists.Width(std::max(fraSOPPriceLists.Width(), fraPOPPriceLists.Width()));
  fraPOPPriceLists.Width(std::max(fraPOPPriceLists.Width(), fraSOPPriceLists.Width()));
  fraButtons.Left(fraSOPPriceLists.Left());
  fraButtons.Width(std::max(fraButtons.Width(), fraSOPPriceLists.Width()));
  fraPOPPriceLists.Top(fraSOPPriceLists.Top() + fraSOPPriceLists.Height() + 300);
  fraButtons.Top(fraPOPPriceLists.Top() + fraPOPPriceLists.Height() + 300);
  Width(fraSOPPriceLists.Width() + 400);
  Height(fraButtons.Top() + fraButtons.Height() + 600);
  cmdok.Left(fraButtons.Width() / 2 - (cmdok.Width() + 1000));
  cmdCancel.Left(fraButtons.Width() / 2 + 1000);
}

void frmEnterPriceList::LoadDropDown(eOrvPriceMode mode) {
  clsPriceListD& reader = Reader(mode);
  reader.ClearXArray();
  if (mode == eSOPPriceList) {
    reader.LoadPriceListHeaderToXArray();
    return;
  }
  reader.LoadPriceListSupplierPriceListToXArray();
  // The hidden key column becomes the entry's own form, so that picking a row fills the box
  // with what OK reads back.
  xarray::XArrayDB& list = *reader.XArray();
  for (int32_t r = list.LowerBound(1); r <= list.UpperBound(1); ++r) {
    const com::Variant& supplier = list.Value(r, 1);
    const com::Variant& code = list.Value(r, 2);
    list.Value(
        r, 0,
        PurchaseEntry(
            std::string(base::TrimRight(supplier.IsEmpty() || supplier.IsNull() ? "" : supplier.ToString(), kSpace)),
            std::string(base::TrimRight(code.IsEmpty() || code.IsNull() ? "" : code.ToString(), kSpace))));
  }
}

std::string frmEnterPriceList::SheetEntry(eOrvPriceMode mode) {
  // Relies on CreateTDBCPriceListEntry having set the sheet's mode and slot, because DetRngName is
  // passed neither and names the ranges of the current slot.
  clsPriceListSheet& sheet = *m_oPriceListSheet;
  contracts::IrList& ranges = *sheet.IrList();
  if (mode == eSOPPriceList) {
    const com::Variant value = ranges.Item(sheet.DetRngName("price_list"))->Value();
    return value.IsEmpty() || value.IsNull() ? std::string() : value.ToString();
  }
  std::string supplier, code;
  ranges.GetText(sheet.DetRngName("supplier"), supplier, 1);
  ranges.GetText(sheet.DetRngName("price_list"), code, 1);
  return PurchaseEntry(supplier, code);
}

bool frmEnterPriceList::CreateTDBCPriceListEntry(eOrvPriceMode mode, forms::Frame& frame) {
  ErrorTrap trap = FormTrap("CreateTDBCPriceListEntry");
  try {
    if (m_oPriceListSheet == nullptr) {
      throw com::Error(com::vbErr::ObjectNotSet, "",
                       "Object variable or With block variable not set (the dialog's PriceListSheet)");
    }
    clsPriceListSheet& sheet = *m_oPriceListSheet;
    const bool bSales = mode == eSOPPriceList;
    auto& combos = bSales ? TDBCSOPPriceList : TDBCPOPPriceList;
    auto& labels = bSales ? lblSOPPriceList : lblPOPPriceList;
    sheet.PriceMode(mode);
    // Boxes per row. With 6, slot 7 falls in row 7 / 6 + 1 = 2 and column 7 % 6 = 1, columns
    // counted from 0.
    const int32_t n = bSales ? 6 : 4;
    bool found = false;
    int32_t slot = 0;
    int32_t row = 1;
    for (; slot < kSlots; ++slot) {
      sheet.PriceIndex(static_cast<int16_t>(slot));
      row = slot / n + 1;
      // Slots must follow each other without a gap: the first one whose range is missing ends the
      // search, and later ones are not looked at.
      if (!sheet.IrList()->RangeExists(sheet.DetRngName("price_list"))) break;
      found = true;
      // Element 0 exists since the constructor, so only later ones are loaded. The drop-down rows
      // are read from the database once, at slot 0, and every box of the group gets the same
      // array.
      if (slot == 0) {
        LoadDropDown(mode);
      } else {
        combos.Load(slot);
        labels.Load(slot);
      }
      forms::ComboBox& combo = combos(slot);
      combo.Array(Reader(mode).XArray());
      if (!bSales) {
        combo.AddColumn(2);
        combo.AddColumn(3);
      }
      combo.Text(SheetEntry(mode));
      combo.Refresh();
      combo.Visible(true);
      // For sales slot 7 with the design sizes: left (1400 + 400) * 1 + 300 = 2100, top (315 +
      // 300) * 1 + 400 = 1015.
      combo.Left((combo.Width() + 400) * (slot % n) + 300);
      combo.Top((combo.Height() + 300) * (row - 1) + 400);
      if (bSales) {
        combo.Column(0).caption = "Price List";
        combo.Column(0).width = 500;
        combo.Column(1).caption = "Description";
      } else {
        combo.Column(0) = forms::ComboColumn{"", 0, false};
        combo.Column(1) = forms::ComboColumn{"Supplier", 800, true};
        combo.Column(2) = forms::ComboColumn{"Price List", 800, true};
        combo.Column(3) = forms::ComboColumn{"Description", 1600, true};
      }
      forms::Label& label = labels(slot);
      label.Caption(std::to_string(slot + 1) + ".");
      label.Left(combo.Left() - (label.Width() + 20));
      label.Top(combo.Top());
      label.Visible(true);
    }
    if (slot == kSlots) row = (kSlots - 1) / n + 1;
    const int32_t columns = row > 1 ? n : slot + 1;
    if (found) {
      frame.Visible(true);
      frame.Width((combos(0).Width() + 400) * columns);
      frame.Height(700 * row + 500);
    } else {
      // Height 0 as well as hidden, because Layout counts the height of this frame when it places
      // the next one.
      frame.Visible(false);
      frame.Height(0);
    }
    return found;
  } catch (...) {
    trap.Reraise(trap.Context());
  }
}

// Stops at the first code the database does not have, by an error that cmdok_Click reports. Blank
// entries are kept as blank and not looked up, and one code may stand in several slots. Slots
// without a box are cleared, so nothing stays from an earlier showing with more slots.
void frmEnterPriceList::CheckEntries() {
  for (int32_t i = 0; i < kSlots; ++i) {
    const size_t k = static_cast<size_t>(i);
    if (i < TDBCSOPPriceList.Count()) {
      const std::string code(base::Trim(TDBCSOPPriceList(i).Text(), kSpace));
      m_asSOPPriceLists[k] = code;
      m_oSOPReader->price_list(code);
      if (!common::IsBlank(code) && !m_oSOPReader->ReadHeader()) {
        throw com::Error(com::vbObjectError, "", "SOP Price List :" + code + " not found");
      }
    } else {
      m_asSOPPriceLists[k].clear();
    }
  }
  for (int32_t i = 0; i < kSlots; ++i) {
    const size_t k = static_cast<size_t>(i);
    if (i < TDBCPOPPriceList.Count()) {
      const std::string& text = TDBCPOPPriceList(i).Text();
      // Splits by position, not by the dash: characters 1 to 8 are the supplier, character 9 is
      // skipped, the code runs from 10 to the end. A typed entry must therefore fill the supplier
      // up to 8 characters.
      const std::string supplier(base::Trim(base::MidChars(text, 1, kSupplierWidth), kSpace));
      const std::string code(base::Trim(base::MidChars(text, kSupplierWidth + 2, std::string::npos), kSpace));
      m_asSuppliers[k] = supplier;
      m_asPOPPriceLists[k] = code;
      // ReadHeader takes no arguments, so code and supplier must both be set first; the supplier
      // goes in as customer_code.
      m_oPOPReader->price_list(code);
      m_oPOPReader->customer_code(supplier);
      if (!common::IsBlank(code) && !m_oPOPReader->ReadHeader()) {
        throw com::Error(com::vbObjectError, "", "POP Price List :" + code + " not found");
      }
    } else {
      m_asSuppliers[k].clear();
      m_asPOPPriceLists[k].clear();
    }
  }
}

void frmEnterPriceList::cmdok_Click() {
  ErrorTrap trap = FormTrap("cmdok_Click");
  try {
    trap.Line(1);
    CheckEntries();
    trap.Line(2);
    // Reached only when CheckEntries did not throw. After a failed check the window stays open
    // with its entries, and the person can correct them.
    m_bOKSelected = true;
    Unload();
  } catch (...) {
    trap.Report(trap.Context());
  }
}

void frmEnterPriceList::cmdCancel_Click() {
  ErrorTrap trap = FormTrap("cmdCancel_Click");
  try {
    // A failed OK may already have changed the stored lists before this Cancel, so callers must
    // ask OKSelected before they read them.
    m_bOKSelected = false;
    Unload();
  } catch (...) {
    trap.Reraise(trap.Context());
  }
}

}  // namespace OrvPriceListEx
