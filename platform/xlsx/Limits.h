#pragma once
// How far a workbook file may go before it is refused: the sheet's own limits and the sizes a
// package may inflate to (so that a small hostile file cannot exhaust memory).

#include <cstdint>

namespace xlsx {

inline constexpr int32_t kMaxRows = 1048576;
inline constexpr int32_t kMaxColumns = 16384;
// The longest text a cell may hold.
inline constexpr size_t kMaxCellText = 32767;

struct Limits {
  // Largest inflated size of one part.
  uint64_t maxPartBytes = 512ull << 20;
  // Largest inflated size of all parts together.
  uint64_t maxTotalBytes = 1024ull << 20;
  // Largest ratio of inflated to compressed size, checked for each part above ratioFloorBytes
  // and for the whole package once it inflates past ratioFloorBytes.
  uint64_t maxRatio = 400;
  uint64_t ratioFloorBytes = 1ull << 20;
};

}  // namespace xlsx
