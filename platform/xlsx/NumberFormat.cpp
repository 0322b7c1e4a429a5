/*
 * Renders a value as text under a number format code and tells date codes from number codes.
 * Format picks the section for the value's sign, takes the sign off, and sends the section's
 * pieces to FormatDate or FormatNumberSection; a General code or section goes to General instead.
 * The two formatters therefore work on values of zero or more, and Format puts a minus back only
 * when no negative section was used. Decimal rounding goes through Digits, except in General's
 * exponent form. FormatText applies a code to text instead of a number.
 */
#include "platform/xlsx/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/Calendar.h"
#include "platform/base/Text.h"

namespace xlsx {
namespace {

struct BuiltinCode {
  int id;
  const char* code;
};

constexpr BuiltinCode kBuiltins[] = {
    {0, "General"},
    {1, "0"},
    {2, "0.00"},
    {3, "#,##0"},
    {4, "#,##0.00"},
    {9, "0%"},
    {10, "0.00%"},
    {11, "0.00E+00"},
    {12, "# ?/?"},
    {13, "# ?\?/?\?"},
    {14, "mm-dd-yy"},
    {15, "d-mmm-yy"},
    {16, "d-mmm"},
    {17, "mmm-yy"},
    {18, "h:mm AM/PM"},
    {19, "h:mm:ss AM/PM"},
    {20, "h:mm"},
    {21, "h:mm:ss"},
    {22, "m/d/yy h:mm"},
    {37, "#,##0 ;(#,##0)"},
    {38, "#,##0 ;[Red](#,##0)"},
    {39, "#,##0.00;(#,##0.00)"},
    {40, "#,##0.00;[Red](#,##0.00)"},
    {45, "mm:ss"},
    {46, "[h]:mm:ss"},
    {47, "mmss.0"},
    {48, "##0.0E+0"},
    {49, "@"},
};

// Indexed by month minus one; the three-letter and one-letter forms are cut from the front of
// these names.
const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                         "July",    "August",   "September", "October", "November", "December"};
// Indexed by Civil::weekday, so the order must match a weekday count in which Sunday is 0.
const char* kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// 9999-12-31 23:59:59, the last day a date may show.
constexpr double kLastSerial = 2958465.99999;

// Splits a code into its sections at ';' outside quotes, brackets and escapes.
std::vector<std::string_view> Sections(std::string_view code) {
  // Holds at least one section on return, even for an empty code, so callers may read element 0
  // without a check. The views point into code and must not outlive it.
  std::vector<std::string_view> out;
  size_t start = 0;
  bool quoted = false;
  int bracket = 0;
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (quoted) {
      if (c == '"') quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == '\\' || c == '_' || c == '*') {
      // These three characters take the next one with them, so a ';' after a backslash does not
      // end the section.
      ++i;
    } else if (c == '[') {
      ++bracket;
    } else if (c == ']') {
      // A stray ']' leaves the depth at 0; a negative depth would stop later ';' from splitting.
      bracket = bracket > 0 ? bracket - 1 : 0;
    } else if (c == ';' && bracket == 0) {
      out.push_back(code.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(code.substr(start));
  return out;
}

// The pieces of one section: literal text, and the characters that stand for parts of the value.
struct Piece {
  // Literal text is copied out, Code still has to be interpreted, and Elapsed holds the inside of
  // a bracket such as [h] or [mm], which is never empty.
  enum Kind { Literal, Code, Elapsed } kind;
  std::string text;
};

// Neighbouring code characters are joined into one piece, because FormatDate needs runs such as
// "yyyy" and markers such as "AM/PM" whole. Neighbouring literals are joined too.
std::vector<Piece> Pieces(std::string_view section) {
  std::vector<Piece> out;
  auto literal = [&](std::string_view s) {
    if (!out.empty() && out.back().kind == Piece::Literal) {
      out.back().text += s;
    } else {
      out.push_back(Piece{Piece::Literal, std::string(s)});
    }
  };
  for (size_t i = 0; i < section.size(); ++i) {
    const char c = section[i];
    if (c == '"') {
      const size_t end = section.find('"', i + 1);
      literal(section.substr(i + 1, (end == std::string_view::npos ? section.size() : end) - i - 1));
      // Left on the closing quote, which the loop's own increment then steps over. Without a
      // closing quote the literal takes the rest of the section and the loop ends.
      i = end == std::string_view::npos ? section.size() : end;
    } else if (c == '\\') {
      if (i + 1 < section.size()) literal(section.substr(++i, 1));
    } else if (c == '_') {
      // The character after '_' only gives a width to leave free, so a single space stands for it.
      ++i;
      literal(" ");
    } else if (c == '*') {
      ++i;  // fill characters depend on the column width: nothing to show
    } else if (c == '[') {
      const size_t end = section.find(']', i);
      const std::string_view inner =
          section.substr(i + 1, (end == std::string_view::npos ? section.size() : end) - i - 1);
      i = end == std::string_view::npos ? section.size() : end;
      if (!inner.empty() &&
          (base::LowerChar(inner[0]) == 'h' || base::LowerChar(inner[0]) == 'm' || base::LowerChar(inner[0]) == 's')) {
        out.push_back(Piece{Piece::Elapsed, std::string(inner)});
      } else if (!inner.empty() && inner[0] == '$') {
        // The currency text lies between '$' and the dash before the locale: "[$USD-409]" gives
        // "USD", and "[$-409]" gives empty text.
        const size_t dash = inner.find('-');
        literal(inner.substr(1, dash == std::string_view::npos ? std::string_view::npos : dash - 1));
      }
      // colours and conditions change nothing in the text
    } else {
      if (!out.empty() && out.back().kind == Piece::Code) {
        out.back().text += c;
      } else {
        out.push_back(Piece{Piece::Code, std::string(1, c)});
      }
    }
  }
  return out;
}

// Works on the pieces rather than the raw section, so letters inside quotes or after a backslash
// do not make a number format a date.
bool SectionIsDate(std::string_view section) {
  for (const Piece& p : Pieces(section)) {
    if (p.kind == Piece::Elapsed) return true;
    if (p.kind != Piece::Code) continue;
    for (char c : p.text) {
      const char l = base::LowerChar(c);
      if (l == 'd' || l == 'm' || l == 'y' || l == 'h' || l == 's') return true;
    }
  }
  return false;
}

struct Civil {
  int year, month, day, hour, minute, second, weekday;
  double fraction;  // of a second
};

Civil ToCivil(double serial) {
  Civil c{};
  double whole = std::floor(serial);
  // Rounding to the millisecond removes the binary noise of the day fraction, which could
  // otherwise show a time one second early once floor is applied.
  double seconds = std::round((serial - whole) * 86400.0 * 1000.0) / 1000.0;
  // Rounding can fill the day: 45306.999999999 comes to 86400 seconds and has to become 0:00 of
  // day 45307, not hour 24.
  if (seconds >= 86400.0) {
    whole += 1;
    seconds -= 86400.0;
  }
  const base::YearMonthDay day = base::DayOfSerial(static_cast<int64_t>(whole));
  c.year = day.year;
  c.month = day.month;
  c.day = day.day;
  c.weekday = base::WeekdayOfSerial(static_cast<int64_t>(whole));
  const int64_t secs = static_cast<int64_t>(std::floor(seconds));
  c.fraction = seconds - static_cast<double>(secs);
  c.hour = static_cast<int>(secs / 3600);
  c.minute = static_cast<int>((secs / 60) % 60);
  c.second = static_cast<int>(secs % 60);
  return c;
}

// Adds zeros on the left but never cuts: Pad(7, 2) is "07" and Pad(123, 2) stays "123". The value
// must not be negative, or the zeros would land before its minus.
std::string Pad(int64_t value, size_t width) {
  std::string s = std::to_string(value);
  if (s.size() < width) s.insert(0, width - s.size(), '0');
  return s;
}

// Works in two passes, first cutting the pieces into tokens and then writing them, because the
// meaning of an m depends on the tokens on both sides of it.
std::string FormatDate(double serial, const std::vector<Piece>& pieces) {
  const Civil c = ToCivil(serial);
  // Has to be known before any output, since the hour usually stands ahead of the marker, as in
  // "h:mm AM/PM".
  bool ampm = false;
  for (const Piece& p : pieces) {
    if (p.kind != Piece::Code) continue;
    std::string lower;
    for (char ch : p.text) lower += base::LowerChar(ch);
    if (lower.find("am/pm") != std::string::npos || lower.find("a/p") != std::string::npos) ampm = true;
  }
  // Tokens of runs of the same letter; m is minutes after an hour or before a second.
  struct Token {
    // 0 marks literal text; y, m, d, h and s are date parts, H, M and S elapsed totals, f a
    // fraction of a second, and A and a the markers AM/PM and A/P.
    char letter;
    size_t count;
    std::string literal;
  };
  std::vector<Token> tokens;
  for (const Piece& p : pieces) {
    if (p.kind == Piece::Literal) {
      tokens.push_back(Token{0, 0, p.text});
      continue;
    }
    if (p.kind == Piece::Elapsed) {
      // Subtracting 32 turns an ASCII small letter into its capital, which keeps [h] apart from h.
      // The count is the bracket's length, so [hh] pads to two digits.
      tokens.push_back(Token{static_cast<char>(base::LowerChar(p.text[0]) - 32), p.text.size(), ""});  // upper: elapsed
      continue;
    }
    const std::string& s = p.text;
    for (size_t i = 0; i < s.size();) {
      const char l = base::LowerChar(s[i]);
      std::string lower;
      // Five characters are enough to recognise "am/pm". The markers are tested before the letter
      // runs, or the m in them would become a month or minute.
      for (size_t k = i; k < s.size() && k < i + 5; ++k) lower += base::LowerChar(s[k]);
      if (lower.starts_with("am/pm")) {
        tokens.push_back(Token{'A', 5, ""});
        i += 5;
      } else if (lower.starts_with("a/p")) {
        tokens.push_back(Token{'a', 3, ""});
        i += 3;
      } else if (l == 'y' || l == 'm' || l == 'd' || l == 'h' || l == 's') {
        size_t n = 0;
        while (i + n < s.size() && base::LowerChar(s[i + n]) == l) ++n;
        tokens.push_back(Token{l, n, ""});
        i += n;
      } else if (l == '.' && i + 1 < s.size() && s[i + 1] == '0') {
        size_t n = 0;
        while (i + 1 + n < s.size() && s[i + 1 + n] == '0') ++n;
        tokens.push_back(Token{'f', n, ""});
        i += 1 + n;
      } else {
        // Separators such as ':' and '/' become literals, which the search around an m passes
        // over.
        tokens.push_back(Token{0, 0, std::string(1, s[i])});
        ++i;
      }
    }
  }
  std::string out;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    switch (t.letter) {
      case 0: out += t.literal; break;
      // One or two y give the last two digits, so 2005 shows as "05"; longer runs give the full
      // year.
      case 'y': out += t.count <= 2 ? Pad(c.year % 100, 2) : Pad(c.year, 4); break;
      case 'd':
        if (t.count == 1)
          out += std::to_string(c.day);
        else if (t.count == 2)
          out += Pad(c.day, 2);
        else if (t.count == 3)
          out += std::string(kDays[c.weekday]).substr(0, 3);
        else
          out += kDays[c.weekday];
        break;
      case 'h': {
        int h = c.hour;
        // On the 12-hour clock hours 0 and 12 both show as 12, and 13 shows as 1.
        if (ampm) h = h % 12 == 0 ? 12 : h % 12;
        out += t.count >= 2 ? Pad(h, 2) : std::to_string(h);
        break;
      }
      case 'm': {
        bool minutes = false;
        // The nearest token before the m that is not a literal decides first: in "h:mm" it is the
        // hour, so these are minutes. The test k-- > 0 lets the unsigned index stop at 0 without
        // wrapping.
        for (size_t k = i; k-- > 0;) {
          if (tokens[k].letter == 0) continue;
          minutes = tokens[k].letter == 'h' || tokens[k].letter == 'H';
          break;
        }
        // Only when no hour precedes does the next token count: "mm:ss" gives minutes, while in
        // "yyyy-mm-dd" a day follows and the m stays a month.
        for (size_t k = i + 1; !minutes && k < tokens.size(); ++k) {
          if (tokens[k].letter == 0) continue;
          minutes = tokens[k].letter == 's' || tokens[k].letter == 'S';
          break;
        }
        if (minutes) {
          out += t.count >= 2 ? Pad(c.minute, 2) : std::to_string(c.minute);
        } else if (t.count == 1) {
          out += std::to_string(c.month);
        } else if (t.count == 2) {
          out += Pad(c.month, 2);
        } else if (t.count == 3) {
          out += std::string(kMonths[c.month - 1]).substr(0, 3);
        } else if (t.count == 5) {
          out += kMonths[c.month - 1][0];
        } else {
          out += kMonths[c.month - 1];
        }
        break;
      }
      case 's': out += t.count >= 2 ? Pad(c.second, 2) : std::to_string(c.second); break;
      case 'f': {
        const size_t digits = std::min<size_t>(t.count, 9);
        const int64_t scale = static_cast<int64_t>(std::pow(10, digits));
        out += "." + Pad(static_cast<int64_t>(std::floor(c.fraction * static_cast<double>(scale))), digits);
        break;
      }
      case 'A': out += c.hour < 12 ? "AM" : "PM"; break;
      case 'a': out += c.hour < 12 ? "a" : "p"; break;
      // Elapsed units are taken from the whole serial, not from the time of day: 1.5 gives 36 for
      // [h], where a plain h gives 12.
      case 'H': out += Pad(static_cast<int64_t>(std::floor(serial * 24)), t.count); break;
      case 'M': out += Pad(static_cast<int64_t>(std::floor(serial * 1440)), t.count); break;
      case 'S': out += Pad(static_cast<int64_t>(std::floor(serial * 86400)), t.count); break;
      default: break;
    }
  }
  return out;
}

// The decimal digits of value (not negative) rounded half away from zero to `decimals` places,
// computed from its 15 significant digits as the spreadsheet does.
void Digits(double value, int decimals, std::string& whole, std::string& fraction) {
  // Both results are valid zeros from here on, so the early returns below need not set them.
  whole = "0";
  fraction.assign(static_cast<size_t>(std::max(decimals, 0)), '0');
  if (value == 0 || !std::isfinite(value)) return;
  char buffer[40];
  // One digit before the point and 14 after make the 15 significant digits. The last byte of the
  // buffer is held back for the terminator.
  const auto written = std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::scientific, 14);
  *written.ptr = '\0';
  std::string digits;
  const char* p = buffer;
  for (; *p && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') digits += *p;
  }
  const int exponent = std::atoi(p + 1);
  // value = 0.digits * 10^(exponent + 1)
  int point = exponent + 1;
  // How many of the digits survive. Below 0 the value is under a tenth of the last place and
  // rounds to zero, as 0.004 does with one decimal; exactly 0 can still round up, so 0.05 becomes
  // 0.1.
  const int keep = point + decimals;
  if (keep < 0) return;
  if (keep < static_cast<int>(digits.size())) {
    // Judged on decimal digits rather than the binary value: 1.005 is stored slightly low, but its
    // 15 digits read 100500000000000, so two decimals give 1.01.
    const bool up = digits[static_cast<size_t>(keep)] >= '5';
    digits.resize(static_cast<size_t>(keep));
    if (up) {
      int k = keep - 1;
      while (k >= 0 && digits[static_cast<size_t>(k)] == '9') digits[static_cast<size_t>(k--)] = '0';
      // All kept digits were nines: 9.99 with one decimal turns "99" into "00", then "100", and
      // moving the point by one makes it 10.0.
      if (k < 0) {
        digits.insert(digits.begin(), '1');
        ++point;
      } else {
        ++digits[static_cast<size_t>(k)];
      }
    }
  }
  // Large values need more places than the 15 digits supply, so zeros fill the rest:
  // 123456789012345678 shows as 123456789012346000.
  const int total = point + decimals;
  if (static_cast<int>(digits.size()) < total)
    digits.append(static_cast<size_t>(total - static_cast<int>(digits.size())), '0');
  // Values below 1 need the zeros between the point and the first digit: 0.05 with two decimals
  // has point -1 and digits "5", giving "05".
  if (point <= 0) {
    whole = "0";
    std::string frac(static_cast<size_t>(-point), '0');
    frac += digits;
    frac.resize(static_cast<size_t>(std::max(decimals, 0)), '0');
    fraction = frac;
  } else {
    whole = digits.substr(0, static_cast<size_t>(point));
    fraction = digits.substr(static_cast<size_t>(point), static_cast<size_t>(std::max(decimals, 0)));
    const size_t nz = whole.find_first_not_of('0');
    whole = nz == std::string::npos ? "0" : whole.substr(nz);
  }
}

std::string Group(const std::string& whole) {
  std::string out;
  const size_t n = whole.size();
  for (size_t i = 0; i < n; ++i) {
    out += whole[i];
    // A comma follows a digit when the number of digits still to come is a multiple of three, but
    // not after the last: "1234567" becomes "1,234,567".
    if ((n - i - 1) % 3 == 0 && i + 1 < n) out += ',';
  }
  return out;
}

// Expects a value of zero or more, since the scientific branch takes its logarithm; Format has
// already removed the sign.
std::string FormatNumberSection(double value, const std::vector<Piece>& pieces) {
  // Collect the number pattern from the code pieces; literals before it lead, the rest follow.
  std::string prefix, suffix, pattern;
  bool seenPattern = false;
  for (const Piece& p : pieces) {
    if (p.kind == Piece::Literal) {
      (seenPattern ? suffix : prefix) += p.text;
      continue;
    }
    for (char c : p.text) {
      // A sign belongs to the pattern only directly after E; elsewhere it is ordinary text.
      if (c == '0' || c == '#' || c == '?' || c == '.' || c == ',' || c == 'E' || c == 'e' ||
          ((c == '+' || c == '-') && !pattern.empty() && (pattern.back() == 'E' || pattern.back() == 'e'))) {
        if (c == ',' && !seenPattern) {
          (seenPattern ? suffix : prefix) += c;
          continue;
        }
        pattern += c;
        seenPattern = true;
      } else if (c == '%') {
        // Scaling happens before any rounding, so 0.125 under "0%" is rounded as 12.5 and shows as
        // "13%".
        value *= 100;
        (seenPattern ? suffix : prefix) += c;
      } else if (c == '@') {
        (seenPattern ? suffix : prefix) += NumberFormat::General(value);
      } else {
        (seenPattern ? suffix : prefix) += c;
      }
    }
  }
  // Without digit placeholders only the text remains. An empty section therefore hides the value,
  // which is how ";;;" shows nothing.
  if (pattern.empty()) return prefix + suffix;
  // Scientific.
  const size_t ePos = pattern.find_first_of("Ee");
  if (ePos != std::string::npos) {
    const std::string mantissa = pattern.substr(0, ePos);
    const size_t dot = mantissa.find('.');
    const int decimals = dot == std::string::npos ? 0 : static_cast<int>(mantissa.size() - dot - 1);
    const std::string expPart = pattern.substr(ePos + 1);
    // The sign is not counted as a digit: "+00" asks for at least two, so 1234 under "0.00E+00"
    // shows as "1.23E+03".
    const size_t expDigits = std::max<size_t>(1, expPart.size() > 0 ? expPart.size() - 1 : 1);
    int exponent = value == 0 ? 0 : static_cast<int>(std::floor(std::log10(value)));
    double m = value == 0 ? 0 : value / std::pow(10.0, exponent);
    std::string w, f;
    Digits(m, decimals, w, f);
    // 9.996 with two decimals rounds to 10.00, so the exponent goes up and the mantissa is formed
    // again from 0.9996, giving "1.00E+01".
    if (w.size() > 1) {  // rounding carried to 10
      ++exponent;
      Digits(value / std::pow(10.0, exponent), decimals, w, f);
    }
    std::string out = w;
    if (decimals > 0) out += "." + f;
    out += "E";
    out += exponent < 0 ? "-" : "+";
    out += Pad(std::abs(exponent), expDigits);
    return prefix + out + suffix;
  }
  // Trailing commas scale by thousands.
  while (!pattern.empty() && pattern.back() == ',') {
    // Each trailing comma is removed as it is applied, so it does not also switch on grouping:
    // 1234567 under "#,##0," becomes 1234.567 and shows as "1,235".
    value /= 1000;
    pattern.pop_back();
  }
  const size_t dot = pattern.find('.');
  const std::string intPattern = pattern.substr(0, dot);
  const std::string fracPattern = dot == std::string::npos ? "" : pattern.substr(dot + 1);
  const bool grouping = intPattern.find(',') != std::string::npos;
  size_t minInt = 0;
  for (char c : intPattern) minInt += c == '0';
  size_t minFrac = 0;
  size_t maxFrac = 0;
  for (char c : fracPattern) {
    if (c == '0' || c == '#' || c == '?') ++maxFrac;
    // The place of the last 0 sets the minimum, so "0.0#" keeps one decimal and allows two: 1.5
    // stays "1.5" and 1.25 stays "1.25".
    if (c == '0') minFrac = maxFrac;
  }
  std::string whole, fraction;
  Digits(value, static_cast<int>(maxFrac), whole, fraction);
  while (fraction.size() > minFrac && fraction.back() == '0') fraction.pop_back();
  // With no 0 left of the point, a zero whole part disappears: 0.5 under "#.##" shows as ".5".
  if (whole == "0" && minInt == 0) whole.clear();
  // Zeros are filled in before grouping so that they get separators as well: 1234 under "000,000"
  // shows as "001,234".
  if (whole.size() < minInt) whole.insert(0, minInt - whole.size(), '0');
  if (grouping) whole = Group(whole);
  std::string out = whole;
  if (dot != std::string::npos) out += "." + fraction;
  return prefix + out + suffix;
}

}  // namespace

