#include "input/AddressPattern.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace zeltrak::input {
namespace {

// One part of each, no slashes in either. The usual glob walk: on a mismatch the last '*'
// takes one character more.
bool PartMatches(std::string_view pattern, std::string_view part) {
  std::size_t p = 0;
  std::size_t a = 0;
  std::size_t starAt = std::string_view::npos;
  std::size_t starTook = 0;
  while (a < part.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      starTook = a;
    } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == part[a])) {
      ++p;
      ++a;
    } else if (starAt != std::string_view::npos) {
      p = starAt + 1;
      a = ++starTook;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// The pattern positions reachable once a '*' has had its chance to match nothing.
void Close(std::string_view pattern, std::vector<bool>& states) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (states[i] && pattern[i] == '*') states[i + 1] = true;
  }
}

}  // namespace

std::string UpperCasePattern(std::string_view pattern) {
  std::string upper(pattern);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

bool HasWildcards(std::string_view pattern) {
  return pattern.find_first_of("*?") != std::string_view::npos;
}

bool PatternMatches(std::string_view pattern, std::string_view address) {
  for (;;) {
    const std::size_t patternSlash = pattern.find('/');
    const std::size_t addressSlash = address.find('/');
    if (!PartMatches(pattern.substr(0, patternSlash), address.substr(0, addressSlash))) {
      return false;
    }
    if (patternSlash == std::string_view::npos || addressSlash == std::string_view::npos) {
      return patternSlash == addressSlash;
    }
    pattern.remove_prefix(patternSlash + 1);
    address.remove_prefix(addressSlash + 1);
  }
}

bool PatternMatchesLongerThan(std::string_view pattern, std::string_view prefix) {
  // The pattern as a set of positions, fed the prefix one character at a time.
  std::vector<bool> states(pattern.size() + 1, false);
  states[0] = true;
  Close(pattern, states);
  for (const char c : prefix) {
    std::vector<bool> next(pattern.size() + 1, false);
    bool any = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
      if (!states[i]) continue;
      const char want = pattern[i];
      if (want == '*') {
        if (c != '/') next[i] = any = true;
      } else if ((want == '?' && c != '/') || want == c) {
        next[i + 1] = any = true;
      }
    }
    if (!any) return false;
    states = std::move(next);
    Close(pattern, states);
  }
  // Whatever is left of the pattern matches some string of its own (a '*' one character, a
  // '?' any but a slash, the rest themselves); one left unmatched means a character more.
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (states[i]) return true;
  }
  return false;
}

}  // namespace zeltrak::input
