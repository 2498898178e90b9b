/*
 * Checks the translation of Windows date and time pictures into strftime-style patterns. Each row
 * is tested twice: the pattern is compared as text, then used to format a fixed moment through the
 * OSC trace code. The second step shows that the formatter accepts the pattern and prints what the
 * picture stands for.
 */
#include <gtest/gtest.h>

#include <string>

#include "locale/WindowsPicture.h"
#include "osc/TraceText.h"

namespace zeltrak::locale {
namespace {

// 5 March 2024 14:07:09 as milliseconds after 30 Dec 1899 00:00.
constexpr std::int64_t kTuesdayAfternoon = 3918809229000;

// One row: the Windows picture, the pattern it must become and the text that pattern must print.
struct PictureCase {
  const char* picture;
  const char* pattern;
  const char* shown;  // kTuesdayAfternoon's date through the pattern
};

// The pictures of common user locales, then each letter, quoting and the pattern's own '%'.
constexpr PictureCase kCases[] = {
    {"M/d/yyyy", "%-m/%-d/%Y", "3/5/2024"},               // en-US
    {"dd.MM.yyyy", "%d.%m.%Y", "05.03.2024"},             // de-DE
    {"dd/MM/yyyy", "%d/%m/%Y", "05/03/2024"},             // en-GB, fr-FR
    {"yyyy-MM-dd", "%Y-%m-%d", "2024-03-05"},             // sv-SE
    {"yyyy/M/d", "%Y/%-m/%-d", "2024/3/5"},               // zh-CN
    {"d.M.yy", "%-d.%-m.%y", "5.3.24"},
    {"h:mm:ss tt", "%-I:%M:%S %p", "2:07:09 PM"},         // en-US time
    {"HH:mm:ss", "%H:%M:%S", "14:07:09"},                 // de-DE time
    {"H:mm:ss", "%-H:%M:%S", "14:07:09"},
    {"tt hh:mm:ss", "%p %I:%M:%S", "PM 02:07:09"},
    {"h:m:s t", "%-I:%-M:%-S %p", "2:7:9 PM"},
    {"ddd dddd ddddd", "%a %A %A", "Tue Tuesday Tuesday"},
    {"MMM MMMM", "%b %B", "Mar March"},
    {"y yyy yyyyy", "%-y %Y %Y", "24 2024 2024"},
    {"hhh HHH mmm sss ttt", "%I %H %M %S %p", "02 14 07 09 PM"},
    {"dd.MM.yyyy gg", "%d.%m.%Y ", "05.03.2024 "},
    {"'Tag' d 'of' MMMM", "Tag %-d of %B", "Tag 5 of March"},
    {"d 'd''M' M", "%-d d'M %-m", "5 d'M 3"},
    {"d '' M", "%-d ' %-m", "5 ' 3"},
    {"'unclosed d", "unclosed d", "unclosed d"},
    {"d%M 100%", "%-d%%%-m 100%%", "5%3 100%"},
    {"", "", ""},
};

TEST(WindowsPicture, BecomesThePatternThatShowsTheSame) {
  for (const PictureCase& c : kCases) {
    // A percent sign in the picture is plain text and must be doubled. "d%M 100%" becomes
    // "%-d%%%-m 100%%", which prints 5%3 100% for 5 March.
    const std::string pattern = PatternFromWindowsPicture(c.picture);
    EXPECT_EQ(pattern, c.pattern) << c.picture;
    osc::RegionalSettings settings;
    settings.shortDateFormat = pattern;
    // With an empty time format, only the picture's pattern adds text, even when the picture is
    // itself a time.
    settings.longTimeFormat = "";
    std::string shown;
    osc::AppendTimeTagText(shown, kTuesdayAfternoon, settings);
    // The formatter still writes the space that follows the date part, so it is added to the
    // expected text. The row ending in "gg" therefore ends in two spaces: its own and this one.
    EXPECT_EQ(shown, std::string(c.shown) + " ") << c.picture;
  }
}

}  // namespace
}  // namespace zeltrak::locale