std::string_view NumberFormat::Builtin(int id) {
  for (const BuiltinCode& b : kBuiltins) {
    if (b.id == id) return b.code;
  }
  return {};
}

// Compares exactly, including case and spaces, and gives -1 for a code that is not built in.
int NumberFormat::BuiltinId(std::string_view code) {
  for (const BuiltinCode& b : kBuiltins) {
    if (code == b.code) return b.id;
  }
  return -1;
}

bool NumberFormat::IsDateFormat(std::string_view code) {
  if (code.empty()) return false;
  std::string lower;
  for (char c : code) lower += base::LowerChar(c);
  if (lower == "general") return false;
  // The first section alone decides; date letters in later sections are not looked at.
  return SectionIsDate(Sections(code)[0]);
}

std::string NumberFormat::General(double value) {
  // Zero has to leave here, because it would otherwise fall into the exponent form below as a
  // value under 1e-9.
  if (value == 0) return "0";
  if (!std::isfinite(value)) return "#NUM!";
  const double a = std::fabs(value);
  std::string out;
  if (a >= 1e11 || a < 1e-9) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.5E", a);
    std::string s = buffer;  // d.dddddE+xx
    const size_t e = s.find('E');
    std::string mant = s.substr(0, e);
    while (mant.back() == '0') mant.pop_back();
    // With its zeros gone the mantissa may end in a bare point: 1e11 goes from "1.00000" to "1."
    // to "1", giving "1E+11".
    if (mant.back() == '.') mant.pop_back();
    std::string exp = s.substr(e + 1);
    const char sign = exp[0];
    exp = exp.substr(1);
    while (exp.size() > 2 && exp[0] == '0') exp.erase(0, 1);
    out = mant + "E" + sign + exp;
  } else {
    const int intDigits = a >= 1 ? static_cast<int>(std::floor(std::log10(a))) + 1 : 1;
    // Whole digits and decimals share ten places, so 1234.5678901 keeps six decimals and shows as
    // 1234.56789. An eleven-digit whole part leaves none.
    int decimals = std::max(0, 10 - intDigits);
    std::string whole, fraction;
    Digits(a, decimals, whole, fraction);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    out = fraction.empty() ? whole : whole + "." + fraction;
  }
  return value < 0 ? "-" + out : out;
}

