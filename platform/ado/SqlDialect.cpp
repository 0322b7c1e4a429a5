/*
 * Rewrites one SQL statement by cutting it into tokens, deciding which "+" signs join texts, and
 * splicing new text over the few tokens that must change. Tokens hold only offsets into the
 * caller's text, so whatever lies between replaced tokens, comments and spacing included, comes
 * out byte for byte. The marking pass has to run before the output pass, because it fills the list
 * of joins that the output pass reads. Malformed input raises no error here: unclosed quotes and
 * parentheses simply run to the end of the statement.
 */
#include "platform/ado/SqlDialect.h"

#include <array>
#include <cctype>
#include <map>
#include <vector>

#include "platform/base/Text.h"

namespace ado::detail {
namespace {

enum class Kind {
  Word,
  Number,
  Literal,
  QuotedName,
  BracketName,
  Placeholder,
  Plus,
  Open,
  Close,
  Comma,
  Compare,
  Other
};

// A half-open range [begin, end) of byte offsets into the statement. Tokens are stored in rising
// order and never overlap, which the splicing in Output relies on.
struct Token {
  Kind kind;
  size_t begin;
  size_t end;
};

// The dot keeps a qualified name in one token, so "o.end" is not taken for the keyword "end". The
// cast matters because isalnum is undefined for negative values, which bytes above 127 give where
// char is signed.
bool IsWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '.' || c == '#' || c == '@';
}

// Tokens of the statement; whitespace and comments are left out (they are copied as they are).
std::vector<Token> Tokenize(std::string_view sql) {
  std::vector<Token> tokens;
  size_t i = 0;
  const size_t n = sql.size();
  // Returns the offset just past the closing quote of the token starting at i. For 'it''s' the
  // pair at offsets 3 and 4 is stepped over, and the quote at 6 ends the token, giving 7.
  auto quoted = [&](char close) {
    size_t j = i + 1;
    while (j < n) {
      if (sql[j] == close) {
        if (j + 1 < n && sql[j + 1] == close) {  // '' in a literal, "" or ]] in a name
          j += 2;
          continue;
        }
        return j + 1;
      }
      ++j;
    }
    return n;  // unterminated: the provider reports it
  };
  while (i < n) {
    const char c = sql[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      while (i < n && sql[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      const size_t end = sql.find("*/", i + 2);
      i = end == std::string_view::npos ? n : end + 2;
    } else if (c == '\'') {
      const size_t end = quoted('\'');
      tokens.push_back({Kind::Literal, i, end});
      i = end;
    } else if (c == '"') {
      const size_t end = quoted('"');
      tokens.push_back({Kind::QuotedName, i, end});
      i = end;
    } else if (c == '[') {
      const size_t end = quoted(']');
      tokens.push_back({Kind::BracketName, i, end});
      i = end;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      size_t j = i;
      while (j < n && (std::isalnum(static_cast<unsigned char>(sql[j])) || sql[j] == '.')) ++j;
      tokens.push_back({Kind::Number, i, j});
      i = j;
    } else if (IsWordChar(c)) {
      size_t j = i;
      while (j < n && IsWordChar(sql[j])) ++j;
      tokens.push_back({Kind::Word, i, j});
      i = j;
    } else if (c == '?') {
      tokens.push_back({Kind::Placeholder, i, i + 1});
      ++i;
    } else if (c == '+') {
      tokens.push_back({Kind::Plus, i, i + 1});
      ++i;
    } else if (c == '(') {
      tokens.push_back({Kind::Open, i, i + 1});
      ++i;
    } else if (c == ')') {
      tokens.push_back({Kind::Close, i, i + 1});
      ++i;
    } else if (c == ',' || c == ';') {
      // A semicolon separates expressions just as a comma does, so a literal in one statement has
      // no effect on a "+" in the next.
      tokens.push_back({Kind::Comma, i, i + 1});
      ++i;
    } else if (c == '=' || c == '<' || c == '>' || c == '!') {
      size_t j = i + 1;
      while (j < n && (sql[j] == '=' || sql[j] == '<' || sql[j] == '>')) ++j;
      tokens.push_back({Kind::Compare, i, j});
      i = j;
    } else {
      tokens.push_back({Kind::Other, i, i + 1});
      ++i;
    }
  }
  return tokens;
}

// Words that end one expression and begin another.
bool IsBoundaryWord(const std::string& lower) {
  static const std::array<const char*, 30> words = {
      "select", "from",  "where",  "and",     "or",       "not",   "as",    "on",   "join",   "order",
      "by",     "group", "having", "set",     "values",   "when",  "then",  "else", "end",    "case",
      "like",   "in",    "is",     "between", "distinct", "union", "limit", "into", "update", "asc"};
  for (const char* w : words) {
    if (lower == w) return true;
  }
  return lower == "desc" || lower == "left" || lower == "inner" || lower == "outer" || lower == "delete" ||
         lower == "insert";
}

// Expects a name already in lower case. Group asks this only about a word standing directly before
// "(", so a column that merely shares such a name does not count.
bool IsTextFunction(const std::string& lower) {
  static const std::array<const char*, 9> names = {"trim",      "ltrim", "rtrim", "upper",  "lower",
                                                   "substring", "left",  "right", "replace"};
  for (const char* w : names) {
    if (lower == w) return true;
  }
  return false;
}

class Translator {
 public:
  Translator(std::string_view sql, std::vector<Token> tokens) : m_sql(sql), m_tokens(std::move(tokens)) {}

  // Marks the "+" tokens of tokens[begin, end) that join texts; returns whether that range is
  // one text expression.
  bool Group(size_t begin, size_t end) {
    std::vector<size_t> plusses;
    bool textual = false;
    int segments = 1;
    // The decision waits for the end of the segment because the text operand may come last: in a +
    // b + 'x' both signs become joins, though the literal follows them.
    auto flush = [&]() {
      if (textual) {
        for (size_t p : plusses) m_concat.push_back(p);
      }
      plusses.clear();
    };
    bool lastSegmentTextual = false;
    for (size_t i = begin; i < end; ++i) {
      const Token& t = m_tokens[i];
      switch (t.kind) {
        case Kind::Open: {
          const size_t close = Matching(i, end);
          // The inside is judged on its own level: in 'n' + (a + 1) the outer sign becomes a join
          // while the inner one stays an addition.
          const bool inner = Group(i + 1, close);
          // The call test is needed beside the inner result: in TRIM(a) + b the argument alone
          // shows no text, yet the function's name makes the sum a join. Checking i > begin keeps
          // the look back inside this range.
          const bool call =
              i > begin && m_tokens[i - 1].kind == Kind::Word && IsTextFunction(base::LowerCase(Text(m_tokens[i - 1])));
          if (inner || call) textual = true;
          i = close;  // the loop steps past the ")"
          break;
        }
        case Kind::Literal: textual = true; break;
        case Kind::Plus: plusses.push_back(i); break;
        case Kind::Comma:
        case Kind::Compare:
          lastSegmentTextual = textual;
          flush();
          textual = false;
          ++segments;
          break;
        case Kind::Word:
          // In "where c = 'x' and b + 1 > 2" the word "and" clears the mark left by 'x'; without
          // that, b + 1 would be turned into a join.
          if (IsBoundaryWord(base::LowerCase(Text(t)))) {
            flush();
            textual = false;
            ++segments;
          }
          break;
        default: break;
      }
    }
    lastSegmentTextual = textual;
    flush();
    // A range split by a comma, comparison or keyword is not one expression, so a list such as
    // ('a', 'b') does not count as a text operand.
    return segments == 1 && lastSegmentTextual;
  }

  TranslatedSql Output(PlaceholderStyle style) {
    // The ordered map matters: nested groups record their joins before the outer ones, and the
    // splice below needs them from left to right.
    std::map<size_t, std::string> replace;  // token index -> new text
    for (size_t p : m_concat) replace[p] = "||";
    TranslatedSql out;
    for (size_t i = 0; i < m_tokens.size(); ++i) {
      const Token& t = m_tokens[i];
      if (t.kind == Kind::Placeholder) {
        // Counted for both styles, since the total is returned to the caller even when the "?"
        // marks stay as they are.
        ++out.placeholders;
        if (style == PlaceholderStyle::Dollar) replace[i] = "$" + std::to_string(out.placeholders);
      } else if (t.kind == Kind::BracketName) {
        std::string name(m_sql.substr(t.begin + 1, t.end > t.begin + 1 ? t.end - t.begin - 2 : 0));
        std::string quoted = "\"";
        for (size_t k = 0; k < name.size(); ++k) {
          const char c = name[k];
          if (c == ']' && k + 1 < name.size() && name[k + 1] == ']') ++k;  // "]]" stands for "]"
          // A double quote inside the name must be doubled now that it is also the delimiter:
          // [a"b] becomes "a""b", and [a]]b] becomes "a]b".
          quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        }
        replace[i] = quoted + "\"";
      }
    }
    // Offset of the first source byte not yet copied. With dollar style, a + 'b' + ? has tokens 1,
    // 3 and 4 replaced, giving a || 'b' || $1.
    size_t at = 0;
    for (const auto& [index, text] : replace) {
      const Token& t = m_tokens[index];
      out.text.append(m_sql.substr(at, t.begin - at));
      out.text.append(text);
      at = t.end;
    }
    out.text.append(m_sql.substr(at));
    return out;
  }

  size_t Size() const { return m_tokens.size(); }

 private:
  std::string_view Text(const Token& t) const { return m_sql.substr(t.begin, t.end - t.begin); }

  // Expects an opening parenthesis at open, which raises the depth to 1; the index returned is
  // where the depth falls back to 0.
  size_t Matching(size_t open, size_t end) const {
    int depth = 0;
    for (size_t i = open; i < end; ++i) {
      if (m_tokens[i].kind == Kind::Open) ++depth;
      if (m_tokens[i].kind == Kind::Close && --depth == 0) return i;
    }
    return end;  // unbalanced: the rest is the group; the provider reports the error
  }

  // A view, not a copy: the caller's text must outlive the translator.
  std::string_view m_sql;
  std::vector<Token> m_tokens;
  std::vector<size_t> m_concat;
};

}  // namespace

TranslatedSql TranslateSql(std::string_view sql, PlaceholderStyle style) {
  Translator translator(sql, Tokenize(sql));
  // A ")" without its "(" ends nothing: scan the whole statement as one group.
  translator.Group(0, translator.Size());
  return translator.Output(style);
}

}  // namespace ado::detail
