/*
 * Supplies three dialogs whose constructors create the controls, set their design state and
 * connect the handlers. A caller fills the public input fields and then loads or shows the form,
 * whose load handler copies them into the controls. The OK and Cancel handlers store the result in
 * public fields before calling Unload, since unloading removes run-time members and returns
 * controls to their design. The fields outlive the unload, so the result is read afterwards.
 */
#pragma once
// Small dialogs built the way the engine's dialogs are: a two-group selection with control arrays
// loaded at run time inside an elastic container, an option dialog with a preselected choice,
// and an entry dialog with combo boxes listing rows of an XArrayDB.

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Form.h"
#include "platform/xarray/XArrayDB.h"

namespace sample {

// Boxes for the codes given, six per row in the sales group and four in the purchase group; a
// group with no codes has its band collapsed and the form loses 2000 twips of height.
class frmChooseLists : public forms::Form {
 public:
  frmChooseLists()
      : Form("frmChooseLists"),
        C1Elastic1(Add<forms::Elastic>("C1Elastic1")),
        C1ElasticSales(Add<forms::Elastic>("C1ElasticSales", &C1Elastic1)),
        C1ElasticPurchase(Add<forms::Elastic>("C1ElasticPurchase", &C1Elastic1)),
        lblPrompt(Add<forms::Label>("lblPrompt")),
        fraSales(Add<forms::Frame>("fraSales", &C1ElasticSales)),
        chkSales(AddArray<forms::CheckBox>("chkSales", &fraSales)),
        lblSalesNo(AddArray<forms::Label>("lblSalesNo", &fraSales)),
        cmdSelectAll(Add<forms::CommandButton>("cmdSelectAll", &fraSales)),
        cmdUnselectAll(Add<forms::CommandButton>("cmdUnselectAll", &fraSales)),
        fraPurchase(Add<forms::Frame>("fraPurchase", &C1ElasticPurchase)),
        chkPurchase(AddArray<forms::CheckBox>("chkPurchase", &fraPurchase)),
        cmdok(Add<forms::CommandButton>("cmdok")),
        cmdCancel(Add<forms::CommandButton>("cmdCancel")) {
    Caption("Choose Lists");
    FontName("Tahoma");
    // Form_Load uses the same band numbers, 0 for sales and 1 for purchase, to choose the band to
    // collapse.
    C1Elastic1.PlaceInBand(C1ElasticSales, 0);
    C1Elastic1.PlaceInBand(C1ElasticPurchase, 1);
    C1Elastic1.Top(600);
    C1ElasticPurchase.Top(2500);
    lblPrompt.Caption("Select the lists");
    lblPrompt.Top(100);
    fraSales.Caption("Sales");
    fraPurchase.Caption("Purchase");
    // Only member 0 exists at design time. Its size is the pattern for members loaded later, and
    // it stays hidden when its group has no codes.
    for (forms::CheckBox* box : {&chkSales(0), &chkPurchase(0)}) {
      box->Caption("No lists");
      box->Width(1200);
      box->Height(255);
      box->Visible(false);
    }
    lblSalesNo(0).Width(300);
    lblSalesNo(0).Visible(false);
    cmdSelectAll.Caption("Select &All");
    cmdSelectAll.Top(1500);
    cmdUnselectAll.Caption("&Unselect All");
    cmdUnselectAll.Top(1500);
    cmdUnselectAll.Left(1500);
    cmdok.Caption("OK");
    cmdok.Default(true);
    cmdok.Top(5000);
    cmdCancel.Caption("Cancel");
    cmdCancel.Cancel(true);
    cmdCancel.Top(5000);
    cmdCancel.Left(1500);
    m_events.push_back(OnLoad.Connect([this] { Form_Load(); }));
    m_events.push_back(cmdSelectAll.OnClick.Connect([this] { SetAll(forms::vbChecked); }));
    m_events.push_back(cmdUnselectAll.OnClick.Connect([this] { SetAll(forms::vbUnchecked); }));
    m_events.push_back(cmdok.OnClick.Connect([this] { cmdok_Click(); }));
    // Cancel leaves the chosen lists as they were, so a caller has to look at okSelected before
    // reading them.
    m_events.push_back(cmdCancel.OnClick.Connect([this] {
      okSelected = false;
      Unload();
    }));
    // One handler on the array serves members loaded later as well, since the array passes on the
    // index.
    m_events.push_back(chkSales.OnClick.Connect([this](int32_t& index) { clicked.push_back(index); }));
  }

  // Inputs, to be set before Load; later changes do not reach the boxes until the next load.
  std::vector<std::string> salesCodes;
  std::vector<std::string> purchaseCodes;
  bool okSelected = false;
  // Parallel to salesCodes, one flag per code; filled by OK.
  std::vector<bool> salesChosen;
  std::vector<bool> purchaseChosen;
  std::vector<int32_t> clicked;  // indices of the sales boxes clicked, in order

