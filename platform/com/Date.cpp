#include "platform/com/Date.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/com/Error.h"

namespace com {
namespace {

// Days from 1970-01-01 of a civil date (proleptic Gregorian), and back.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

YearMonthDay CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

const int64_t kOleEpoch = DaysFromCivil(1899, 12, 30);

bool ValidYmd(int y, int m, int d) {
  if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

std::string& ShortFormat() {
  static std::string format = "dd/mm/yyyy";
  return format;
}

// One piece of a short date form: a field (d, m, y) with its width, or a separator text.
struct FormatPiece {
  char field = 0;
  size_t width = 0;
  std::string separator;
};

std::vector<FormatPiece> SplitFormat(std::string_view format) {
  std::vector<FormatPiece> pieces;
  for (size_t i = 0; i < format.size();) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(format[i])));
    if (c == 'd' || c == 'm' || c == 'y') {
      size_t j = i;
      while (j < format.size() && std::tolower(static_cast<unsigned char>(format[j])) == c) ++j;
      pieces.push_back({c, j - i, {}});
      i = j;
    } else {
      if (pieces.empty() || pieces.back().field != 0) pieces.push_back({0, 0, {}});
      pieces.back().separator += format[i++];
    }
  }
  return pieces;
}

bool ParseTime(std::string_view text, int& h, int& mi, int& s) {
  h = mi = s = 0;
  unsigned uh = 0, um = 0, us = 0;
  int consumed = 0;
  std::string t(text);
  if (std::sscanf(t.c_str(), "%2u:%2u:%2u%n", &uh, &um, &us, &consumed) == 3 &&
      static_cast<size_t>(consumed) == t.size()) {
  } else if (std::sscanf(t.c_str(), "%2u:%2u%n", &uh, &um, &consumed) == 2 &&
             static_cast<size_t>(consumed) == t.size()) {
    us = 0;
  } else {
    return false;
  }
  if (uh > 23 || um > 59 || us > 59) return false;
  h = static_cast<int>(uh);
  mi = static_cast<int>(um);
  s = static_cast<int>(us);
  return true;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Splits "date[ time]" at the first blank or 'T' after the date part.
bool SplitDateTime(std::string_view text, std::string_view& date, int& h, int& mi, int& s) {
  h = mi = s = 0;
  const size_t cut = text.find_first_of(" T");
  date = text.substr(0, cut);
  if (cut == std::string_view::npos) return true;
  return ParseTime(Trim(text.substr(cut + 1)), h, mi, s);
}

}  // namespace

Date Date::FromYmd(int year, int month, int day) {
  if (!ValidYmd(year, month, day)) {
    throw Error(vbErr::InvalidCall, "Date",
                "Invalid procedure call or argument: no such date " + std::to_string(year) + "-" +
                    std::to_string(month) + "-" + std::to_string(day));
  }
  return Date(
      static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kOleEpoch));
}

Date Date::FromYmdHms(int year, int month, int day, int hour, int minute, int second) {
  const Date d = FromYmd(year, month, day);
  const double fraction = (hour * 3600 + minute * 60 + second) / 86400.0;
  // Before the zero day the time counts away from midnight, as OLE dates do.
  return Date(d.m_dValue < 0 ? d.m_dValue - fraction : d.m_dValue + fraction);
}

std::optional<Date> Date::FromIso(std::string_view text) {
  text = Trim(text);
  std::string_view datePart;
  int h = 0, mi = 0, s = 0;
  if (!SplitDateTime(text, datePart, h, mi, s)) return std::nullopt;
  if (datePart.size() != 10 || datePart[4] != '-' || datePart[7] != '-') return std::nullopt;
  int parts[3] = {0, 0, 0};
  const std::string_view fields[3] = {datePart.substr(0, 4), datePart.substr(5, 2), datePart.substr(8, 2)};
  for (int i = 0; i < 3; ++i) {
    for (char c : fields[i]) {
      if (c < '0' || c > '9') return std::nullopt;
      parts[i] = parts[i] * 10 + (c - '0');
    }
  }
  if (!ValidYmd(parts[0], parts[1], parts[2])) return std::nullopt;
  return FromYmdHms(parts[0], parts[1], parts[2], h, mi, s);
}

