#pragma once
// Where a search of a sheet's cells last ended: the position of the row in the sheet's rows and
// of the cell in that row. A reader walking down a column passes the same place to every search,
// so each finds its row and cell at or next to the last ones instead of searching again. Only
// a guess: any place gives the right cell, an old or foreign one merely costs a search.

#include <cstddef>

namespace xlsx {

struct CellPlace {
  size_t row = 0;
  size_t cell = 0;
};

}  // namespace xlsx
