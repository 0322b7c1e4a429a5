#pragma once
// The range list of one worksheet: the catalogue of definitions and groups its owner registers,
// and the placed ranges, which are the sheet's defined names, so a person can also place them
// with any spreadsheet program's name manager.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "components/rangekit/RangeGroupList.h"
#include "components/rangekit/SheetAccess.h"
#include "engine/contracts/IrList.h"
#include "platform/excel/CellContent.h"

#include "platform/com/Error.h"

namespace rangekit {

class RangeList : public contracts::IrList {
 public:
  std::string_view TypeName() const override { return "RangeList"; }

  bool ListSetting1() const override { return m_abSettings[0]; }
  void ListSetting1(bool value) override { m_abSettings[0] = value; }
  bool ListSetting2() const override { return m_abSettings[1]; }
  void ListSetting2(bool value) override { m_abSettings[1] = value; }
  bool ListSetting3() const override { return m_abSettings[2]; }
  void ListSetting3(bool value) override { m_abSettings[2] = value; }
  bool ListSetting4() const override { return m_abSettings[3]; }
  void ListSetting4(bool value) override { m_abSettings[3] = value; }

  std::shared_ptr<excel::Worksheet> Worksheet() const override;
  void Worksheet(std::shared_ptr<excel::Worksheet> sheet) override;

  void ResetDefinitions() override;
  contracts::RangeGroups& Groups() override { return m_groups; }
  const RangeGroupList& GroupList() const { return m_groups; }
  void AddDefinition(const contracts::RangeDefinition& definition) override;
  size_t DefinitionCount() const override { return m_aDefinitions.size(); }
  const contracts::RangeDefinition& Definition(size_t index) const override;
  const contracts::RangeDefinition* FindDefinition(const std::string& name) const override;
  void ApplyDefinitions() override;

  std::shared_ptr<excel::Range> Item(const std::string& name) override;
  bool RangeExists(const std::string& name) override;
  std::string UnusableReason(const std::string& name) override;
  bool GetText(const std::string& name, std::string& value, int32_t lRow) override;
  bool GetNumber(const std::string& name, double& value, int32_t lRow) override;
  bool GetDate(const std::string& name, com::Date& value, int32_t lRow) override;
  std::unique_ptr<contracts::IrColumn> Column(const std::string& name) override;
  // The reads of row lRow of the range name placed at area (nothing: not placed), whether by
  // name or through a column, so both give the same values and the same errors; a column
  // passes the place where its last read found its cell. Inline, as every cell of every row
  // is read through them: a cell holding what is asked for, or nothing, is answered here, any
  // other content converted out of line.
  static bool ReadText(const SheetAccess& sheet, const std::optional<xlsx::Area>& area, const std::string& name,
                       int32_t lRow, std::string& value, xlsx::CellPlace* place = nullptr) {
    value.clear();
    const excel::CellContent content = ContentAt(sheet, area, name, lRow, place);
    if (content.kind == excel::CellContent::Kind::Text) {
      value.assign(content.text);  // into the caller's room, which a list's reads reuse row after row
      return !value.empty();
    }
    return content.kind != excel::CellContent::Kind::Empty && ConvertText(content, name, lRow, value);
  }
  static bool ReadNumber(const SheetAccess& sheet, const std::optional<xlsx::Area>& area, const std::string& name,
                         int32_t lRow, double& value, xlsx::CellPlace* place = nullptr) {
    value = 0;
    const excel::CellContent content = ContentAt(sheet, area, name, lRow, place);
    if (content.kind == excel::CellContent::Kind::Number) {
      value = content.number;
      return true;
    }
    return content.kind != excel::CellContent::Kind::Empty && ConvertNumber(content, name, lRow, value);
  }
  static bool ReadDate(const SheetAccess& sheet, const std::optional<xlsx::Area>& area, const std::string& name,
                       int32_t lRow, com::Date& value, xlsx::CellPlace* place = nullptr) {
    value = com::Date();
    const excel::CellContent content = ContentAt(sheet, area, name, lRow, place);
    if (content.kind == excel::CellContent::Kind::Date) {
      value = com::Date(content.number);
      return true;
    }
    return content.kind != excel::CellContent::Kind::Empty && ConvertDate(content, name, lRow, value);
  }
  // Fails with "Subscript out of range" (9) naming the row, the range and its area.
  [[noreturn]] static void FailRowOutside(const xlsx::Area& area, const std::string& name, int32_t lRow);
  void SetText(const std::string& name, const std::string& value, int32_t lRow) override;
  void SetNumber(const std::string& name, double value, int32_t lRow) override;
  void SetDate(const std::string& name, com::Date value, int32_t lRow) override;

