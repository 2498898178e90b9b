#include "locale/SystemRegionalSettings.h"

#include <windows.h>

#include <iterator>
#include <string>

#include "locale/Windows1252.h"
#include "locale/WindowsPicture.h"

namespace zeltrak::locale {
namespace {

// One setting of the user's locale, in Windows-1252 like every text the trace writes; empty
// when the system has none.
std::string UserLocaleText(LCTYPE item) {
  wchar_t wide[LOCALE_NAME_MAX_LENGTH * 2] = {};
  const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, item, wide,
                                     static_cast<int>(std::size(wide)));
  if (length <= 1) return {};  // the count includes the terminating zero
  char utf8[sizeof wide * 2] = {};
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, length - 1, utf8,
                                        static_cast<int>(sizeof utf8), nullptr, nullptr);
  std::string text;
  AppendWindows1252FromUtf8(text, std::string_view(utf8, bytes > 0 ? bytes : 0));
  return text;
}

// Seconds from 1 Jan 1601, where FILETIME counts from, to 1 Jan 1970.
constexpr std::int64_t kFileTimeToUnixSeconds = 11644473600;
constexpr std::int64_t kTicksPerSecond = 10000000;

std::int64_t SecondsOf(const FILETIME& time) {
  ULARGE_INTEGER ticks;
  ticks.LowPart = time.dwLowDateTime;
  ticks.HighPart = time.dwHighDateTime;
  return static_cast<std::int64_t>(ticks.QuadPart / kTicksPerSecond);
}

}  // namespace

osc::RegionalSettings SystemRegionalSettings() {
  osc::RegionalSettings settings;
  if (std::string decimal = UserLocaleText(LOCALE_SDECIMAL); !decimal.empty()) {
    settings.decimalSeparator = std::move(decimal);
  }
  const std::string date = PatternFromWindowsPicture(UserLocaleText(LOCALE_SSHORTDATE));
  if (!date.empty()) settings.shortDateFormat = date;
  const std::string time = PatternFromWindowsPicture(UserLocaleText(LOCALE_STIMEFORMAT));
  if (!time.empty()) settings.longTimeFormat = time;
  settings.utcOffsetSeconds = &LocalUtcOffsetSeconds;
  return settings;
}

std::int32_t LocalUtcOffsetSeconds(std::int64_t unixSeconds) {
  // FILETIME holds 1601 to far beyond any NTP moment; earlier ones have no answer.
  constexpr std::int64_t kLastSeconds = 0x7FFFFFFFFFFFFFFF / kTicksPerSecond - kFileTimeToUnixSeconds;
  if (unixSeconds < -kFileTimeToUnixSeconds || unixSeconds > kLastSeconds) return 0;
  ULARGE_INTEGER ticks;
  ticks.QuadPart =
      static_cast<ULONGLONG>(unixSeconds + kFileTimeToUnixSeconds) * kTicksPerSecond;
  const FILETIME utc{ticks.LowPart, ticks.HighPart};
  SYSTEMTIME utcTime{};
  SYSTEMTIME localTime{};
  FILETIME local{};
  // The desktop's time zone, summer time included. (The Ex form, with each year's own rules,
  // is missing from Wine.)
  if (!FileTimeToSystemTime(&utc, &utcTime) ||
      !SystemTimeToTzSpecificLocalTime(nullptr, &utcTime, &localTime) ||
      !SystemTimeToFileTime(&localTime, &local)) {
    return 0;
  }
  return static_cast<std::int32_t>(SecondsOf(local) - SecondsOf(utc));
}

}  // namespace zeltrak::locale
