#include <gtest/gtest.h>

#include "osc/TraceText.h"

namespace zeltrak::osc {
namespace {

std::string TagText(std::int64_t tag, const RegionalSettings& settings = {}) {
  std::string out;
  AppendTimeTagText(out, tag, settings);
  return out;
}

// 5 March 2024 14:07:09 as milliseconds after 30 Dec 1899 00:00.
constexpr std::int64_t kTuesdayAfternoon = 3918809229000;

TEST(TimeTagText, CalendarTagsAreMillisecondsFromTheBaseDate) {
  struct Case {
    std::int64_t tag;
    const char* expected;
  };
  const Case cases[] = {
      {0, "30.12.1899"},
      {1, "30.12.1899"},  // milliseconds alone show no time
      {999, "30.12.1899"},
      {1000, "30.12.1899 00:00:01"},
      {3600000, "30.12.1899 01:00:00"},
      {86399999, "30.12.1899 23:59:59"},
      {86400000, "31.12.1899"},
      {kTuesdayAfternoon + 123, "05.03.2024 14:07:09"},
      // Negative: whole days backwards, the rest of a day forwards.
      {-1, "30.12.1899"},
      {-3600000, "30.12.1899 01:00:00"},
      {-86400000, "29.12.1899"},
      {-90000000, "29.12.1899 01:00:00"},
      {-86400000LL * 365, "30.12.1898"},
      // The ends of the calendar.
      {-59926521599999, "01.01.0001 23:59:59"},
      {-59926435200000, "01.01.0001"},
      {255611462399999, "31.12.9999 23:59:59"},
      {255611376000000, "31.12.9999"},
      // Leap days of the proleptic calendar.
      {(59 + 1) * 86400000LL, "28.02.1900"},
      {(59 + 2) * 86400000LL, "01.03.1900"},  // 1900 was no leap year
      {36585LL * 86400000, "29.02.2000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TagText(c.tag), c.expected) << c.tag;
  }
}

std::int32_t OneHourEast(std::int64_t) { return 3600; }
std::int32_t FiveHoursWest(std::int64_t) { return -5 * 3600; }

TEST(TimeTagText, TagsOutsideTheCalendarAreNtpMoments) {
  // NTP seconds 3913056000 = 1 Jan 2024 00:00:00 UTC, with half a second of fraction.
  const std::int64_t newYear2024 = static_cast<std::int64_t>(0xE93C7F0080000000);
  RegionalSettings east;
  east.utcOffsetSeconds = OneHourEast;
  RegionalSettings west;
  west.utcOffsetSeconds = FiveHoursWest;
  struct Case {
    std::int64_t tag;
    const RegionalSettings* settings;
    const char* expected;
  };
  const RegionalSettings utc;
  const Case cases[] = {
      {newYear2024, &utc, "01.01.2024"},
      {newYear2024, &east, "01.01.2024 01:00:00"},
      {newYear2024, &west, "31.12.2023 19:00:00"},
      // Just past either end of the calendar range.
      {255611462400000, &utc, "01.01.1900 16:31:54"},
      {-59926521600000, &utc, "07.02.2036 02:35:43"},
      {INT64_MAX, &utc, "20.01.1968 03:14:07"},
      {INT64_MIN, &utc, "20.01.1968 03:14:08"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TagText(c.tag, *c.settings), c.expected) << c.tag;
  }
}

TEST(TimeTagText, FormatsFollowThePatterns) {
  struct Case {
    const char* pattern;
    const char* expected;
  };
  const Case cases[] = {
      {"%d.%m.%Y", "05.03.2024"},
      {"%e/%m/%y", " 5/03/24"},
      {"%C", "20"},
      {"%I:%M %p", "02:07 PM"},
      {"%r", "02:07:09 PM"},
      {"%R", "14:07"},
      {"%T", "14:07:09"},
      {"%D", "03/05/24"},
      {"%F", "2024-03-05"},
      {"%b %h %B", "Mar Mar March"},
      {"%a %A", "Tue Tuesday"},
      {"%j", "065"},
      {"%n%t%%", "\n\t%"},
      {"%Ey %Od %EY", "24 05 2024"},
      {"%Q %", "%Q %"},  // unknown and lone percent stay as they are
      {"%E", "%E"},
      {"%Ez", "%Ez"},
      {"Tag %d", "Tag 05"},
      {"%-d.%-m.%Y %-e", "5.3.2024 5"},  // no padding, as Windows' "d" and "M" want
      {"%-I %-H %-M %-j %-Y", "2 14 7 65 2024"},
      {"%-d%-", "5%-"},
      {"%-Q", "%-Q"},
      {"", ""},
  };
  for (const Case& c : cases) {
    RegionalSettings settings;
    settings.shortDateFormat = c.pattern;
    EXPECT_EQ(TagText(kTuesdayAfternoon, settings), std::string(c.expected) + " 14:07:09")
        << c.pattern;
  }
}

TEST(TimeTagText, TwelveHourClockAndFourDigitYears) {
  RegionalSettings settings;
  settings.shortDateFormat = "%Y-%j %a";
  settings.longTimeFormat = "%I %p";
  struct Case {
    std::int64_t tag;
    const char* expected;
  };
  const Case cases[] = {
      {3600000 * 12, "1899-364 Sat 12 PM"}, {3600000 * 13, "1899-364 Sat 01 PM"},
      {1000, "1899-364 Sat 12 AM"},         {-59926521599999, "0001-001 Mon 11 PM"},
      {255611376000000, "9999-365 Fri"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TagText(c.tag, settings), c.expected) << c.tag;
  }
}

}  // namespace
}  // namespace zeltrak::osc
