#include "platform/xlsx/Styles.h"

#include <gtest/gtest.h>

#include "tests/platform/xlsx/TextDiff.h"

namespace {

// A date format added to a style the part read: one number format and one cell style that
// copies the old one, everything else as it was; asking again gives the same style.
TEST(StylesTest, WritesTheExactPartWithAnAddedDateFormat) {
  xlsx::Styles styles;
  styles.Load(
      "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<fonts count=\"1\"><font><b/><sz val=\"10\"/></font></fonts>"
      "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\"/><xf numFmtId=\"4\" fontId=\"0\" "
      "applyFont=\"1\"/></cellXfs>"
      "<extLst><ext uri=\"{x}\"/></extLst></styleSheet>",
      "book.xlsx, part xl/styles.xml");
  const uint32_t date = styles.WithFormat(1, "dd/mm/yyyy");
  EXPECT_EQ(date, 2u);
  EXPECT_EQ(styles.WithFormat(1, "dd/mm/yyyy"), date);
  EXPECT_TRUE(styles.IsDateStyle(date));
  EXPECT_FALSE(styles.IsDateStyle(1));
  EXPECT_TRUE(testsupport::SameText(
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/></numFmts>"
      "<fonts count=\"1\"><font><b/><sz val=\"10\"/></font></fonts>"
      "<cellXfs count=\"3\"><xf numFmtId=\"0\" fontId=\"0\"/><xf numFmtId=\"4\" fontId=\"0\" applyFont=\"1\"/>"
      "<xf numFmtId=\"164\" fontId=\"0\" applyFont=\"1\" applyNumberFormat=\"1\"/></cellXfs>"
      "<extLst><ext uri=\"{x}\"/></extLst></styleSheet>",
      styles.Save()));
}

}  // namespace
