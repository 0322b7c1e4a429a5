#pragma once
// The Download command: asks which lists to download (frmEnterPriceList), clears the sheet's
// data, loads the chosen lists and collates them into one table of rows (clsPriceListArray),
// then writes the header cells of every list and, row by row, the common columns and each
// list's prices through the sheet layout. Warns once in its life when the data carry
// customer-specific prices or promotion dates that the sheet has no ranges for.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/eOrvPriceMode.h"

namespace contracts {
class ErpConnection;
class IrList;
}  // namespace contracts

namespace OrvPriceListEx {

class clsOrvPriceList;
class clsPriceListArray;
class clsPriceListSheet;
class frmEnterPriceList;

class clsOrvPriceDown {
 public:
  clsOrvPriceDown();
  ~clsOrvPriceDown();
  clsOrvPriceDown(const clsOrvPriceDown&) = delete;
  clsOrvPriceDown& operator=(const clsOrvPriceDown&) = delete;

  clsPriceListSheet* PriceListSheet() const { return m_oPriceListSheet; }
  void PriceListSheet(clsPriceListSheet* sheet) { m_oPriceListSheet = sheet; }

  // Passes the connection on to the header object, the collation and the sheet.
  void SageConnection(std::shared_ptr<contracts::ErpConnection> connection);
  // The connection given last; a new, unopened one when none was given.
  std::shared_ptr<contracts::ErpConnection> SageConnection();

  // The message component's progress switch.
  bool ShowProgressMessage() const;
  void ShowProgressMessage(bool value);

  // The whole command; reports its own failures and returns normally.
  void DownloadPriceLists();

  // The selection dialog, one for the life of the download.
  frmEnterPriceList& EnterPriceList();
  clsPriceListArray& PriceListArray();

 private:
  void Mode(eOrvPriceMode mode);
  void DownloadAllPriceListRecords();
  void DownloadXArray();
  void WriteHeaders();
  void WriteRow(int32_t lRow);
  void CheckCustomerRangeExist();
  void CheckDateRangeExist();
  std::string PriceListLabel() const;
  bool IsProductInfoRanges();
  contracts::IrList& RangeList() const;
  clsPriceListSheet& Sheet() const;

  clsPriceListSheet* m_oPriceListSheet = nullptr;
  std::shared_ptr<contracts::ErpConnection> m_oSageConnection;
  std::shared_ptr<clsOrvPriceList> m_oOrvPriceList;
  std::unique_ptr<clsPriceListArray> m_oPriceListArray;
  std::unique_ptr<frmEnterPriceList> m_frmEnterPriceList;
  eOrvPriceMode m_eMode = eSOPPriceList;
  int32_t m_lCurrentRow = 0;
  int16_t m_iCurrentSlot = 0;  // the collation slot being written
  bool m_bCustomerWarningShown = false;
  bool m_bDateWarningShown = false;
};

}  // namespace OrvPriceListEx