  // The initializers run in this order and pass earlier controls as parents, so a container must
  // be declared before what it holds.
  forms::Elastic& C1Elastic1;
  forms::Elastic& C1ElasticSales;
  forms::Elastic& C1ElasticPurchase;
  forms::Label& lblPrompt;
  forms::Frame& fraSales;
  forms::ControlArray<forms::CheckBox>& chkSales;
  forms::ControlArray<forms::Label>& lblSalesNo;
  forms::CommandButton& cmdSelectAll;
  forms::CommandButton& cmdUnselectAll;
  forms::Frame& fraPurchase;
  forms::ControlArray<forms::CheckBox>& chkPurchase;
  forms::CommandButton& cmdok;
  forms::CommandButton& cmdCancel;

 private:
  void Form_Load() {
    okSelected = false;
    // Sets the full height first, so that a load with both groups filled does not depend on an
    // earlier reduction.
    Height(6300);
    // Both calls are made before the results are compared, so both groups get their boxes whatever
    // the other returns.
    const bool sales = Build(chkSales, &lblSalesNo, salesCodes, 6);
    const bool purchase = Build(chkPurchase, nullptr, purchaseCodes, 4);
    // True when exactly one group has codes. With sales alone, band 1 is collapsed; with purchase
    // alone, band 0. With neither, both bands stay and OK is disabled.
    if (sales != purchase) {
      C1Elastic1.Property(forms::kElasticBandSetting, 0, sales ? 1 : 0, 4);
      Height(Height() - 2000);
    }
    cmdok.Enabled(sales || purchase);
  }

  static bool Build(forms::ControlArray<forms::CheckBox>& boxes, forms::ControlArray<forms::Label>* labels,
                    const std::vector<std::string>& codes, int32_t perRow) {
    // Places boxes row by row and returns whether there were codes. With width 1200, height 255
    // and six per row, box 7 is in column 1 of row 1: left 1600 * 1 + 300 = 1900, top 555 * 1 +
    // 400 = 955.
    for (size_t n = 0; n < codes.size(); ++n) {
      const auto i = static_cast<int32_t>(n);
      // Member 0 comes from the design, and loading an index that exists is an error.
      if (i > 0) boxes.Load(i);
      forms::CheckBox& box = boxes(i);
      box.Caption(codes[n]);
      // Needed for the new members too, because they start hidden.
      box.Visible(true);
      box.Left((box.Width() + 400) * (i % perRow) + 300);
      box.Top((box.Height() + 300) * (i / perRow) + 400);
      // Setting the value is not a click: the tests expect clicked to hold presses alone.
      box.Value(forms::vbChecked);
      if (labels != nullptr) {
        if (i > 0) labels->Load(i);
        forms::Label& label = (*labels)(i);
        label.Caption(std::to_string(i + 1) + ".");
        // Ends the label 20 before its box: for box 1 at 1900 and a width of 300, the label starts
        // at 1580.
        label.Left(box.Left() - (label.Width() + 20));
        label.Top(box.Top());
        label.Visible(true);
      }
    }
    return !codes.empty();
  }

  void SetAll(int32_t value) {
    // Relies on indices without gaps, which Build provides; the purchase boxes are left alone.
    for (int32_t i = 0; i < chkSales.Count(); ++i) chkSales(i).Value(value);
  }

  void cmdok_Click() {
    salesChosen.assign(salesCodes.size(), false);
    purchaseChosen.assign(purchaseCodes.size(), false);
    // Bounded by both sizes because member 0 exists even without codes: Count is then 1 while the
    // flag list is empty, and writing flag 0 would run past its end.
    for (int32_t i = 0; i < chkSales.Count() && static_cast<size_t>(i) < salesCodes.size(); ++i) {
      salesChosen[static_cast<size_t>(i)] = chkSales(i).Value() == forms::vbChecked;
    }
    for (int32_t i = 0; i < chkPurchase.Count() && static_cast<size_t>(i) < purchaseCodes.size(); ++i) {
      purchaseChosen[static_cast<size_t>(i)] = chkPurchase(i).Value() == forms::vbChecked;
    }
    okSelected = true;
    // Comes last, since the boxes read above are gone or reset after it.
    Unload();
  }

