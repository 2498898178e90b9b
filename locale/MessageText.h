#pragma once
// A message of the program in both of its languages, and the filling of its {1}, {2} ...
// places with the values of the moment.

#include <initializer_list>
#include <string>
#include <string_view>

#include "locale/UserLanguage.h"

namespace zeltrak::locale {

struct TextPair {
  std::string_view german;
  std::string_view english;
};

inline std::string_view Pick(const TextPair& pair, Language language) {
  return language == Language::kGerman ? pair.german : pair.english;
}

// The text with {1}, {2} ... replaced by the values, each once, in one pass; a place without a
// value stays as it is.
std::string FillPlaces(std::string_view text, std::initializer_list<std::string_view> values);

}  // namespace zeltrak::locale
