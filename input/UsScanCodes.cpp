#include "input/UsScanCodes.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace zeltrak::input {
namespace {

// The typing block row by row: set-1 scan codes count up along each row, and the virtual keys
// of digits and letters are their characters.
struct KeyRow {
  std::string_view keys;
  std::uint8_t firstScanCode;
};

constexpr KeyRow kTypingRows[] = {
    {"1234567890", 0x02},
    {"QWERTYUIOP", 0x10},
    {"ASDFGHJKL", 0x1E},
    {"ZXCVBNM", 0x2C},
};

// Every other key: `count` virtual keys from `virtualKey` on give the scan codes from
// `scanCode` on. Where a key sits on two scan codes (the navigation block and the numeric
// keypad), the US layout answers the first one it lists, which is the keypad's.
struct KeyRun {
  std::uint8_t virtualKey;
  std::uint8_t scanCode;
  std::uint8_t count = 1;
};

constexpr KeyRun kOtherKeys[] = {
    {0x03, 0x46},     // VK_CANCEL (Ctrl+Break)
    {0x08, 0x0E},     // VK_BACK
    {0x09, 0x0F},     // VK_TAB
    {0x0C, 0x4C},     // VK_CLEAR (keypad 5 without Num Lock)
    {0x0D, 0x1C},     // VK_RETURN
    {0x10, 0x2A},     // VK_SHIFT, as the left one
    {0x11, 0x1D},     // VK_CONTROL, as the left one
    {0x12, 0x38},     // VK_MENU, as the left one
    {0x13, 0x1D},     // VK_PAUSE (E1 1D)
    {0x14, 0x3A},     // VK_CAPITAL
    {0x1B, 0x01},     // VK_ESCAPE
    {0x20, 0x39},     // VK_SPACE
    {0x21, 0x49},     // VK_PRIOR
    {0x22, 0x51},     // VK_NEXT
    {0x23, 0x4F},     // VK_END
    {0x24, 0x47},     // VK_HOME
    {0x25, 0x4B},     // VK_LEFT
    {0x26, 0x48},     // VK_UP
    {0x27, 0x4D},     // VK_RIGHT
    {0x28, 0x50},     // VK_DOWN
    {0x2C, 0x54},     // VK_SNAPSHOT (SysRq position)
    {0x2D, 0x52},     // VK_INSERT
    {0x2E, 0x53},     // VK_DELETE
    {0x5B, 0x5B, 3},  // VK_LWIN, VK_RWIN, VK_APPS (E0 5B-5D)
    {0x5F, 0x5F},     // VK_SLEEP (E0 5F)
    // Keypad 0-9, then * + - . /
    {0x60, 0x52},
    {0x61, 0x4F},
    {0x62, 0x50},
    {0x63, 0x51},
    {0x64, 0x4B},
    {0x65, 0x4C},
    {0x66, 0x4D},
    {0x67, 0x47},
    {0x68, 0x48},
    {0x69, 0x49},
    {0x6A, 0x37},      // VK_MULTIPLY
    {0x6B, 0x4E},      // VK_ADD
    {0x6D, 0x4A},      // VK_SUBTRACT
    {0x6E, 0x53},      // VK_DECIMAL
    {0x6F, 0x35},      // VK_DIVIDE (E0 35)
    {0x70, 0x3B, 10},  // F1-F10
    {0x7A, 0x57, 2},   // F11, F12
    {0x7C, 0x64, 11},  // F13-F23
    {0x87, 0x76},      // F24
    {0x90, 0x45},      // VK_NUMLOCK
    {0x91, 0x46},      // VK_SCROLL
    // Left and right modifiers; the right ones of Ctrl and Alt carry E0.
    {0xA0, 0x2A},
    {0xA1, 0x36},
    {0xA2, 0x1D},
    {0xA3, 0x1D},
    {0xA4, 0x38},
    {0xA5, 0x38},
    // Browser, volume, media and launch keys (all E0).
    {0xA6, 0x6A},
    {0xA7, 0x69},
    {0xA8, 0x67},
    {0xA9, 0x68},
    {0xAA, 0x65},
    {0xAB, 0x66},
    {0xAC, 0x32},
    {0xAD, 0x20},
    {0xAE, 0x2E},
    {0xAF, 0x30},
    {0xB0, 0x19},
    {0xB1, 0x10},
    {0xB2, 0x24},
    {0xB3, 0x22},
    {0xB4, 0x6C},
    {0xB5, 0x6D},
    {0xB6, 0x6B},
    {0xB7, 0x21},
    // Punctuation: ; = , - . / `
    {0xBA, 0x27},
    {0xBB, 0x0D},
    {0xBC, 0x33},
    {0xBD, 0x0C},
    {0xBE, 0x34},
    {0xBF, 0x35},
    {0xC0, 0x29},
    // Punctuation: [ \ ] '
    {0xDB, 0x1A},
    {0xDC, 0x2B},
    {0xDD, 0x1B},
    {0xDE, 0x28},
    {0xE2, 0x56},  // VK_OEM_102, the extra key beside left Shift
};

constexpr std::array<std::uint8_t, 256> BuildTable() {
  std::array<std::uint8_t, 256> table{};
  for (const KeyRow& row : kTypingRows) {
    std::uint8_t scanCode = row.firstScanCode;
    for (const char key : row.keys) table[static_cast<std::uint8_t>(key)] = scanCode++;
  }
  for (const KeyRun& run : kOtherKeys) {
    for (int i = 0; i < run.count; ++i) {
      table[static_cast<std::size_t>(run.virtualKey + i)] =
          static_cast<std::uint8_t>(run.scanCode + i);
    }
  }
  return table;
}

constexpr std::array<std::uint8_t, 256> kScanCodeOf = BuildTable();

}  // namespace

std::uint32_t UsScanCodeOf(std::uint32_t virtualKey) {
  return virtualKey < kScanCodeOf.size() ? kScanCodeOf[virtualKey] : 0;
}

}  // namespace zeltrak::input
