#include "engine/upload/frmPriceListExist.h"

namespace OrvPriceListEx {
namespace {

constexpr int32_t kOptions = 3;
constexpr int32_t kCancelMethod = 4;  // eCancelUpdate

void Place(forms::Control& control, int32_t left, int32_t top, int32_t width, int32_t height) {
  control.Left(left);
  control.Top(top);
  control.Width(width);
  control.Height(height);
}

}  // namespace

frmPriceListExist::frmPriceListExist()
    : Form("frmPriceListExist"),
      lblPricePrompt(Add<forms::Label>("lblPricePrompt")),
      Frame1(Add<forms::Frame>("Frame1")),
      optHandleExisting(AddArray<forms::OptionButton>("optHandleExisting", &Frame1)),
      lblCancelPrompt(Add<forms::Label>("lblCancelPrompt")),
      cmdok(Add<forms::CommandButton>("cmdok")),
      cmdCancel(Add<forms::CommandButton>("cmdCancel")) {
  Caption(" Price List Exist");
  Width(6500);
  Height(3400);
  Place(lblPricePrompt, 120, 120, 6100, 255);
  Place(Frame1, 120, 480, 6100, 1400);
  for (int32_t i = 1; i < kOptions; ++i) optHandleExisting.Load(i);
  optHandleExisting(0).Caption("Replace the Entire List.  Only prices held on the sheet will remain");
  optHandleExisting(1).Caption("Replace all records for products/customers entered on the sheet");
  optHandleExisting(2).Caption("Update only those entered on the sheet. ");
  for (int32_t i = 0; i < kOptions; ++i) {
    Place(optHandleExisting(i), 120, 200 + 400 * i, 5800, 315);
    optHandleExisting(i).Visible(true);
  }
  lblCancelPrompt.Caption("Or Cancel to cancel the update");
  Place(lblCancelPrompt, 120, 2000, 4000, 255);
  cmdok.Caption("OK");
  cmdok.Default(true);
  Place(cmdok, 3600, 2400, 1215, 375);
  cmdCancel.Caption("Cancel");
  cmdCancel.Cancel(true);
  Place(cmdCancel, 4950, 2400, 1215, 375);
  FontName("Tahoma");
  m_aEvents.push_back(OnLoad.Connect([this] { Form_Load(); }));
  m_aEvents.push_back(cmdok.OnClick.Connect([this] { cmdok_Click(); }));
  m_aEvents.push_back(cmdCancel.OnClick.Connect([this] { cmdCancel_Click(); }));
}

frmPriceListExist::~frmPriceListExist() = default;

void frmPriceListExist::Form_Load() {
  if (m_lHandleExistingMethod >= 1 && m_lHandleExistingMethod <= kOptions) {
    optHandleExisting(m_lHandleExistingMethod - 1).Value(true);
  }
  lblPricePrompt.Caption(m_sPricePrompt);
}

void frmPriceListExist::cmdok_Click() {
  for (int32_t i = 0; i < kOptions; ++i) {
    if (optHandleExisting(i).Value()) {
      m_lHandleExistingMethod = i + 1;
      break;
    }
  }
  Unload();
}

void frmPriceListExist::cmdCancel_Click() {
  m_lHandleExistingMethod = kCancelMethod;
  Unload();
}

}  // namespace OrvPriceListEx
