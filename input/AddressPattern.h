#pragma once
// A mapping's address pattern, matched against the upper-cased address the walker hands on.
// '*' matches any run of characters within one part between slashes, '?' one character other
// than a slash; every other character stands for itself, letter case ignored.

#include <string>
#include <string_view>

namespace zeltrak::input {

// The pattern as the walker upper-cases an address: a to z only, every other byte kept.
std::string UpperCasePattern(std::string_view pattern);

bool HasWildcards(std::string_view pattern);

// Whether the upper-cased `pattern` matches the whole upper-cased `address`. Part by part, so
// a '*' never has to look past the next slash.
bool PatternMatches(std::string_view pattern, std::string_view address);

// Whether the upper-cased `pattern` matches some address that begins with `prefix` and has at
// least one character more: how the key commands' address families are tested.
bool PatternMatchesLongerThan(std::string_view pattern, std::string_view prefix);

}  // namespace zeltrak::input