  // Keeps the handlers connected. They capture this, and as the last member the list is destroyed
  // before the fields they use.
  std::vector<com::EventConnection> m_events;
};

// Three options in a frame, the one standing for `method` (1 to 3) preselected; OK returns the
// chosen one, Cancel 4.
class frmHowToSave : public forms::Form {
 public:
  frmHowToSave()
      : Form("frmHowToSave"),
        lblPrompt(Add<forms::Label>("lblPrompt")),
        Frame1(Add<forms::Frame>("Frame1")),
        optMethod(AddArray<forms::OptionButton>("optMethod", &Frame1)),
        cmdok(Add<forms::CommandButton>("cmdok")),
        cmdCancel(Add<forms::CommandButton>("cmdCancel")) {
    Caption(" List Exists");
    Frame1.Top(500);
    optMethod(0).Caption("Replace the whole list");
    // Loading in the constructor makes options 1 and 2 part of the design, so they survive an
    // unload, unlike the boxes of frmChooseLists.
    for (int32_t i = 1; i < 3; ++i) optMethod.Load(i);
    optMethod(1).Caption("Replace the rows on the sheet");
    optMethod(2).Caption("Update only");
    for (int32_t i = 0; i < 3; ++i) {
      optMethod(i).Top(300 * i);
      optMethod(i).Visible(true);
    }
    cmdok.Caption("OK");
    cmdok.Top(2000);
    cmdCancel.Caption("Cancel");
    cmdCancel.Cancel(true);
    cmdCancel.Top(2000);
    cmdCancel.Left(1500);
    m_events.push_back(OnLoad.Connect([this] {
      lblPrompt.Caption(prompt);
      // A value outside 1 to 3, such as the 4 left by an earlier Cancel, preselects nothing.
      if (method >= 1 && method <= 3) optMethod(method - 1).Value(true);
    }));
    m_events.push_back(cmdok.OnClick.Connect([this] {
      // Takes the first option that is set; if none is, method keeps its value.
      for (int32_t i = 0; i < 3; ++i) {
        if (optMethod(i).Value()) {
          method = i + 1;
          break;
        }
      }
      Unload();
    }));
    m_events.push_back(cmdCancel.OnClick.Connect([this] {
      method = 4;
      Unload();
    }));
  }

  std::string prompt;
  // Input and result at once: read on load, overwritten by OK or Cancel. Set it again before
  // reusing the dialog.
  int32_t method = 1;

  forms::Label& lblPrompt;
  forms::Frame& Frame1;
  forms::ControlArray<forms::OptionButton>& optMethod;
  forms::CommandButton& cmdok;
  forms::CommandButton& cmdCancel;

 private:
  std::vector<com::EventConnection> m_events;
};

// One combo per code given, all listing the same rows (code, description); OK keeps the texts.
class frmEnterCodes : public forms::Form {
 public:
  frmEnterCodes()
      : Form("frmEnterCodes"),
        fraCodes(Add<forms::Frame>("fraCodes")),
        cmbCode(AddArray<forms::ComboBox>("cmbCode", &fraCodes)),
        cmdok(Add<forms::CommandButton>("cmdok")),
        cmdCancel(Add<forms::CommandButton>("cmdCancel")) {
    Caption("Enter Codes");
    fraCodes.Caption("Codes");
    cmbCode(0).Width(1500);
    cmbCode(0).Height(300);
    cmdok.Caption("OK");
    cmdok.Top(3000);
    cmdCancel.Caption("Cancel");
    cmdCancel.Cancel(true);
    cmdCancel.Top(3000);
    cmdCancel.Left(2000);
    m_events.push_back(OnLoad.Connect([this] {
      // The array must be attached before Refresh, which takes the rows from it. The combos stand
      // side by side: with a width of 1500, combo 1 starts at 1900 * 1 + 300 = 2200.
      for (size_t n = 0; n < codes.size(); ++n) {
        const auto i = static_cast<int32_t>(n);
        if (i > 0) cmbCode.Load(i);
        forms::ComboBox& combo = cmbCode(i);
        // The combos share one array object; a change to its rows shows in a combo after that
        // combo's own Refresh.
        combo.Array(list);
        combo.Column(0).caption = "Code";
        combo.Column(1).caption = "Description";
        combo.Refresh();
        combo.Text(codes[n]);
        combo.Left((combo.Width() + 400) * i + 300);
        combo.Visible(true);
      }
    }));
    m_events.push_back(cmdok.OnClick.Connect([this] {
      // Overwrites the input codes in place, so the list keeps its length and order. Cancel does
      // not touch them.
      for (size_t n = 0; n < codes.size(); ++n) codes[n] = cmbCode(static_cast<int32_t>(n)).Text();
      okSelected = true;
      Unload();
    }));
    m_events.push_back(cmdCancel.OnClick.Connect([this] {
      okSelected = false;
      Unload();
    }));
  }

  std::vector<std::string> codes;
  // Shared with the caller, who can go on adding rows while the form is loaded.
  std::shared_ptr<xarray::XArrayDB> list;
  bool okSelected = false;

  forms::Frame& fraCodes;
  forms::ControlArray<forms::ComboBox>& cmbCode;
  forms::CommandButton& cmdok;
  forms::CommandButton& cmdCancel;

 private:
  std::vector<com::EventConnection> m_events;
};

// Rows of code and description, as a reader hands them to a combo.
inline std::shared_ptr<xarray::XArrayDB> CodeList(const std::vector<std::pair<std::string, std::string>>& rows) {
  auto list = std::make_shared<xarray::XArrayDB>();
  // Bounds are inclusive: two rows give rows 0 to 1, with column 0 for the code and column 1 for
  // the description.
  list->ReDim(0, static_cast<int32_t>(rows.size()) - 1, 0, 1);
  for (size_t r = 0; r < rows.size(); ++r) {
    list->Value(static_cast<int32_t>(r), 0, com::Variant(rows[r].first));
    list->Value(static_cast<int32_t>(r), 1, com::Variant(rows[r].second));
  }
  return list;
}

}  // namespace sample
