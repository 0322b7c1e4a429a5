#pragma once
// The range administration of one range list, as the ui service presents it: the catalogue by
// group with where each range is placed, and the person's acts carried out on the list. A
// cancelled or failed administration puts the workbook's names back exactly as they were when it
// opened (reference and scope), and the workbook is as saved as it was when nothing else changed.

#include <optional>
#include <string>
#include <vector>

#include "platform/com/Error.h"
#include "platform/ui/RangeAdministration.h"
#include "platform/xlsx/Area.h"

namespace rangekit {

class RangeList;

class RangeAdministrator : public ui::RangeAdministration {
 public:
  RangeAdministrator(RangeList& list, std::string ownerName, bool bValidate);

  std::string Title() const override;
  std::vector<ui::RangePlacement> Ranges() const override;
  void Place(std::string_view name, std::string_view address) override;
  void Remove(std::string_view name) override;
  void Layout(int32_t salesLists, int32_t purchaseLists, int32_t rows) override;
  std::string Finish() override;
  [[noreturn]] void FailRefused(const std::string& refused) override;

  // Hands the administration to the ui service; returns whether the person finished (true) or
  // cancelled (false). On a cancel or a failure the placements are restored.
  bool Run();

 private:
  void RequireChanges() const;

  RangeList& m_list;
  std::string m_sOwnerName;
  bool m_bValidate;
  std::optional<com::Error> m_refusal;  // of the last Finish
};

}  // namespace rangekit
