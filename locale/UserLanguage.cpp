#include "locale/UserLanguage.h"

#include <string_view>

namespace zeltrak::locale {

bool IsGermanName(std::string_view name) {
  if (name.size() < 2 || name.substr(0, 2) != "de") return false;
  return name.size() == 2 || name[2] == '_' || name[2] == '.' || name[2] == '@' || name[2] == '-';
}

Language LanguageFromEnvironment(const std::function<const char*(const char*)>& variable) {
  const auto value = [&](const char* name) -> std::string_view {
    const char* text = variable(name);
    return text == nullptr ? std::string_view() : std::string_view(text);
  };
  std::string_view messages = value("LC_ALL");
  if (messages.empty()) messages = value("LC_MESSAGES");
  if (messages.empty()) messages = value("LANG");
  if (messages.empty() || messages == "C" || messages == "POSIX" || messages.starts_with("C.")) {
    return Language::kEnglish;
  }
  std::string_view languages = value("LANGUAGE");
  const std::string_view first = languages.substr(0, languages.find(':'));
  const std::string_view chosen = first.empty() ? messages : first;
  return IsGermanName(chosen) ? Language::kGerman : Language::kEnglish;
}

}  // namespace zeltrak::locale
