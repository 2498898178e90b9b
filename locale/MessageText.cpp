#include "locale/MessageText.h"

namespace zeltrak::locale {

std::string FillPlaces(std::string_view text, std::initializer_list<std::string_view> values) {
  std::string out;
  out.reserve(text.size() + 32);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}' && text[i + 1] >= '1' &&
        static_cast<std::size_t>(text[i + 1] - '1') < values.size()) {
      out += *(values.begin() + (text[i + 1] - '1'));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace zeltrak::locale
