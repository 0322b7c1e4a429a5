#include "platform/com/Date.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/base/Calendar.h"
#include "platform/base/Text.h"
#include "platform/com/Error.h"

namespace com {
namespace {

// The days a date may name: those of the years 100 to 9999.
bool ValidYmd(int y, int m, int d) { return y >= 100 && y <= 9999 && base::IsCalendarDay({y, m, d}); }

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
    const char c = base::LowerChar(format[i]);
    if (c == 'd' || c == 'm' || c == 'y') {
      size_t j = i;
      while (j < format.size() && base::LowerChar(format[j]) == c) ++j;
      pieces.push_back({c, j - i, {}});
      i = j;
    } else {
      if (pieces.empty() || pieces.back().field != 0) pieces.push_back({0, 0, {}});
      pieces.back().separator += format[i++];
    }
  }
  return pieces;
}

// Splits "date[ time]" at the first blank or 'T' after the date part.
bool SplitDateTime(std::string_view text, std::string_view& date, double& seconds) {
  seconds = 0;
  const size_t cut = text.find_first_of(" T");
  date = text.substr(0, cut);
  if (cut == std::string_view::npos) return true;
  const auto time = base::ParseTimeOfDay(base::Trim(text.substr(cut + 1), base::kBlanks));
  if (time) seconds = *time;
  return time.has_value();
}

// The date of a day that exists and a time of day in seconds.
Date DayWithTime(const base::YearMonthDay& day, double seconds) {
  const auto serial = static_cast<double>(base::SerialDay(day));
  const double fraction = seconds / 86400.0;
  // Before the zero day the time counts away from midnight, as OLE dates do.
  return Date(serial < 0 ? serial - fraction : serial + fraction);
}

}  // namespace

Date Date::FromYmd(int year, int month, int day) { return FromYmdHms(year, month, day, 0, 0, 0); }

Date Date::FromYmdHms(int year, int month, int day, int hour, int minute, int second) {
  if (!ValidYmd(year, month, day)) {
    throw Error(vbErr::InvalidCall, "Date",
                "Invalid procedure call or argument: no such date " + std::to_string(year) + "-" +
                    std::to_string(month) + "-" + std::to_string(day));
  }
  return DayWithTime({year, month, day}, hour * 3600 + minute * 60 + second);
}

std::optional<Date> Date::FromIso(std::string_view text) {
  // Every stored date is read through here, nearly always as a bare day: ten characters can
  // only be "yyyy-mm-dd", read at once. Otherwise one that starts and ends with a digit (as a
  // database gives it) has no blanks to trim.
  if (text.size() == 10) {
    const auto day = base::ParseIsoDate(text);  // a calendar day of a year up to 9999
    if (!day || day->year < 100) return std::nullopt;
    return Date(static_cast<double>(base::SerialDay(*day)));
  }
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  const bool bare = !text.empty() && isDigit(text.front()) && isDigit(text.back());
  const auto parsed = base::ParseIsoDateTime(bare ? text : base::Trim(text, base::kBlanks));
  if (!parsed || !ValidYmd(parsed->day.year, parsed->day.month, parsed->day.day)) return std::nullopt;
  return DayWithTime(parsed->day, parsed->seconds);
}

std::optional<Date> Date::FromShortDate(std::string_view text) {
  text = base::Trim(text, base::kBlanks);
  std::string_view datePart;
  double seconds = 0;
  if (!SplitDateTime(text, datePart, seconds)) return std::nullopt;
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
  return DayWithTime({y, m, d}, seconds);
}

std::optional<Date> Date::Parse(std::string_view text) {
  if (auto iso = FromIso(text)) return iso;
  return FromShortDate(text);
}

int32_t Date::WholeDays() const { return static_cast<int32_t>(std::trunc(m_dValue)); }

Date Date::AddDays(int32_t days) const { return Date(m_dValue + days); }

YearMonthDay Date::Ymd() const { return base::DayOfSerial(WholeDays()); }

int32_t Date::SecondsOfDay() const {
  const double fraction = std::fabs(m_dValue - std::trunc(m_dValue));
  return static_cast<int32_t>(std::lround(fraction * 86400.0)) % 86400;
}

std::string Date::ToIso() const { return base::IsoDateText(Ymd()); }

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
