#pragma once
// Windows writes its date and time formats as pictures ("dd.MM.yyyy", "h:mm:ss tt"); the trace
// formats with strftime-style patterns. Text work only, so it builds and is tested anywhere.

#include <string>
#include <string_view>

namespace zeltrak::locale {

// The pattern that writes what the picture shows: d, dd, ddd, dddd; M to MMMM; y, yy, yyyy;
// h, hh, H, HH, m, mm, s, ss; t and tt; text in single quotes ('' is a quote) and every other
// character as it stands. Numbers without a leading zero take GNU's "%-" flag. The era (g,
// gg) is left out, and the one-letter "t" shows the whole AM/PM, as the trace has no
// shorter marker.
std::string PatternFromWindowsPicture(std::string_view picture);

}  // namespace zeltrak::locale
