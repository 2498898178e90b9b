#pragma once
// The user's regional settings that shape the float and date-time texts of the trace.

#include <cstdint>
#include <string>

namespace zeltrak::osc {

struct RegionalSettings {
  std::string decimalSeparator = ".";
  // strftime-style patterns; %Y always shows four digits.
  std::string shortDateFormat = "%d.%m.%Y";
  std::string longTimeFormat = "%H:%M:%S";
  // Seconds to add to a UTC moment (given as seconds since 1970-01-01 UTC) to get the
  // desktop's local time at that moment. Null means UTC.
  std::int32_t (*utcOffsetSeconds)(std::int64_t unixSeconds) = nullptr;
};

}  // namespace zeltrak::osc
