#include "engine/upload/frmUploadConfirmation.h"

#include <algorithm>

#include "components/common/IsBlank.h"
#include "engine/core/ErrorTrap.h"
#include "engine/pricelist/clsOrvPriceList.h"
#include "engine/sheet/clsPriceListSheet.h"
#include "platform/base/Text.h"
#include "platform/com/Error.h"

namespace OrvPriceListEx {
namespace {

constexpr const char* kForm = "frmUploadConfirmation";
constexpr int32_t kFormHeight = 6300;
// What the form loses in height when one group's band is collapsed.
constexpr int32_t kCollapsedBandHeight = 2000;
constexpr int32_t kFormWidthBeyondFrames = 4000;
constexpr int32_t kMinFrameHeight = 1965;
// A purchase box shows the supplier in this many characters before the code.
constexpr size_t kSupplierCaptionWidth = 8;

// The selection at a position, or error 9 with the member's context.
bool At(const std::array<bool, frmUploadConfirmation::kListsPerMode>& selections, int32_t index, const char* member) {
  ErrorTrap trap(member, kForm, ErrorTrap::Module::Form);
  try {
    if (index < 0 || index >= frmUploadConfirmation::kListsPerMode) {
      throw com::Error(com::vbErr::SubscriptOutOfRange, "", "Subscript out of range");
    }
    return selections[static_cast<size_t>(index)];
  } catch (...) {
    trap.Reraise(trap.Context());
  }
}

void Place(forms::Control& control, int32_t left, int32_t top, int32_t width, int32_t height) {
  control.Left(left);
  control.Top(top);
  control.Width(width);
  control.Height(height);
}

}  // namespace

frmUploadConfirmation::frmUploadConfirmation()
    : Form(kForm),
      lblPrompt(Add<forms::Label>("lblPrompt")),
      C1Elastic1(Add<forms::Elastic>("C1Elastic1")),
      C1ElasticSOP(Add<forms::Elastic>("C1ElasticSOP", &C1Elastic1)),
      C1ElasticPOP(Add<forms::Elastic>("C1ElasticPOP", &C1Elastic1)),
      C1ElasticButtons(Add<forms::Elastic>("C1ElasticButtons")),
      fraSOPPriceLists(Add<forms::Frame>("fraSOPPriceLists", &C1ElasticSOP)),
      chkSOPPriceList(AddArray<forms::CheckBox>("chkSOPPriceList", &fraSOPPriceLists)),
      lblSOPPriceListNo(AddArray<forms::Label>("lblSOPPriceListNo", &fraSOPPriceLists)),
      cmbSOPSelectAll(Add<forms::CommandButton>("cmbSOPSelectAll", &C1ElasticSOP)),
      cmbSOPUnselectAll(Add<forms::CommandButton>("cmbSOPUnselectAll", &C1ElasticSOP)),
      fraPOPPriceLists(Add<forms::Frame>("fraPOPPriceLists", &C1ElasticPOP)),
      chkPOPPriceList(AddArray<forms::CheckBox>("chkPOPPriceList", &fraPOPPriceLists)),
      lblPOPPriceListNo(AddArray<forms::Label>("lblPOPPriceListNo", &fraPOPPriceLists)),
      cmbPOPSelectAll(Add<forms::CommandButton>("cmbPOPSelectAll", &C1ElasticPOP)),
      cmbPOPUnselectAll(Add<forms::CommandButton>("cmbPOPUnselectAll", &C1ElasticPOP)),
      cmdok(Add<forms::CommandButton>("cmdok", &C1ElasticButtons)),
      cmdCancel(Add<forms::CommandButton>("cmdCancel", &C1ElasticButtons)) {
  Design();
  m_aEvents.push_back(OnLoad.Connect([this] { Form_Load(); }));
  m_aEvents.push_back(OnUnload.Connect([this](int32_t& Cancel) { Form_Unload(Cancel); }));
  m_aEvents.push_back(cmdok.OnClick.Connect([this] { cmdok_Click(); }));
  m_aEvents.push_back(cmdCancel.OnClick.Connect([this] { cmdCancel_Click(); }));
  m_aEvents.push_back(cmbSOPSelectAll.OnClick.Connect([this] { SetAllSelections(eSOPPriceList, forms::vbChecked); }));
  m_aEvents.push_back(
      cmbSOPUnselectAll.OnClick.Connect([this] { SetAllSelections(eSOPPriceList, forms::vbUnchecked); }));
  m_aEvents.push_back(cmbPOPSelectAll.OnClick.Connect([this] { SetAllSelections(ePOPPriceList, forms::vbChecked); }));
  m_aEvents.push_back(
      cmbPOPUnselectAll.OnClick.Connect([this] { SetAllSelections(ePOPPriceList, forms::vbUnchecked); }));
}

frmUploadConfirmation::~frmUploadConfirmation() = default;

void frmUploadConfirmation::Design() {
  Caption("Upload Price Lists");
  Width(10000);
  Height(kFormHeight);
  lblPrompt.Caption("Select the price lists you wish to upload");
  Place(lblPrompt, 120, 120, 6000, 255);
  Place(C1Elastic1, 0, 480, 9800, 4200);
  C1Elastic1.PlaceInBand(C1ElasticSOP, 0);
  C1Elastic1.PlaceInBand(C1ElasticPOP, 1);
  Place(C1ElasticSOP, 0, 0, 9800, 2100);
  Place(C1ElasticPOP, 0, 2100, 9800, 2100);
  Place(C1ElasticButtons, 0, 4800, 9800, 600);

  fraSOPPriceLists.Caption("SOP Price Lists");
  Place(fraSOPPriceLists, 120, 0, 7000, kMinFrameHeight);
  chkSOPPriceList(0).Caption("No PLs");
  Place(chkSOPPriceList(0), 300, 400, 1215, 255);
  Place(lblSOPPriceListNo(0), 25, 400, 255, 255);
  cmbSOPSelectAll.Caption("Select All");
  Place(cmbSOPSelectAll, 7300, 200, 1335, 375);
  cmbSOPUnselectAll.Caption("Unselect All");
  Place(cmbSOPUnselectAll, 7300, 700, 1335, 375);

  fraPOPPriceLists.Caption("POP Price Lists");
  Place(fraPOPPriceLists, 120, 0, 7000, kMinFrameHeight);
  chkPOPPriceList(0).Caption("No Price Lists");
  Place(chkPOPPriceList(0), 300, 400, 1815, 255);
  Place(lblPOPPriceListNo(0), 25, 400, 255, 255);
  cmbPOPSelectAll.Caption("Select All");
  Place(cmbPOPSelectAll, 7300, 200, 1335, 375);
  cmbPOPUnselectAll.Caption("Unselect All");
  Place(cmbPOPUnselectAll, 7300, 700, 1335, 375);

  // member 0 of each array stands for no list until the sheet shows one at position 0
  for (forms::Control* member :
       {static_cast<forms::Control*>(&chkSOPPriceList(0)), static_cast<forms::Control*>(&lblSOPPriceListNo(0)),
        static_cast<forms::Control*>(&chkPOPPriceList(0)), static_cast<forms::Control*>(&lblPOPPriceListNo(0))}) {
    member->Visible(false);
  }

  cmdok.Caption("OK");
  cmdok.Default(true);
  Place(cmdok, 3000, 100, 1215, 375);
  cmdCancel.Caption("Cancel");
  cmdCancel.Cancel(true);
  Place(cmdCancel, 4400, 100, 1215, 375);
  FontName("Tahoma");
}

std::string frmUploadConfirmation::SelectedSuppliers(int32_t index) const {
  ErrorTrap trap("SelectedSuppliers", kForm, ErrorTrap::Module::Form);
  try {
    if (index < 0 || index >= kListsPerMode) {
      throw com::Error(com::vbErr::SubscriptOutOfRange, "", "Subscript out of range");
    }
    return m_aSelectedSuppliers[static_cast<size_t>(index)];
  } catch (...) {
    trap.Reraise(trap.Context());
  }
}

bool frmUploadConfirmation::SOPSelectedPriceLists(int32_t index) const {
  return At(m_aSOPSelected, index, "SOPSelectedPriceLists");
}

bool frmUploadConfirmation::POPSelectedPriceLists(int32_t index) const {
  return At(m_aPOPSelected, index, "POPSelectedPriceLists");
}

forms::ControlArray<forms::CheckBox>& frmUploadConfirmation::Boxes(eOrvPriceMode mode) const {
  return mode == eSOPPriceList ? chkSOPPriceList : chkPOPPriceList;
}

void frmUploadConfirmation::Form_Load() {
  ErrorTrap trap("Form_Load", kForm, ErrorTrap::Module::Form);
  try {
    trap.Line(1);
    m_bOKSelected = false;
    fraSOPPriceLists.Visible(true);
    Height(kFormHeight);
    trap.Line(2);
    const bool bSOP = CreatePriceListSelection(eSOPPriceList);
    const bool bPOP = CreatePriceListSelection(ePOPPriceList);
    trap.Line(3);
    if (!bSOP && !bPOP) {
      cmdok.Enabled(false);
      throw com::Error(com::vbObjectError, "", "No price list on the sheet");
    }
    trap.Line(4);
    if (bSOP != bPOP) {
      C1Elastic1.Property(forms::kElasticBandSetting, 0, bSOP ? 1 : 0, forms::kBandCollapsed);
      Height(Height() - kCollapsedBandHeight);
    }
    trap.Line(5);
    int32_t lWidest = 0;
    if (bSOP) lWidest = fraSOPPriceLists.Width();
    if (bPOP) lWidest = std::max(lWidest, fraPOPPriceLists.Width());
    Width(lWidest + kFormWidthBeyondFrames);
  } catch (...) {
    // the dialog opens with what was built so far; only Cancel may be left to close it
    trap.Report(trap.Context());
  }
}

bool frmUploadConfirmation::CreatePriceListSelection(eOrvPriceMode mode) {
  ErrorTrap trap("CreatePriceListSelection", kForm, ErrorTrap::Module::Form);
  try {
    clsPriceListSheet& sheet = *m_oPriceListSheet;
    sheet.PriceMode(mode);
    const bool bSOP = mode == eSOPPriceList;
    const int32_t lPerRow = bSOP ? kSOPBoxesPerRow : kPOPBoxesPerRow;
    forms::ControlArray<forms::CheckBox>& boxes = Boxes(mode);
    forms::ControlArray<forms::Label>& labels = bSOP ? lblSOPPriceListNo : lblPOPPriceListNo;
    forms::Frame& frame = bSOP ? fraSOPPriceLists : fraPOPPriceLists;
    bool bShown = false;
    int32_t lBoxRow = 0;
    int32_t i = 0;
    for (; i < kListsPerMode; ++i) {
      sheet.PriceIndex(static_cast<int16_t>(i));
      lBoxRow = i / lPerRow + 1;
      if (!sheet.PriceListCodeRangeExists()) break;
      sheet.GetHeaderRanges();
      const clsOrvPriceList& list = *sheet.OrvPriceList();
      if (common::IsBlank(list.PriceList())) continue;
      bShown = true;
      if (i != 0) {
        boxes.Load(i);
        labels.Load(i);
      }
      forms::CheckBox& box = boxes(i);
      box.Caption(bSOP
                      ? list.PriceList()
                      : base::PadCut(sheet.OrvPriceList()->Supplier(), kSupplierCaptionWidth) + "-" + list.PriceList());
      box.Visible(true);
      box.Left((box.Width() + 400) * (i % lPerRow) + 300);
      box.Top((box.Height() + 300) * (lBoxRow - 1) + 400);
      box.Value(forms::vbChecked);
      forms::Label& label = labels(i);
      label.Caption(std::to_string(i + 1) + ".");
      label.Left(box.Left() - (label.Width() + 20));
      label.Top(box.Top());
      label.Visible(true);
    }
    const int32_t lColumns = lBoxRow > 1 ? lPerRow : i + 1;
    if (bShown) {
      frame.Visible(true);
      frame.Width((boxes(0).Width() + 350) * lColumns);
      frame.Height(std::max(700 * lBoxRow + 500, kMinFrameHeight));
    } else {
      frame.Visible(false);
      frame.Height(0);
    }
    return bShown;
  } catch (...) {
    trap.Reraise(trap.Context());
  }
}

void frmUploadConfirmation::SetAllSelections(eOrvPriceMode mode, int32_t value) {
  forms::ControlArray<forms::CheckBox>& boxes = Boxes(mode);
  for (int32_t i = 0; i < kListsPerMode; ++i) {
    // a blank code between filled ones leaves a gap: there is no box there to set
    if (boxes.Exists(i) && boxes(i).Visible()) boxes(i).Value(value);
  }
}

void frmUploadConfirmation::cmdok_Click() {
  ErrorTrap trap("cmdOk_Click", kForm, ErrorTrap::Module::Form);
  try {
    for (int32_t i = 0; i < kListsPerMode; ++i) {
      const auto n = static_cast<size_t>(i);
      // only a box that was shown for a list counts: the design's member 0 may stand for none
      m_aSOPSelected[n] =
          chkSOPPriceList.Exists(i) && chkSOPPriceList(i).Visible() && chkSOPPriceList(i).Value() == forms::vbChecked;
      m_aPOPSelected[n] =
          chkPOPPriceList.Exists(i) && chkPOPPriceList(i).Visible() && chkPOPPriceList(i).Value() == forms::vbChecked;
    }
    m_bOKSelected = true;
    Unload();
  } catch (...) {
    trap.Reraise(trap.Context());
  }
}

void frmUploadConfirmation::cmdCancel_Click() {
  ErrorTrap trap("cmdCancel_Click", kForm, ErrorTrap::Module::Form);
  try {
    m_bOKSelected = false;
    Unload();
  } catch (...) {
    trap.Reraise(trap.Context());
  }
}

void frmUploadConfirmation::Form_Unload(int32_t& /*Cancel*/) { m_oPriceListSheet.reset(); }

}  // namespace OrvPriceListEx
