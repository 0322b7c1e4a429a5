#pragma once
// The modal dialog that asks how to treat a price list that already exists: replace the whole
// list, replace the rows of the products and customers on the sheet, or update only the rows on
// the sheet (Cancel stops the upload). It preselects the method it is given and returns the
// answer in HandleExistingMethod, readable after it has unloaded.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/Event.h"
#include "platform/forms/Form.h"

namespace OrvPriceListEx {

class frmPriceListExist : public forms::Form {
 public:
  frmPriceListExist();
  ~frmPriceListExist() override;

  // The text shown above the options.
  const std::string& PricePrompt() const { return m_sPricePrompt; }
  void PricePrompt(std::string value) { m_sPricePrompt = std::move(value); }
  // Before showing: the method to preselect (1 to 3; another value selects none). After: the
  // answer, 4 (eCancelUpdate) for Cancel.
  int32_t HandleExistingMethod() const { return m_lHandleExistingMethod; }
  void HandleExistingMethod(int32_t value) { m_lHandleExistingMethod = value; }

  forms::Label& lblPricePrompt;
  forms::Frame& Frame1;
  forms::ControlArray<forms::OptionButton>& optHandleExisting;
  forms::Label& lblCancelPrompt;
  forms::CommandButton& cmdok;
  forms::CommandButton& cmdCancel;

 private:
  void Form_Load();
  void cmdok_Click();
  void cmdCancel_Click();

  std::string m_sPricePrompt;
  int32_t m_lHandleExistingMethod = 0;
  std::vector<com::EventConnection> m_aEvents;
};

}  // namespace OrvPriceListEx
