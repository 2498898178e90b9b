#include <array>
#include <cstddef>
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

// The numbers of a moment that the patterns print.
enum Field : std::uint8_t {
  kYear,
  kYearOfCentury,  // 0..99
  kCentury,
  kMonth,    // 1..12
  kDay,      // 1..31
  kYearDay,  // 1..366
  kHour,
  kHour12,  // 1..12
  kMinute,
  kSecond,
  kMonthIndex,  // 0..11, into kMonthNames
  kWeekday,     // 0 = Sunday, into kDayNames
  kFieldCount
};

using Moment = std::array<std::int64_t, kFieldCount>;

Moment MomentOf(std::int64_t days, std::int64_t secondOfDay) {
  Moment m{};
  const std::int64_t z = days + 719468;
  const std::int64_t era = FloorDiv(z, 146097);
  const std::int64_t dayOfEra = z - era * 146097;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  m[kDay] = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
  m[kMonth] = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
  m[kMonthIndex] = m[kMonth] - 1;
  m[kYear] = yearOfEra + era * 400 + (m[kMonth] <= 2);
  m[kYearOfCentury] = (m[kYear] % 100 + 100) % 100;
  m[kCentury] = FloorDiv(m[kYear], 100);
  m[kWeekday] = FloorMod(days + 4, 7);  // 1 Jan 1970 was a Thursday
  m[kYearDay] = days - DaysFromCivil(m[kYear], 1, 1) + 1;
  m[kHour] = secondOfDay / 3600;
  m[kHour12] = m[kHour] % 12 == 0 ? 12 : m[kHour] % 12;
  m[kMinute] = secondOfDay / 60 % 60;
  m[kSecond] = secondOfDay % 60;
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

// What one conversion letter prints.
enum class Piece : std::uint8_t {
  kUnknown,    // nothing: the letter is not one we know
  kNumber,     // a number of the moment, padded to `width` with `pad`
  kName,       // a month or day name, whole or its first `width` letters
  kMeridiem,   // AM or PM
  kText,       // `text` as it stands
  kShorthand,  // the pattern `text` stands for
};

struct Conversion {
  char letter = 0;
  Piece piece = Piece::kUnknown;
  Field field = kYear;
  int width = 0;
  char pad = '0';
  std::string_view text;
};

constexpr Conversion Number(char letter, Field field, int width, char pad = '0') {
  return {letter, Piece::kNumber, field, width, pad, {}};
}
constexpr Conversion Name(char letter, Field field, int letters = 0) {
  return {letter, Piece::kName, field, letters, 0, {}};
}
constexpr Conversion Meridiem(char letter) { return {letter, Piece::kMeridiem, kHour, 0, 0, {}}; }
constexpr Conversion Text(char letter, std::string_view text) {
  return {letter, Piece::kText, kYear, 0, 0, text};
}
constexpr Conversion Shorthand(char letter, std::string_view pattern) {
  return {letter, Piece::kShorthand, kYear, 0, 0, pattern};
}

// The conversions of strftime that the system's date and time patterns use.
constexpr Conversion kConversions[] = {
    Number('d', kDay, 2),
    Number('e', kDay, 2, ' '),
    Number('m', kMonth, 2),
    Number('Y', kYear, 4),
    Number('y', kYearOfCentury, 2),
    Number('C', kCentury, 2),
    Number('H', kHour, 2),
    Number('I', kHour12, 2),
    Number('M', kMinute, 2),
    Number('S', kSecond, 2),
    Number('j', kYearDay, 3),
    Name('b', kMonthIndex, 3),
    Name('h', kMonthIndex, 3),
    Name('B', kMonthIndex),
    Name('a', kWeekday, 3),
    Name('A', kWeekday),
    Meridiem('p'),
    Shorthand('r', "%I:%M:%S %p"),
    Shorthand('R', "%H:%M"),
    Shorthand('T', "%H:%M:%S"),
    Shorthand('D', "%m/%d/%y"),
    Shorthand('F', "%Y-%m-%d"),
    Text('n', "\n"),
    Text('t', "\t"),
    Text('%', "%"),
};

// Each letter's conversion, found with one look-up.
constexpr std::array<Conversion, 128> ConversionsByLetter() {
  std::array<Conversion, 128> table{};
  for (const Conversion& conversion : kConversions) {
    table[static_cast<unsigned char>(conversion.letter)] = conversion;
  }
  return table;
}

constexpr std::array<Conversion, 128> kConversionOf = ConversionsByLetter();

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
  const auto index = static_cast<unsigned char>(letter);
  if (index >= kConversionOf.size()) return false;
  const Conversion& c = kConversionOf[index];
  switch (c.piece) {
    case Piece::kUnknown:
      return false;
    case Piece::kNumber:
      AppendPadded(out, m[c.field], c.width, c.pad);
      break;
    case Piece::kName: {
      const std::string_view name = c.field == kWeekday
                                        ? kDayNames[static_cast<std::size_t>(m[kWeekday])]
                                        : kMonthNames[static_cast<std::size_t>(m[kMonthIndex])];
      out += c.width == 0 ? name : name.substr(0, static_cast<std::size_t>(c.width));
      break;
    }
    case Piece::kMeridiem:
      out += m[c.field] < 12 ? "AM" : "PM";
      break;
    case Piece::kText:
      out += c.text;
      break;
    case Piece::kShorthand:
      AppendFormatted(out, c.text, m);
      break;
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
  if (secondOfDay != 0) {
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
