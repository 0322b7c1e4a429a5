#pragma once
// The download's selection dialog, "Download data for Price List code entered": one entry box
// per price-list slot the sheet carries, sales lists in one group and purchase lists in another,
// each filled with the list the sheet names now. A person keeps, types or picks (from the
// lists held in the database) the list for each slot; OK checks every entry against the
// database and closes only when all exist. A purchase entry reads "supplier in 8 characters,
// '-', code", as the dialog writes it.
//
// Use: set SageConnection and PriceListSheet, Show(vbModal), then read OKSelected and the
// three result readers, which stay readable after the window has closed.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/eOrvPriceMode.h"
#include "platform/com/Event.h"
#include "platform/forms/Form.h"

namespace contracts {
class ErpConnection;
}

namespace OrvPriceListEx {

class clsPriceListD;
class clsPriceListSheet;

class frmEnterPriceList : public forms::Form {
 public:
  static constexpr int32_t kSlots = 30;

  frmEnterPriceList();
  ~frmEnterPriceList() override;

  // Stores the connection and hands it to both readers.
  void SageConnection(std::shared_ptr<contracts::ErpConnection> connection);
  // The connection given last; a new, unopened one when none was given.
  std::shared_ptr<contracts::ErpConnection> SageConnection();

  // Results of the last successful OK, per slot 0 to 29; another index fails (error 9).
  std::string SelectedSuppliers(int16_t index) const;
  std::string SOPSelectedPriceLists(int16_t index) const;
  std::string POPSelectedPriceLists(int16_t index) const;

  // The sheet whose slots the dialog shows; released when the dialog closes.
  clsPriceListSheet* PriceListSheet() const { return m_oPriceListSheet; }
  void PriceListSheet(clsPriceListSheet* sheet) { m_oPriceListSheet = sheet; }

  bool OKSelected() const { return m_bOKSelected; }
  void OKSelected(bool value) { m_bOKSelected = value; }

  // Builds the group of one mode from the sheet; true when the sheet has a slot of that mode.
  bool CreateTDBCPriceListEntry(eOrvPriceMode mode, forms::Frame& frame);

  forms::Frame& fraSOPPriceLists;
  forms::ControlArray<forms::ComboBox>& TDBCSOPPriceList;
  forms::ControlArray<forms::Label>& lblSOPPriceList;
  forms::Frame& fraPOPPriceLists;
  forms::ControlArray<forms::ComboBox>& TDBCPOPPriceList;
  forms::ControlArray<forms::Label>& lblPOPPriceList;
  forms::Frame& fraButtons;
  forms::CommandButton& cmdok;
  forms::CommandButton& cmdCancel;

 private:
  void Form_Load();
  void Layout();
  void cmdok_Click();
  void CheckEntries();
  void cmdCancel_Click();
  // The text a slot's box starts with: the sheet's code, or for a purchase list the sheet's
  // supplier and code.
  std::string SheetEntry(eOrvPriceMode mode);
  clsPriceListD& Reader(eOrvPriceMode mode);
  void LoadDropDown(eOrvPriceMode mode);
  static void CheckIndex(int16_t index, const char* procedure);

  std::shared_ptr<contracts::ErpConnection> m_oSageConnection;
  std::unique_ptr<clsPriceListD> m_oSOPReader;
  std::unique_ptr<clsPriceListD> m_oPOPReader;
  std::array<std::string, kSlots> m_asSOPPriceLists;
  std::array<std::string, kSlots> m_asPOPPriceLists;
  std::array<std::string, kSlots> m_asSuppliers;
  clsPriceListSheet* m_oPriceListSheet = nullptr;
  bool m_bOKSelected = false;
  std::vector<com::EventConnection> m_events;
};

}  // namespace OrvPriceListEx