  std::optional<contracts::RangeDefinition> DefinitionAtCell(const excel::Range& cell, int32_t& lRow) override;
  int32_t CellRow(const excel::Range& cell, const std::string& name) override;

  void PrepareClear(bool bAllRanges) override;
  void ClearData(bool bForDownload, int32_t lFirstRow, int32_t lLastRow) override;

  // Held weakly: the owner owns the layout that owns this list.
  com::ObjectRef Owner() const override { return m_oOwner.lock(); }
  void Owner(com::ObjectRef owner) override { m_oOwner = owner; }
  void Administer(std::shared_ptr<excel::Application> application, const std::string& sOwnerName,
                  bool bValidate) override;

  void PlaceRange(const std::string& name, const std::string& address) override;
  bool RemoveRange(const std::string& name) override;
  void LayoutStandardSheet(int32_t lSopLists, int32_t lPopLists, int32_t lRows) override;
  // While an administration runs, the captions a layout writes wait here and reach the cells
  // only when it is finished: a cancel leaves the cells as they were.
  void HoldCaptions() { m_aHeldCaptions.emplace(); }
  void WriteHeldCaptions();
  void DropHeldCaptions() { m_aHeldCaptions.reset(); }

  // Where a range is placed ("$B$2:$B$101"), empty when the sheet does not carry it.
  std::string PlacedAddress(const std::string& name);
  // The owner's refusal of the placed ranges, as it raised it (number, source, description).
  std::optional<com::Error> ValidateWithOwner();
  // The sheet's side of the list; fails with error 91 when no worksheet was given.
  const SheetAccess& Sheet() const {
    if (!m_sheet) FailNoSheet();
    return *m_sheet;
  }

 protected:
  const com::MemberTable& Members() const override;

 private:
  // The area of a placed range and the cell of row lRow in it; nothing when not placed. A row
  // outside the range fails naming both.
  std::optional<std::pair<int32_t, int32_t>> CellOf(const std::string& name, int32_t lRow);

  bool m_abSettings[4] = {false, false, false, false};
  [[noreturn]] static void FailNoSheet();
  // What row lRow of the range placed at area holds (nothing when it is not placed); a row
  // outside the range fails naming both.
  static excel::CellContent ContentAt(const SheetAccess& sheet, const std::optional<xlsx::Area>& area,
                                      const std::string& name, int32_t lRow, xlsx::CellPlace* place) {
    if (!area) return {};
    if (lRow < 1 || lRow > area->Rows()) FailRowOutside(*area, name, lRow);
    return sheet.Content(area->top + lRow - 1, area->left, place);
  }
  // The reads of a cell that holds another kind of value than the one asked for.
  static bool ConvertText(const excel::CellContent& content, const std::string& name, int32_t lRow, std::string& value);
  static bool ConvertNumber(const excel::CellContent& content, const std::string& name, int32_t lRow, double& value);
  static bool ConvertDate(const excel::CellContent& content, const std::string& name, int32_t lRow, com::Date& value);

  std::optional<SheetAccess> m_sheet;
  std::vector<contracts::RangeDefinition> m_aDefinitions;
  std::unordered_map<std::string, size_t> m_definitionIndex;  // lower-case name -> position
  RangeGroupList m_groups;
  std::weak_ptr<com::Dispatch> m_oOwner;
  std::optional<std::vector<std::string>> m_aPreparedClear;
  struct Caption {
    int32_t row;
    int32_t column;
    std::string text;
  };
  std::optional<std::vector<Caption>> m_aHeldCaptions;
  void WriteCaption(int32_t row, int32_t column, const std::string& text);
};

}  // namespace rangekit
