#include "locale/WindowsPicture.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace zeltrak::locale {
namespace {

// A picture letter and the conversions for runs of one, two, three and four or more of it.
struct Letter {
  char letter;
  std::array<std::string_view, 4> byRun;
};

constexpr std::array<Letter, 9> kLetters = {{
    {'d', {"%-d", "%d", "%a", "%A"}},
    {'M', {"%-m", "%m", "%b", "%B"}},
    {'y', {"%-y", "%y", "%Y", "%Y"}},
    {'g', {"", "", "", ""}},
    {'h', {"%-I", "%I", "%I", "%I"}},
    {'H', {"%-H", "%H", "%H", "%H"}},
    {'m', {"%-M", "%M", "%M", "%M"}},
    {'s', {"%-S", "%S", "%S", "%S"}},
    {'t', {"%p", "%p", "%p", "%p"}},
}};

const Letter* LetterOf(char c) {
  const auto found =
      std::find_if(kLetters.begin(), kLetters.end(), [c](const Letter& l) { return l.letter == c; });
  return found != kLetters.end() ? &*found : nullptr;
}

// A character of the picture's text, where the pattern's own '%' must be doubled.
void AppendLiteral(std::string& out, char c) {
  if (c == '%') out += '%';
  out += c;
}

}  // namespace

std::string PatternFromWindowsPicture(std::string_view picture) {
  std::string out;
  std::size_t i = 0;
  while (i < picture.size()) {
    const char c = picture[i];
    if (c == '\'') {
      // Quoted text up to the closing quote or the end; two quotes stand for one.
      ++i;
      if (i < picture.size() && picture[i] == '\'') {
        out += '\'';
        ++i;
        continue;
      }
      while (i < picture.size()) {
        if (picture[i] == '\'') {
          if (i + 1 < picture.size() && picture[i + 1] == '\'') {
            out += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        AppendLiteral(out, picture[i++]);
      }
      continue;
    }
    const Letter* letter = LetterOf(c);
    if (letter == nullptr) {
      AppendLiteral(out, c);
      ++i;
      continue;
    }
    std::size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    out += letter->byRun[std::min<std::size_t>(run, letter->byRun.size()) - 1];
    i += run;
  }
  return out;
}

}  // namespace zeltrak::locale
