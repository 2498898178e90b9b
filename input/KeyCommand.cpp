#include "input/KeyCommand.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "input/ConvertInteger.h"

namespace zeltrak::input {
namespace {

struct KeyPrefix {
  std::string_view prefix;
  KeyAction action;
};

// Tried in this order on every message; they exclude one another.
constexpr std::array<KeyPrefix, 4> kKeyPrefixes{{
    {"KEY/DOWN", KeyAction::Down},
    {"KEY/UP", KeyAction::Up},
    {"/KEY/DOWN", KeyAction::Down},
    {"/KEY/UP", KeyAction::Up},
}};

// The code list is this many characters at most; the rest of the address is ignored.
constexpr std::size_t kCodeListLength = 8;

bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 0x20; }

std::string_view Trim(std::string_view piece) {
  while (!piece.empty() && IsTrimmed(piece.front())) piece.remove_prefix(1);
  while (!piece.empty() && IsTrimmed(piece.back())) piece.remove_suffix(1);
  return piece;
}

// The code of each piece of the code list, between the "+" signs, in the order written.
template <typename Send>
void ForEachCode(std::string_view codeList, Send&& send) {
  while (!codeList.empty()) {
    const std::size_t plus = codeList.find('+');
    const std::string_view entry = Trim(codeList.substr(0, plus));
    // The value counts whether or not the whole entry was a number.
    if (!entry.empty()) send(static_cast<std::uint32_t>(ConvertInteger(entry).value));
    if (plus == std::string_view::npos) break;
    codeList.remove_prefix(plus + 1);
  }
}

}  // namespace

void ApplyKeyCommand(std::string_view upperAddress, DesktopInput& desktop) {
  for (const KeyPrefix& test : kKeyPrefixes) {
    if (!upperAddress.starts_with(test.prefix)) continue;
    // The one character after the prefix is skipped, whatever it is.
    const std::size_t start = test.prefix.size() + 1;
    if (start >= upperAddress.size()) continue;
    // Walked in place: the hot path keeps no list.
    ForEachCode(upperAddress.substr(start, kCodeListLength),
                [&](std::uint32_t code) { SendKeyCode(code, test.action, desktop); });
  }
}

std::vector<std::string_view> KeyCommandPrefixes() {
  std::vector<std::string_view> prefixes;
  for (const KeyPrefix& entry : kKeyPrefixes) prefixes.push_back(entry.prefix);
  return prefixes;
}

std::vector<std::uint32_t> KeyCodesOf(std::string_view codeList) {
  std::vector<std::uint32_t> codes;
  ForEachCode(codeList, [&](std::uint32_t code) { codes.push_back(code); });
  return codes;
}

void SendKeyCode(std::uint32_t code, KeyAction action, DesktopInput& desktop) {
  const std::uint32_t scanCode = desktop.MapVirtualKeyToScanCode(code);
  desktop.KeybdEvent(static_cast<std::uint8_t>(code & 0xFFu),
                     static_cast<std::uint8_t>(scanCode & 0xFFu), action);
}

}  // namespace zeltrak::input
