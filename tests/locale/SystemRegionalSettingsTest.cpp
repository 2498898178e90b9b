/*
 * Checks the settings read from the C library's current locale and the UTC offset worked out from
 * the TZ variable. Both are state of the whole process, so a test first sets the locale or zone
 * and then calls the code under test. The locale tests compare separators and strftime patterns,
 * and the offset test compares seconds east of UTC at fixed instants. The parameterized tests
 * build on the same fixture and so share its TearDown.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <ostream>
#include <string>

#include "locale/SystemRegionalSettings.h"

namespace zeltrak::locale {
namespace {

// Each test sets its own locale or time zone and puts the old one back.
class SystemRegionalSettingsTest : public testing::Test {
 protected:
  void TearDown() override {
    std::setlocale(LC_ALL, "C");
    if (oldTz_) {
      setenv("TZ", oldTz_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    // Changing TZ does not by itself update the C library's zone data; tzset makes it read the
    // variable again.
    tzset();
  }
  void UseTimeZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) oldTz_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }

  std::optional<std::string> oldTz_;
};

TEST_F(SystemRegionalSettingsTest, PlainLocale) {
  ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
  const osc::RegionalSettings settings = SystemRegionalSettings();
  EXPECT_EQ(settings.decimalSeparator, ".");
  EXPECT_EQ(settings.shortDateFormat, "%m/%d/%y");
  EXPECT_EQ(settings.longTimeFormat, "%H:%M:%S");
  // Only the presence of the offset function is checked, because its result depends on the zone of
  // the machine running the test.
  EXPECT_NE(settings.utcOffsetSeconds, nullptr);
}

struct LocaleCase {
  const char* name;
  const char* decimalSeparator;
  const char* shortDateFormat;
  const char* longTimeFormat;
};

// googletest finds this by argument-dependent lookup and shows the locale's name in messages
// instead of the struct's raw bytes.
void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }

class SystemLocaleTest : public SystemRegionalSettingsTest,
                         public testing::WithParamInterface<LocaleCase> {};

TEST_P(SystemLocaleTest, ReadsNumericAndTimeCategories) {
  // A null result means the locale is not installed and the current one stays in force, so going
  // on would compare the wrong locale's values.
  if (std::setlocale(LC_ALL, GetParam().name) == nullptr) {
    GTEST_SKIP() << GetParam().name << " is not available (LOCPATH="
                 << (std::getenv("LOCPATH") ? std::getenv("LOCPATH") : "") << ")";
  }
  const osc::RegionalSettings settings = SystemRegionalSettings();
  EXPECT_EQ(settings.decimalSeparator, GetParam().decimalSeparator);
  EXPECT_EQ(settings.shortDateFormat, GetParam().shortDateFormat);
  EXPECT_EQ(settings.longTimeFormat, GetParam().longTimeFormat);
}

// %r is spelled out from the locale's 12-hour pattern.
INSTANTIATE_TEST_SUITE_P(Built, SystemLocaleTest,
                         testing::Values(LocaleCase{"de_DE.UTF-8", ",", "%d.%m.%Y", "%T"},
                                         LocaleCase{"en_US.UTF-8", ".", "%m/%d/%Y",
                                                    "%I:%M:%S %p"}));

// POSIX zone strings count hours west of UTC as positive, so CET-1 is one hour east: 3600 in
// January, 7200 under the summer rule in July.
TEST_F(SystemRegionalSettingsTest, UtcOffsetFollowsTheTimeZoneAndDate) {
  // Central European time with its summer rule, written out so no zone database is needed.
  UseTimeZone("CET-1CEST,M3.5.0,M10.5.0/3");
  EXPECT_EQ(LocalUtcOffsetSeconds(1704067200), 3600);  // 2024-01-01 00:00 UTC
  EXPECT_EQ(LocalUtcOffsetSeconds(1719792000), 7200);  // 2024-07-01 00:00 UTC
  UseTimeZone("UTC0");
  // The July instant that gave 7200 above must now give 0, so an offset kept from the earlier zone
  // would fail here.
  EXPECT_EQ(LocalUtcOffsetSeconds(1719792000), 0);
  UseTimeZone("<-0330>3:30");
  // 3:30 west is -(3 * 3600 + 30 * 60) = -12600, which covers a negative offset that is not a
  // whole hour.
  EXPECT_EQ(LocalUtcOffsetSeconds(0), -12600);
}

}  // namespace
}  // namespace zeltrak::locale
