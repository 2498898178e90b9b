#pragma once
// How a command's address is matched: the whole address, with or without the leading slash
// (the walker has upper-cased it already).

#include <string_view>

namespace zeltrak::input {

// `bare` is the command's address without its leading slash.
constexpr bool NamesCommand(std::string_view address, std::string_view bare) {
  if (address == bare) return true;
  return address.size() == bare.size() + 1 && address.front() == '/' && address.substr(1) == bare;
}

}  // namespace zeltrak::input