std::string NumberFormat::Format(double value, std::string_view code) {
  if (!std::isfinite(value)) return "#NUM!";
  std::string lower;
  for (char c : code) lower += base::LowerChar(c);
  if (code.empty() || lower == "general") return General(value);
  const std::vector<std::string_view> sections = Sections(code);
  std::string_view section = sections[0];
  bool negate = false;
  // A negative section supplies its own sign, so the value is made positive and no minus is added:
  // -5 under "0;(0)" shows as "(5)". An empty second section is passed over and the first one is
  // used with a minus.
  if (value < 0 && sections.size() >= 2 && !sections[1].empty()) {
    section = sections[1];
    value = -value;
  } else if (value == 0 && sections.size() >= 3) {
    section = sections[2];
  } else if (value < 0) {
    negate = true;
    value = -value;
  }
  std::string sectionLower;
  for (char c : section) sectionLower += base::LowerChar(c);
  // A single section can be General as well, as in "General;(0)", so this is tested again after
  // the choice.
  if (sectionLower == "general") {
    const std::string g = General(value);
    return negate ? "-" + g : g;
  }
  const std::vector<Piece> pieces = Pieces(section);
  if (SectionIsDate(section)) {
    // A date cannot be negative or lie beyond 9999-12-31; the spreadsheet shows hashes.
    if (negate || value > kLastSerial) return "########";
    return FormatDate(value, pieces);
  }
  std::string out = FormatNumberSection(value, pieces);
  if (negate) {
    // No minus for a value that rounds to zero.
    bool allZero = true;
    // Looks at the finished text, since only that shows the rounding: -0.004 under "0.00" gives
    // "0.00" without a minus.
    for (char c : out) allZero = allZero && !(c >= '1' && c <= '9');
    if (!allZero) out = "-" + out;
  }
  return out;
}

std::string NumberFormat::FormatText(std::string_view text, std::string_view code) {
  const std::vector<std::string_view> sections = Sections(code);
  std::string_view section;
  // Text has its own fourth section. A lone section applies only if it contains '@'; under other
  // codes the text comes back unchanged.
  if (sections.size() >= 4) {
    section = sections[3];
  } else if (sections.size() == 1 && sections[0].find('@') != std::string_view::npos) {
    section = sections[0];
  } else {
    return std::string(text);
  }
  std::string out;
  for (const Piece& p : Pieces(section)) {
    if (p.kind == Piece::Literal) {
      out += p.text;
    } else {
      for (char c : p.text) {
        // Each '@' is replaced by the whole text, so "Item "@ with the quotes in the code turns A7
        // into "Item A7".
        if (c == '@') out += text;
      }
    }
  }
  return out;
}

}  // namespace xlsx
