#pragma once
// Translation of the engine's statement dialect (that of SQL Server) into what SQLite and
// PostgreSQL accept (internal to platform/ado). It changes only three things, outside string
// literals, quoted names and comments:
//   - "?" placeholders become "$1", "$2", ... for PostgreSQL (SQLite keeps them);
//   - "+" joining texts becomes "||": within one expression (the operands between commas,
//     parentheses, comparisons and keywords), every "+" of that level is a text join when one
//     of its operands is a string literal, a parenthesised text expression, or a call of a text
//     function (TRIM, LTRIM, RTRIM, UPPER, LOWER, SUBSTRING, LEFT, RIGHT, REPLACE); any other
//     "+" stays an addition;
//   - [bracketed] names become "double-quoted" names.

#include <cstdint>
#include <string>
#include <string_view>

namespace ado::detail {

enum class PlaceholderStyle { Question, Dollar };

struct TranslatedSql {
  std::string text;
  int32_t placeholders = 0;
};

TranslatedSql TranslateSql(std::string_view sql, PlaceholderStyle style);

}  // namespace ado::detail
