#pragma once
// The modal dialog that asks which of the sheet's price lists to upload: one ticked box per
// sales and purchase list that has a code, "Select All" / "Unselect All" per group, and on OK
// the choice as two arrays of 30 Booleans. The choice and OKSelected stay readable after the
// dialog has unloaded, which is when the upload reads them.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/eOrvPriceMode.h"
#include "platform/com/Event.h"
#include "platform/forms/Form.h"

namespace contracts {
class ErpConnection;
}

namespace OrvPriceListEx {

class clsPriceListSheet;

class frmUploadConfirmation : public forms::Form {
 public:
  static constexpr int32_t kListsPerMode = 30;
  // Boxes per row of each group.
  static constexpr int32_t kSOPBoxesPerRow = 6;
  static constexpr int32_t kPOPBoxesPerRow = 4;

  frmUploadConfirmation();
  ~frmUploadConfirmation() override;

  // Stored only.
  const std::shared_ptr<contracts::ErpConnection>& SageConnection() const { return m_oSageConnection; }
  void SageConnection(std::shared_ptr<contracts::ErpConnection> connection) {
    m_oSageConnection = std::move(connection);
  }
  // The sheet whose lists are offered; set it before the dialog loads. Unloading releases it.
  const std::shared_ptr<clsPriceListSheet>& PriceListSheet() const { return m_oPriceListSheet; }
  void PriceListSheet(std::shared_ptr<clsPriceListSheet> sheet) { m_oPriceListSheet = std::move(sheet); }
  bool OKSelected() const { return m_bOKSelected; }
  void OKSelected(bool value) { m_bOKSelected = value; }

  // The choice at a list position 0 to 29; another index fails with "Subscript out of range"
  // (9) and the member's context.
  std::string SelectedSuppliers(int32_t index) const;
  bool SOPSelectedPriceLists(int32_t index) const;
  bool POPSelectedPriceLists(int32_t index) const;

  // Builds one group of boxes from the sheet; true when it shows at least one list. Failures
  // pass on with the member's context.
  bool CreatePriceListSelection(eOrvPriceMode mode);

  forms::Label& lblPrompt;
  forms::Elastic& C1Elastic1;
  forms::Elastic& C1ElasticSOP;
  forms::Elastic& C1ElasticPOP;
  forms::Elastic& C1ElasticButtons;
  forms::Frame& fraSOPPriceLists;
  forms::ControlArray<forms::CheckBox>& chkSOPPriceList;
  forms::ControlArray<forms::Label>& lblSOPPriceListNo;
  forms::CommandButton& cmbSOPSelectAll;
  forms::CommandButton& cmbSOPUnselectAll;
  forms::Frame& fraPOPPriceLists;
  forms::ControlArray<forms::CheckBox>& chkPOPPriceList;
  forms::ControlArray<forms::Label>& lblPOPPriceListNo;
  forms::CommandButton& cmbPOPSelectAll;
  forms::CommandButton& cmbPOPUnselectAll;
  forms::CommandButton& cmdok;
  forms::CommandButton& cmdCancel;

 private:
  void Design();
  void Form_Load();
  void Form_Unload(int32_t& Cancel);
  void cmdok_Click();
  void cmdCancel_Click();
  void SetAllSelections(eOrvPriceMode mode, int32_t value);
  forms::ControlArray<forms::CheckBox>& Boxes(eOrvPriceMode mode) const;

  std::shared_ptr<contracts::ErpConnection> m_oSageConnection;
  std::shared_ptr<clsPriceListSheet> m_oPriceListSheet;
  bool m_bOKSelected = false;
  std::array<bool, kListsPerMode> m_aSOPSelected{};
  std::array<bool, kListsPerMode> m_aPOPSelected{};
  std::array<std::string, kListsPerMode> m_aSelectedSuppliers{};
  std::vector<com::EventConnection> m_aEvents;
};

}  // namespace OrvPriceListEx