std::optional<Date> Date::FromShortDate(std::string_view text) {
  text = Trim(text);
  std::string_view datePart;
  int h = 0, mi = 0, s = 0;
  if (!SplitDateTime(text, datePart, h, mi, s)) return std::nullopt;
  int y = -1, m = -1, d = -1;
  size_t pos = 0;
  const auto pieces = SplitFormat(ShortFormat());
  for (size_t i = 0; i < pieces.size(); ++i) {
    const FormatPiece& piece = pieces[i];
    if (piece.field == 0) {
      if (datePart.substr(pos, piece.separator.size()) != piece.separator) return std::nullopt;
      pos += piece.separator.size();
      continue;
    }
    size_t end = pos;
    while (end < datePart.size() && datePart[end] >= '0' && datePart[end] <= '9' && end - pos < 4) ++end;
    if (end == pos) return std::nullopt;
    int value = 0;
    for (size_t k = pos; k < end; ++k) value = value * 10 + (datePart[k] - '0');
    if (piece.field == 'y') {
      if (end - pos <= 2) value += value < 30 ? 2000 : 1900;  // two-digit years, as typed
      y = value;
    } else if (piece.field == 'm') {
      m = value;
    } else {
      d = value;
    }
    pos = end;
  }
  if (pos != datePart.size() || !ValidYmd(y, m, d)) return std::nullopt;
  return FromYmdHms(y, m, d, h, mi, s);
}

std::optional<Date> Date::Parse(std::string_view text) {
  if (auto iso = FromIso(text)) return iso;
  return FromShortDate(text);
}

int32_t Date::WholeDays() const { return static_cast<int32_t>(std::trunc(m_dValue)); }

Date Date::AddDays(int32_t days) const { return Date(m_dValue + days); }

YearMonthDay Date::Ymd() const { return CivilFromDays(WholeDays() + kOleEpoch); }

int32_t Date::SecondsOfDay() const {
  const double fraction = std::fabs(m_dValue - std::trunc(m_dValue));
  return static_cast<int32_t>(std::lround(fraction * 86400.0)) % 86400;
}

std::string Date::ToIso() const {
  const YearMonthDay ymd = Ymd();
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", ymd.year, ymd.month, ymd.day);
  return buffer;
}

std::string Date::ShortDateText() const {
  const YearMonthDay ymd = Ymd();
  std::string out;
  for (const FormatPiece& piece : SplitFormat(ShortFormat())) {
    if (piece.field == 0) {
      out += piece.separator;
      continue;
    }
    const int value = piece.field == 'd' ? ymd.day : piece.field == 'm' ? ymd.month : ymd.year;
    char buffer[8];
    if (piece.field == 'y' && piece.width <= 2) {
      std::snprintf(buffer, sizeof buffer, "%02d", value % 100);
    } else if (piece.field == 'y') {
      std::snprintf(buffer, sizeof buffer, "%04d", value);
    } else {
      std::snprintf(buffer, sizeof buffer, piece.width >= 2 ? "%02d" : "%d", value);
    }
    out += buffer;
  }
  return out;
}

std::string Date::Text() const {
  const int32_t seconds = SecondsOfDay();
  char time[16];
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
  if (WholeDays() == 0) return time;
  if (seconds == 0) return ShortDateText();
  return ShortDateText() + " " + time;
}

void Date::SetShortDateFormat(std::string_view format) {
  bool day = false, month = false, year = false;
  for (const FormatPiece& piece : SplitFormat(format)) {
    day |= piece.field == 'd';
    month |= piece.field == 'm';
    year |= piece.field == 'y';
  }
  if (!day || !month || !year) {
    throw Error(vbErr::InvalidCall, "Date",
                "Invalid procedure call or argument: the short date form \"" + std::string(format) +
                    "\" needs a day, a month and a year");
  }
  ShortFormat() = std::string(format);
}

const std::string& Date::ShortDateFormat() { return ShortFormat(); }

}  // namespace com
