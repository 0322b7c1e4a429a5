#pragma once
// A worksheet: its cells through ranges, its own (sheet-scoped) names, its selection.

#include <memory>
#include <string>
#include <string_view>

#include "platform/com/Dispatch.h"
#include "platform/excel/CellContent.h"
#include "platform/xlsx/Area.h"

namespace xlsx {
class Document;
class Sheet;
struct Cell;
struct CellPlace;
}  // namespace xlsx

namespace excel {

class Name;
class Names;
class Range;
class Workbook;

class Worksheet : public com::Dispatch {
 public:
  Worksheet(std::weak_ptr<Workbook> book, xlsx::Sheet* sheet)
      : m_book(std::move(book)), m_pBook(m_book.lock().get()), m_pSheet(sheet) {}
  std::string_view TypeName() const override { return "Worksheet"; }

  std::string Name() const;
  // Renames the sheet; references of defined names follow. A name that is taken, empty,
  // longer than 31 characters or holding one of : \ / ? * [ ] fails with error 1004.
  void Name(std::string_view name);
  // Fails with error 1004 naming the text when it cannot name a sheet of the workbook (other
  // than `except`).
  static void CheckName(const Workbook& book, std::string_view name, const Worksheet* except);
  // Position among the workbook's sheets, from 1.
  int32_t Index() const;
  std::shared_ptr<Workbook> Parent() const;

  // A range by address ("B2", "B2:B101", "B:B") or by a defined name, the sheet's own names
  // first and then the workbook's. Anything else fails with error 1004 naming the text.
  std::shared_ptr<excel::Range> Range(std::string_view address);
  // The rectangle spanned by two ranges of this sheet.
  std::shared_ptr<excel::Range> Range(const std::shared_ptr<excel::Range>& first,
                                      const std::shared_ptr<excel::Range>& last);
  std::shared_ptr<excel::Range> Cells(int32_t row, int32_t column);
  // The value of one cell, as Cells(row, column)->Value() gives it, without making the range.
  com::Variant CellValue(int32_t row, int32_t column) const;
  // The same for a cell of this sheet found beforehand, as a walk over a range's cells has it.
  com::Variant ValueOf(const xlsx::Cell& cell) const;
  // What CellValue and ValueOf give, before it is made a Variant: for the reads of many cells,
  // which mostly want a text or a number as it is stored.
  CellContent Content(int32_t row, int32_t column) const;
  // The same for a reader going down a column: see xlsx::CellPlace.
  CellContent Content(int32_t row, int32_t column, xlsx::CellPlace& place) const;
  CellContent ContentOf(const xlsx::Cell& cell) const;
  std::shared_ptr<excel::Range> Cells();
  // From the first to the last stored cell; A1 for an empty sheet.
  std::shared_ptr<excel::Range> UsedRange();

  // The names that belong to this sheet.
  std::shared_ptr<excel::Names> Names();
  // A name as a formula on this sheet sees it: the sheet's own first, then the workbook's;
  // nullptr when there is none.
  std::shared_ptr<excel::Name> FindName(std::string_view name) const;

  // Makes this the active sheet of the active workbook; raises the workbook's SheetActivate.
  void Activate();
  // The selection of this sheet and its active cell.
  std::shared_ptr<excel::Range> Selection();
  std::shared_ptr<excel::Range> ActiveCell();

  // For ranges of this sheet.
  xlsx::Sheet& Data() const;
  std::shared_ptr<Workbook> Book() const;
  // The same without taking a reference, for the reads of single cells, which are many; fails as
  // Book() does when the workbook is closed.
  Workbook& OpenBook() const {
    if (m_book.expired()) Book();  // fails, naming the closed workbook
    return *m_pBook;
  }
  void Select(const xlsx::Area& area, int32_t activeRow, int32_t activeColumn);

 protected:
  const com::MemberTable& Members() const override;

 private:
  std::weak_ptr<Workbook> m_book;
  Workbook* m_pBook;  // valid while m_book has not expired
  xlsx::Sheet* m_pSheet;
  std::shared_ptr<excel::Names> m_names;
  xlsx::Area m_selection = xlsx::Area::Cell(1, 1);
  int32_t m_lActiveRow = 1;
  int32_t m_lActiveColumn = 1;
};

}  // namespace excel
