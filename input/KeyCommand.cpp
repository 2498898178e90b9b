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

void SendKey(std::string_view entry, KeyAction action, DesktopInput& desktop) {
  // The value counts whether or not the whole entry was a number.
  const std::int32_t code = ConvertInteger(entry).value;
  const auto wideCode = static_cast<std::uint32_t>(code);
  const std::uint32_t scanCode = desktop.MapVirtualKeyToScanCode(wideCode);
  desktop.KeybdEvent(static_cast<std::uint8_t>(wideCode & 0xFFu),
                     static_cast<std::uint8_t>(scanCode & 0xFFu), action);
}

// Walks the code list in place, piece by piece between the "+" signs, in the order written.
void SendCodeList(std::string_view codeList, KeyAction action, DesktopInput& desktop) {
  while (!codeList.empty()) {
    const std::size_t plus = codeList.find('+');
    const std::string_view piece = codeList.substr(0, plus);
    const std::string_view entry = Trim(piece);
    if (!entry.empty()) SendKey(entry, action, desktop);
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
    SendCodeList(upperAddress.substr(start, kCodeListLength), test.action, desktop);
  }
}

}  // namespace zeltrak::input
