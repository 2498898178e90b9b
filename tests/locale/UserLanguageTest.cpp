/*
 * Checks how a set of environment variables is turned into one of the supported languages. Each
 * case carries its own map of variables, which a lookup function hands to LanguageFromEnvironment
 * in place of the process environment. The cases therefore need no setup or cleanup and do not
 * depend on the machine's own settings.
 */
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "locale/UserLanguage.h"

namespace zeltrak::locale {
namespace {

struct Case {
  const char* what;
  std::map<std::string, std::string> environment;
  Language expected;
};

// Failure messages then name the case by its description rather than dumping the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class UserLanguageTest : public testing::TestWithParam<Case> {};

TEST_P(UserLanguageTest, ReadsTheMessagesLocaleAsGettextDoes) {
  const Case& c = GetParam();
  // The lookup behaves like getenv: null for a variable that is absent, otherwise a C string. The
  // pointer stays valid during the call because it points into the map held by the test parameter.
  const Language got = LanguageFromEnvironment([&](const char* name) -> const char* {
    const auto found = c.environment.find(name);
    return found == c.environment.end() ? nullptr : found->second.c_str();
  });
  EXPECT_EQ(got, c.expected);
}

// The locale comes from LC_ALL, then LC_MESSAGES, then LANG, and the first entry of LANGUAGE
// overrides it unless that locale is C. So en_US.UTF-8 with LANGUAGE "de:en" gives German. The
// language code must match as a whole: "dex" and "da_DK.UTF-8" both fall back to English.
INSTANTIATE_TEST_SUITE_P(
    Environments, UserLanguageTest,
    testing::Values(
        Case{"nothing set", {}, Language::kEnglish},
        Case{"German LANG", {{"LANG", "de_DE.UTF-8"}}, Language::kGerman},
        Case{"Austrian, Swiss, bare", {{"LANG", "de_AT"}}, Language::kGerman},
        Case{"English LANG", {{"LANG", "en_US.UTF-8"}}, Language::kEnglish},
        Case{"Danish is not German", {{"LANG", "da_DK.UTF-8"}}, Language::kEnglish},
        Case{"a name that only starts with de", {{"LANG", "dex"}}, Language::kEnglish},
        Case{"LC_MESSAGES before LANG",
             {{"LANG", "en_GB.UTF-8"}, {"LC_MESSAGES", "de_CH.UTF-8"}},
             Language::kGerman},
        Case{"LC_ALL before both",
             {{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "de_DE.UTF-8"}, {"LC_ALL", "en_US.UTF-8"}},
             Language::kEnglish},
        Case{"LANGUAGE's first entry", {{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "de:en"}},
             Language::kGerman},
        Case{"LANGUAGE's first entry English", {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "en:de"}},
             Language::kEnglish},
        // gettext ignores LANGUAGE in the C locale, and so do we.
        Case{"C locale", {{"LC_ALL", "C"}, {"LANGUAGE", "de"}}, Language::kEnglish},
        Case{"C.UTF-8", {{"LANG", "C.UTF-8"}, {"LANGUAGE", "de"}}, Language::kEnglish},
        Case{"empty LC_ALL is unset", {{"LC_ALL", ""}, {"LANG", "de_DE.UTF-8"}},
             Language::kGerman}));

}  // namespace
}  // namespace zeltrak::locale
