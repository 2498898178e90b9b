#include "locale/SystemRegionalSettings.h"

#include <langinfo.h>
#include <locale.h>
#include <time.h>

#include <string>
#include <string_view>

#include "locale/Windows1252.h"

namespace zeltrak::locale {
namespace {

// The locale's texts are in its own character set; the trace wants Windows-1252.
std::string AsWindows1252(const char* text) {
  if (text == nullptr) return {};
  const std::string_view codeset = nl_langinfo(CODESET);
  if (codeset != "UTF-8") return text;  // ASCII and the Latin-1 family pass as they are
  std::string out;
  AppendWindows1252FromUtf8(out, text);
  return out;
}

// Spells out the conversions that stand for another locale pattern, so the trace's formatter
// needs to know only the plain ones.
std::string SpelledOut(std::string_view pattern, int depth = 0) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%' || i + 1 == pattern.size() || depth > 2) {
      out += pattern[i];
      continue;
    }
    const char letter = pattern[i + 1];
    nl_item item = 0;
    if (letter == 'x') item = D_FMT;
    if (letter == 'X') item = T_FMT;
    if (letter == 'r') item = T_FMT_AMPM;
    const std::string inner = item != 0 ? AsWindows1252(nl_langinfo(item)) : std::string();
    if (inner.empty()) {
      out += pattern[i];
      out += letter;
    } else {
      out += SpelledOut(inner, depth + 1);
    }
    ++i;
  }
  return out;
}

}  // namespace

osc::RegionalSettings SystemRegionalSettings() {
  osc::RegionalSettings settings;
  const lconv* numeric = localeconv();
  if (numeric != nullptr && numeric->decimal_point != nullptr && *numeric->decimal_point != 0) {
    settings.decimalSeparator = AsWindows1252(numeric->decimal_point);
  }
  const std::string date = SpelledOut(AsWindows1252(nl_langinfo(D_FMT)));
  if (!date.empty()) settings.shortDateFormat = date;
  const std::string time = SpelledOut(AsWindows1252(nl_langinfo(T_FMT)));
  if (!time.empty()) settings.longTimeFormat = time;
  settings.utcOffsetSeconds = &LocalUtcOffsetSeconds;
  return settings;
}

std::int32_t LocalUtcOffsetSeconds(std::int64_t unixSeconds) {
  const auto moment = static_cast<time_t>(unixSeconds);
  if (static_cast<std::int64_t>(moment) != unixSeconds) return 0;
  tm local{};
  if (localtime_r(&moment, &local) == nullptr) return 0;
  return static_cast<std::int32_t>(local.tm_gmtoff);
}

}  // namespace zeltrak::locale
