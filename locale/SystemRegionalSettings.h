#pragma once
// The user's regional settings as the system locale gives them. Call setlocale(LC_ALL, "")
// once at start-up before reading them.

#include <cstdint>

#include "osc/RegionalSettings.h"

namespace zeltrak::locale {

// Decimal separator from LC_NUMERIC; short date and long time formats from LC_TIME, as
// strftime patterns in which %x, %X and %r are spelled out from the locale's own patterns.
// Texts are Windows-1252, like everything else the trace writes.
osc::RegionalSettings SystemRegionalSettings();

// Seconds east of UTC of the desktop's time zone at the given moment (seconds since
// 1970-01-01 UTC); 0 where the system cannot tell.
std::int32_t LocalUtcOffsetSeconds(std::int64_t unixSeconds);

}  // namespace zeltrak::locale
