#pragma once
// The language the user reads the window's messages in: German for German-speaking users,
// English for everyone else.

#include <functional>
#include <string_view>

namespace zeltrak::locale {

enum class Language { kEnglish, kGerman };

// From the POSIX locale variables as `variable` gives them (nullptr or empty: unset), in the
// order gettext reads them: LC_ALL, then LC_MESSAGES, then LANG name the messages locale; the
// C and POSIX locales mean English; otherwise the first entry of LANGUAGE, where set, else that
// locale's language counts.
Language LanguageFromEnvironment(const std::function<const char*(const char*)>& variable);

// A locale or language name ("de", "de_AT.UTF-8", "de_CH@euro") is German.
bool IsGermanName(std::string_view name);

// The user's language: the environment's on POSIX systems, the user interface language on
// Windows.
Language UserLanguage();

}  // namespace zeltrak::locale
