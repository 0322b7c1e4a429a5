#pragma once
// The range list of one worksheet: the catalogue of range definitions and groups the engine
// registers, and the gateway to the cells of the ranges a person placed on the sheet. Rows count
// from 1 within a range; a single-cell range is addressed at row 1. Created by ProgID.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/contracts/IrColumn.h"
#include "engine/contracts/RangeDefinition.h"
#include "engine/contracts/RangeGroups.h"
#include "platform/com/Date.h"
#include "platform/com/Dispatch.h"

namespace excel {
class Application;
class Range;
class Worksheet;
}  // namespace excel

namespace contracts {

inline constexpr const char* kRangeListProgId = "RangeKit.RangeList";

class IrList : public com::Dispatch {
 public:
  // Settings of the list, all False until set:
  //  1: ranges placed by the list are names in the sheet's own scope (else the workbook's);
  //  2: a standard layout writes each column's heading in the row above the column;
  //  3: SetDate gives the cell a date format, so the sheet shows a date and reads one back;
  //  4: administration use: the administration may place and remove ranges (else it only shows).
  virtual bool ListSetting1() const = 0;
  virtual void ListSetting1(bool value) = 0;
  virtual bool ListSetting2() const = 0;
  virtual void ListSetting2(bool value) = 0;
  virtual bool ListSetting3() const = 0;
  virtual void ListSetting3(bool value) = 0;
  virtual bool ListSetting4() const = 0;
  virtual void ListSetting4(bool value) = 0;

  // The sheet every name refers to.
  virtual std::shared_ptr<excel::Worksheet> Worksheet() const = 0;
  virtual void Worksheet(std::shared_ptr<excel::Worksheet> sheet) = 0;

  // Drops every definition (the groups stay until ClearGroups).
  virtual void ResetDefinitions() = 0;
  virtual RangeGroups& Groups() = 0;
  // Registers a copy of the definition, replacing one of the same name (names ignore case).
  virtual void AddDefinition(const RangeDefinition& definition) = 0;
  virtual size_t DefinitionCount() const = 0;
  // Definitions in the order they were added; index from 0 (out of range: error 9).
  virtual const RangeDefinition& Definition(size_t index) const = 0;
  // The definition of that name, or nullptr; valid until the definitions change.
  virtual const RangeDefinition* FindDefinition(const std::string& name) const = 0;
  // Takes up the definitions: from now on the placed ranges are looked up against them. Fails
  // when no worksheet was given.
  virtual void ApplyDefinitions() = 0;

  // The placed range of that name; fails with vbObjectError naming the range and the sheet when
  // the sheet does not carry it.
  virtual std::shared_ptr<excel::Range> Item(const std::string& name) = 0;
  virtual bool RangeExists(const std::string& name) = 0;
  // Why a name the sheet shows under a defined range's name cannot be used as that range (and
  // so counts as not placed): a broken reference, more than one area, another sheet. Empty when
  // the range is usable or the sheet has no such name.
  virtual std::string UnusableReason(const std::string& name) = 0;

  // Reads row lRow of a range. Found (the result) means the sheet carries the range and the cell
  // holds a value; a name the sheet lacks gives False and no error. A number or date read from a
  // cell that holds other text fails with error 13 naming the range, the row and the text; a
  // row outside the range fails with error 9 naming both.
  virtual bool GetText(const std::string& name, std::string& value, int32_t lRow) = 0;
  virtual bool GetNumber(const std::string& name, double& value, int32_t lRow) = 0;
  virtual bool GetDate(const std::string& name, com::Date& value, int32_t lRow) = 0;
  // The range of that name for reading row after row, as GetText, GetNumber and GetDate read it
  // (a name the sheet lacks reads as no value). The column reads through this list and must
  // not outlive it.
  virtual std::unique_ptr<IrColumn> Column(const std::string& name) = 0;
  // Writes row lRow of a range; no effect and no error for a name the sheet lacks.
  virtual void SetText(const std::string& name, const std::string& value, int32_t lRow) = 0;
  virtual void SetNumber(const std::string& name, double value, int32_t lRow) = 0;
  virtual void SetDate(const std::string& name, com::Date value, int32_t lRow) = 0;

  // The definition of the placed range that holds the cell, with the cell's row within it in
  // lRow; nothing and a negative row when no defined range holds it. A definition registered
  // without a generic name comes back with its range name as the generic name, so the type of
  // a browsed range is never empty ("product", "customer").
  virtual std::optional<RangeDefinition> DefinitionAtCell(const excel::Range& cell, int32_t& lRow) = 0;
  // The cell's row within the named range; negative when outside it or when the sheet lacks it.
  virtual int32_t CellRow(const excel::Range& cell, const std::string& name) = 0;

  // Chooses the ranges the next ClearData empties: bAllRanges True every placed range of the
  // catalogue, False only the column ranges (the header cells stay).
  virtual void PrepareClear(bool bAllRanges) = 0;
  // Empties the prepared ranges (all placed ranges when nothing was prepared), rows lFirstRow to
  // lLastRow of each (0, 0: every row). bForDownload says that a download will refill them.
  virtual void ClearData(bool bForDownload, int32_t lFirstRow, int32_t lLastRow) = 0;

  // The object that owns the layout; the administration calls its ValidateRanges by name when
  // the person finishes. Held weakly, as the owner owns the list.
  virtual com::ObjectRef Owner() const = 0;
  virtual void Owner(com::ObjectRef owner) = 0;
  // Lets the person place and remove ranges through the ui service. sOwnerName names the owner
  // in what is shown; bValidate asks for the owner's validation at the end, whose message is
  // shown when it fails (the administration then continues until the person finishes again or
  // cancels).
  virtual void Administer(std::shared_ptr<excel::Application> application, const std::string& sOwnerName,
                          bool bValidate) = 0;

  // The administration's own acts, also for scripts. Place makes the name of a defined range
  // refer to an address of the sheet ("B2:B101"); a column range must be one column wide and a
  // cell range one cell. Unknown names, bad addresses and wrong shapes fail naming them.
  virtual void PlaceRange(const std::string& name, const std::string& address) = 0;
  // Removes a placed range; returns whether the sheet carried it.
  virtual bool RemoveRange(const std::string& name) = 0;
  // Lays out a standard sheet: the common columns first, then lSopLists sales and lPopLists
  // purchase lists side by side, lRows detail rows under a heading row and the header cells.
  virtual void LayoutStandardSheet(int32_t lSopLists, int32_t lPopLists, int32_t lRows) = 0;
};

}  // namespace contracts
