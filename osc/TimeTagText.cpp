#include <cstdint>
#include <string_view>

#include "osc/TraceText.h"

namespace zeltrak::osc {

namespace {

constexpr std::int64_t kMillisecondsPerDay = 86400000;
constexpr std::int64_t kSecondsPerDay = 86400;
// Tags read as milliseconds from 30 Dec 1899 cover 1 Jan 0001 .. 31 Dec 9999.
constexpr std::int64_t kFirstCalendarTag = -59926521599999;
constexpr std::int64_t kLastCalendarTag = 255611462399999;
// Days from 1 Jan 1970 back to the base date 30 Dec 1899.
constexpr std::int64_t kBaseDateDays = -25569;
// Seconds from 1 Jan 1900 (the NTP era) to 1 Jan 1970.
constexpr std::int64_t kNtpToUnixSeconds = 2208988800;

constexpr std::string_view kMonthNames[12] = {"January",   "February", "March",    "April",
                                              "May",       "June",     "July",     "August",
                                              "September", "October",  "November", "December"};
constexpr std::string_view kDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                           "Thursday", "Friday", "Saturday"};

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::int64_t FloorMod(std::int64_t a, std::int64_t b) { return a - FloorDiv(a, b) * b; }

// Proleptic Gregorian calendar, days counted from 1 Jan 1970 (the civil-date algorithms that
// shift the year to start in March, so the leap day falls last).
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  year -= month <= 2;
  const std::int64_t era = FloorDiv(year, 400);
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

struct Moment {
  std::int64_t year = 0;
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int weekday = 0;  // 0 = Sunday
  int yearDay = 1;  // 1..366
  int hour = 0;
  int minute = 0;
  int second = 0;
};

Moment MomentOf(std::int64_t days, std::int64_t secondOfDay) {
  Moment m;
  const std::int64_t z = days + 719468;
  const std::int64_t era = FloorDiv(z, 146097);
  const std::int64_t dayOfEra = z - era * 146097;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  m.day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  m.month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  m.year = yearOfEra + era * 400 + (m.month <= 2);
  m.weekday = static_cast<int>(FloorMod(days + 4, 7));  // 1 Jan 1970 was a Thursday
  m.yearDay = static_cast<int>(days - DaysFromCivil(m.year, 1, 1) + 1);
  m.hour = static_cast<int>(secondOfDay / 3600);
  m.minute = static_cast<int>(secondOfDay / 60 % 60);
  m.second = static_cast<int>(secondOfDay % 60);
  return m;
}

void AppendPadded(std::string& out, std::int64_t value, int width, char pad) {
  char digits[24];
  char* end = digits + sizeof digits;
  char* p = end;
  const bool negative = value < 0;
  std::uint64_t rest =
      negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  do {
    *--p = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (negative) out += '-';
  for (auto shown = end - p; shown < width; ++shown) out += pad;
  out.append(p, end);
}

int TwelveHour(int hour) { return hour % 12 == 0 ? 12 : hour % 12; }

// Removes the zeros or blanks that pad the number written from `start` on, keeping its last
// digit.
void DropPadding(std::string& out, std::size_t start) {
  std::size_t end = start;
  while (end + 1 < out.size() && (out[end] == '0' || out[end] == ' ') && out[end + 1] >= '0' &&
         out[end + 1] <= '9') {
    ++end;
  }
  out.erase(start, end - start);
}

void AppendFormatted(std::string& out, std::string_view pattern, const Moment& m);

// One conversion; false if the letter is not one we know.
bool AppendConversion(std::string& out, char letter, const Moment& m) {
  switch (letter) {
    case 'd':
      AppendPadded(out, m.day, 2, '0');
      break;
    case 'e':
      AppendPadded(out, m.day, 2, ' ');
      break;
    case 'm':
      AppendPadded(out, m.month, 2, '0');
      break;
    case 'Y':
      AppendPadded(out, m.year, 4, '0');
      break;
    case 'y':
      AppendPadded(out, (m.year % 100 + 100) % 100, 2, '0');
      break;
    case 'C':
      AppendPadded(out, FloorDiv(m.year, 100), 2, '0');
      break;
    case 'H':
      AppendPadded(out, m.hour, 2, '0');
      break;
    case 'I':
      AppendPadded(out, TwelveHour(m.hour), 2, '0');
      break;
    case 'M':
      AppendPadded(out, m.minute, 2, '0');
      break;
    case 'S':
      AppendPadded(out, m.second, 2, '0');
      break;
    case 'j':
      AppendPadded(out, m.yearDay, 3, '0');
      break;
    case 'p':
      out += m.hour < 12 ? "AM" : "PM";
      break;
    case 'r':
      AppendFormatted(out, "%I:%M:%S %p", m);
      break;
    case 'R':
      AppendFormatted(out, "%H:%M", m);
      break;
    case 'T':
      AppendFormatted(out, "%H:%M:%S", m);
      break;
    case 'D':
      AppendFormatted(out, "%m/%d/%y", m);
      break;
    case 'F':
      AppendFormatted(out, "%Y-%m-%d", m);
      break;
    case 'b':
    case 'h':
      out += kMonthNames[m.month - 1].substr(0, 3);
      break;
    case 'B':
      out += kMonthNames[m.month - 1];
      break;
    case 'a':
      out += kDayNames[m.weekday].substr(0, 3);
      break;
    case 'A':
      out += kDayNames[m.weekday];
      break;
    case 'n':
      out += '\n';
      break;
    case 't':
      out += '\t';
      break;
    case '%':
      out += '%';
      break;
    default:
      return false;
  }
  return true;
}

void AppendFormatted(std::string& out, std::string_view pattern, const Moment& m) {
  std::size_t i = 0;
  while (i < pattern.size()) {
    if (pattern[i] != '%' || i + 1 == pattern.size()) {
      out += pattern[i++];
      continue;
    }
    std::size_t letterAt = i + 1;
    // GNU's no-padding flag: the patterns made from Windows pictures say "d" and "h" with it.
    const bool unpadded = pattern[letterAt] == '-' && letterAt + 1 < pattern.size();
    if (unpadded) ++letterAt;
    // The alternative-representation modifiers change nothing here.
    if ((pattern[letterAt] == 'E' || pattern[letterAt] == 'O') && letterAt + 1 < pattern.size()) {
      ++letterAt;
    }
    const std::size_t start = out.size();
    if (AppendConversion(out, pattern[letterAt], m)) {
      if (unpadded) DropPadding(out, start);
      i = letterAt + 1;
    } else {
      out += '%';  // unknown: copied as it stands
      ++i;
    }
  }
}

void AppendDateTime(std::string& out, std::int64_t days, std::int64_t secondOfDay,
                    const RegionalSettings& settings) {
  const Moment m = MomentOf(days, secondOfDay);
  AppendFormatted(out, settings.shortDateFormat, m);
  if (m.hour != 0 || m.minute != 0 || m.second != 0) {
    out += ' ';
    AppendFormatted(out, settings.longTimeFormat, m);
  }
}

}  // namespace

void AppendTimeTagText(std::string& out, std::int64_t tag, const RegionalSettings& settings) {
  if (tag >= kFirstCalendarTag && tag <= kLastCalendarTag) {
    // Milliseconds from the base date; for a negative tag the whole days count backwards and
    // the part of a day forwards.
    const std::int64_t magnitude = tag < 0 ? -tag : tag;
    const std::int64_t wholeDays = magnitude / kMillisecondsPerDay;
    const std::int64_t millisecondOfDay = magnitude % kMillisecondsPerDay;
    const std::int64_t days = kBaseDateDays + (tag < 0 ? -wholeDays : wholeDays);
    AppendDateTime(out, days, millisecondOfDay / 1000, settings);
    return;
  }
  // Outside the calendar it is a real NTP moment: seconds since 1900 UTC in the upper half.
  const auto ntpSeconds = static_cast<std::int64_t>(static_cast<std::uint64_t>(tag) >> 32);
  const std::int64_t unixSeconds = ntpSeconds - kNtpToUnixSeconds;
  const std::int64_t local =
      unixSeconds + (settings.utcOffsetSeconds ? settings.utcOffsetSeconds(unixSeconds) : 0);
  const std::int64_t days = FloorDiv(local, kSecondsPerDay);
  AppendDateTime(out, days, local - days * kSecondsPerDay, settings);
}

}  // namespace zeltrak::osc
