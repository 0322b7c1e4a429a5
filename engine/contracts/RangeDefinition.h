#pragma once
// One entry of a range list's catalogue: the settings of a named range that a sheet may carry.
// A plain value: the range list keeps its own copy of what it is given, so a caller may fill the
// same definition again for the next range.

#include <cstdint>
#include <string>
#include <utility>

namespace contracts {

// Data types of a range's cells.
inline constexpr int16_t kRangeText = 0;
inline constexpr int16_t kRangeNumber = 1;
inline constexpr int16_t kRangeDate = 2;

// Layouts: a single header cell, or a column with one value per sheet row.
inline constexpr int16_t kRangeCell = 0;
inline constexpr int16_t kRangeColumn = 1;

class RangeDefinition {
 public:
  const std::string& RangeName() const { return m_sRangeName; }
  void RangeName(std::string value) { m_sRangeName = std::move(value); }
  const std::string& Label() const { return m_sLabel; }
  void Label(std::string value) { m_sLabel = std::move(value); }
  const std::string& Heading() const { return m_sHeading; }
  void Heading(std::string value) { m_sHeading = std::move(value); }
  int32_t MaxLength() const { return m_lMaxLength; }
  void MaxLength(int32_t value) { m_lMaxLength = value; }
  int16_t DataType() const { return m_iDataType; }
  void DataType(int16_t value) { m_iDataType = value; }
  int16_t IsColumn() const { return m_iIsColumn; }
  void IsColumn(int16_t value) { m_iIsColumn = value; }
  bool IsMandatory() const { return m_bIsMandatory; }
  void IsMandatory(bool value) { m_bIsMandatory = value; }
  bool IsDownloadOnly() const { return m_bIsDownloadOnly; }
  void IsDownloadOnly(bool value) { m_bIsDownloadOnly = value; }
  bool IsBrowsable() const { return m_bIsBrowsable; }
  void IsBrowsable(bool value) { m_bIsBrowsable = value; }
  const std::string& GenericName() const { return m_sGenericName; }
  void GenericName(std::string value) { m_sGenericName = std::move(value); }
  const std::string& GroupKey() const { return m_sGroupKey; }
  void GroupKey(std::string value) { m_sGroupKey = std::move(value); }
  int16_t DecimalPlaces() const { return m_iDecimalPlaces; }
  void DecimalPlaces(int16_t value) { m_iDecimalPlaces = value; }

  bool operator==(const RangeDefinition&) const = default;

 private:
  std::string m_sRangeName;
  std::string m_sLabel;
  std::string m_sHeading;
  int32_t m_lMaxLength = 0;
  int16_t m_iDataType = kRangeText;
  int16_t m_iIsColumn = kRangeCell;
  bool m_bIsMandatory = false;
  bool m_bIsDownloadOnly = false;
  bool m_bIsBrowsable = false;
  std::string m_sGenericName;
  std::string m_sGroupKey;
  int16_t m_iDecimalPlaces = 0;
};

}  // namespace contracts
