#pragma once
// The base of the pick-list browsers (stock items, services, customers, purchase price lists):
// the connection, Boolean options, ShowPickList starting from a text, and what was picked as an
// XArrayDB of whole rows. A concrete browser supplies the list itself (LoadPickList).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/Variant.h"

namespace xarray {
class XArrayDB;
}

namespace common {

class PickListBrowser {
 public:
  PickListBrowser();
  virtual ~PickListBrowser();

  const com::ObjectRef& SageConnection() const { return m_oSageConnection; }
  void SageConnection(com::ObjectRef connection) { m_oSageConnection = std::move(connection); }

  // Option `index` (from 1); options never set are False. What an option means is the concrete
  // browser's (include inactive items, say).
  bool BrowseOption(int32_t index) const;
  void BrowseOption(int32_t index, bool value);

  // Shows the list, starting at the row nearest `text` (its text form), and lets the person
  // pick. When something is picked, PickMade is True, PickedRows holds the picked rows (row k
  // from 0, every column of the list from 0) and `result` becomes column 0 of the first picked
  // row; otherwise PickMade is False, PickedRows is empty and `result` is left as it was.
  // Errors of the list or of the ui reach the caller.
  void ShowPickList(const com::Variant& text, com::Variant& result);
  bool PickMade() const { return m_bPickMade; }
  const std::shared_ptr<xarray::XArrayDB>& PickedRows() const { return m_pPickedRows; }

 protected:
  struct Source {
    std::string title;  // "Stock Items"
    // Captions. An empty caption keeps a place of the picked-row layout that the list does
    // not show: the picked rows carry every column, the person sees the captioned ones.
    std::vector<std::string> columns;
    std::vector<std::vector<com::Variant>> rows;  // values, one per column
    bool multiple = false;                        // several rows may be picked
  };
  // The list to show, for a browse that starts from `startText`.
  virtual Source LoadPickList(std::string_view startText) = 0;
  // The row to start at: by default the first whose column 0 begins with the text (ignoring
  // case), else 0.
  virtual size_t StartRow(const Source& source, std::string_view startText) const;

 private:
  com::ObjectRef m_oSageConnection;
  std::map<int32_t, bool> m_options;
  bool m_bPickMade = false;
  std::shared_ptr<xarray::XArrayDB> m_pPickedRows;
};

}  // namespace common
