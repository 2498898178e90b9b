#include "input/x11/VirtualKeySyms.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <array>

namespace zeltrak::input::x11 {
namespace {

using KeySymTable = std::array<unsigned long, 256>;

constexpr KeySymTable BuildTable() {
  KeySymTable t{};
  t[0x03] = XK_Break;  // VK_CANCEL is Ctrl+Break
  t[0x08] = XK_BackSpace;
  t[0x09] = XK_Tab;
  t[0x0C] = XK_Clear;
  t[0x0D] = XK_Return;
  // The generic modifier codes press the left-hand key, as Windows does.
  t[0x10] = XK_Shift_L;
  t[0x11] = XK_Control_L;
  t[0x12] = XK_Alt_L;
  t[0x13] = XK_Pause;
  t[0x14] = XK_Caps_Lock;
  t[0x1B] = XK_Escape;
  t[0x20] = XK_space;
  t[0x21] = XK_Prior;
  t[0x22] = XK_Next;
  t[0x23] = XK_End;
  t[0x24] = XK_Home;
  t[0x25] = XK_Left;
  t[0x26] = XK_Up;
  t[0x27] = XK_Right;
  t[0x28] = XK_Down;
  t[0x29] = XK_Select;
  t[0x2A] = XK_Print;  // VK_PRINT
  t[0x2B] = XK_Execute;
  t[0x2C] = XK_Print;  // VK_SNAPSHOT, the key labelled Print Screen
  t[0x2D] = XK_Insert;
  t[0x2E] = XK_Delete;
  t[0x2F] = XK_Help;
  for (unsigned d = 0; d <= 9; ++d) t[0x30 + d] = XK_0 + d;
  // Letter codes name keys, not characters: the unshifted symbol picks the key, Shift decides
  // the case.
  for (unsigned c = 0; c < 26; ++c) t[0x41 + c] = XK_a + c;
  t[0x5B] = XK_Super_L;
  t[0x5C] = XK_Super_R;
  t[0x5D] = XK_Menu;
  t[0x5F] = XF86XK_Sleep;
  for (unsigned d = 0; d <= 9; ++d) t[0x60 + d] = XK_KP_0 + d;
  t[0x6A] = XK_KP_Multiply;
  t[0x6B] = XK_KP_Add;
  t[0x6C] = XK_KP_Separator;
  t[0x6D] = XK_KP_Subtract;
  t[0x6E] = XK_KP_Decimal;
  t[0x6F] = XK_KP_Divide;
  for (unsigned f = 0; f < 24; ++f) t[0x70 + f] = XK_F1 + f;
  t[0x90] = XK_Num_Lock;
  t[0x91] = XK_Scroll_Lock;
  t[0xA0] = XK_Shift_L;
  t[0xA1] = XK_Shift_R;
  t[0xA2] = XK_Control_L;
  t[0xA3] = XK_Control_R;
  t[0xA4] = XK_Alt_L;
  t[0xA5] = XK_Alt_R;
  // The punctuation keys of a US layout, by their unshifted symbol.
  t[0xBA] = XK_semicolon;
  t[0xBB] = XK_equal;
  t[0xBC] = XK_comma;
  t[0xBD] = XK_minus;
  t[0xBE] = XK_period;
  t[0xBF] = XK_slash;
  t[0xC0] = XK_grave;
  t[0xDB] = XK_bracketleft;
  t[0xDC] = XK_backslash;
  t[0xDD] = XK_bracketright;
  t[0xDE] = XK_apostrophe;
  // VK_OEM_102: the extra key between left Shift and Z of a 102-key board, whose unshifted
  // symbol X gives as "less".
  t[0xE2] = XK_less;
  return t;
}

constexpr KeySymTable kKeySyms = BuildTable();

}  // namespace

unsigned long KeySymOfVirtualKey(std::uint32_t virtualKey) {
  return virtualKey < kKeySyms.size() ? kKeySyms[virtualKey] : 0;
}

}  // namespace zeltrak::input::x11
