/*
 * Maps the DesktopInput calls onto user32. Mouse and key actions are turned into flags by tables
 * indexed with the enum value, while text goes out as one batch of keyboard inputs built from
 * UTF-32. The class keeps no state: positions, sizes and monitors are asked of the system at each
 * call. Screen size is that of the primary monitor, whereas monitor boxes lie in the virtual
 * screen and may have negative corners.
 */
#include "input/windows/Win32Desktop.h"

#include <windows.h>

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "input/MonitorOrder.h"

namespace zeltrak::input::windows {
namespace {

// The system's own text for an error code, in the user's language.
std::string SystemMessage(DWORD code) {
  // With the allocate flag the system makes the buffer itself and wants the address of this
  // pointer, hence the cast. If no text is found, the length is 0 and the pointer stays null,
  // which gives an empty string; LocalFree accepts null.
  char* buffer = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  std::string text(buffer != nullptr ? buffer : "", length);
  LocalFree(buffer);
  return text;
}

// The user32 flags and data of each action, in the order of the enums.
struct MouseFlags {
  DWORD flags;
  DWORD data;
};
// Indexed directly by MouseAction, so a change to that enum's order or length needs the same
// change here. The two extra buttons share their flags and differ in the data alone.
constexpr std::array<MouseFlags, 10> kMouseFlags{{
    {MOUSEEVENTF_LEFTDOWN, 0},
    {MOUSEEVENTF_LEFTUP, 0},
    {MOUSEEVENTF_RIGHTDOWN, 0},
    {MOUSEEVENTF_RIGHTUP, 0},
    {MOUSEEVENTF_MIDDLEDOWN, 0},
    {MOUSEEVENTF_MIDDLEUP, 0},
    {MOUSEEVENTF_XDOWN, XBUTTON1},
    {MOUSEEVENTF_XUP, XBUTTON1},
    {MOUSEEVENTF_XDOWN, XBUTTON2},
    {MOUSEEVENTF_XUP, XBUTTON2},
}};
constexpr std::array<DWORD, 2> kKeyFlags{0, KEYEVENTF_KEYUP};

// Monitors beyond these are not numbered.
struct Monitors {
  std::array<DesktopRect, 16> boxes{};
  std::size_t count = 0;
};

// Called by the system once per monitor; returning FALSE ends the enumeration when the array is
// full. Right and bottom are exclusive, so edges -1280 and 0 give a width of 1280.
BOOL CALLBACK AddMonitor(HMONITOR /*monitor*/, HDC /*dc*/, LPRECT box, LPARAM data) {
  auto* monitors = reinterpret_cast<Monitors*>(data);
  if (monitors->count == monitors->boxes.size()) return FALSE;
  monitors->boxes[monitors->count++] = {box->left, box->top, box->right - box->left,
                                        box->bottom - box->top};
  return TRUE;
}

class Win32Desktop final : public DesktopInput {
 public:
  CursorReading ReadCursorPos() override {
    CursorReading reading;
    POINT point{};
    if (!GetCursorPos(&point)) {
      // Taken at once, because later system calls, the message lookup among them, may overwrite
      // it.
      const DWORD code = GetLastError();
      reading.errorCode = static_cast<int>(code);
      reading.errorMessage = SystemMessage(code);
      return reading;
    }
    return CursorReading::At({point.x, point.y});
  }

  // The leading :: picks the user32 function; without it the method would call itself.
  void SetCursorPos(std::int32_t x, std::int32_t y) override { ::SetCursorPos(x, y); }

  void MouseEvent(MouseAction action) override {
    const MouseFlags& mouse = kMouseFlags[static_cast<std::size_t>(action)];
    mouse_event(mouse.flags, 0, 0, mouse.data, 0);
  }

  void KeybdEvent(std::uint8_t virtualKey, std::uint8_t scanCode, KeyAction action) override {
    keybd_event(virtualKey, scanCode, kKeyFlags[static_cast<std::size_t>(action)], 0);
  }

  std::uint32_t MapVirtualKeyToScanCode(std::uint32_t code) override {
    return MapVirtualKeyA(code, MAPVK_VK_TO_VSC);
  }

  std::int32_t ScreenWidth() override { return GetSystemMetrics(SM_CXSCREEN); }
  std::int32_t ScreenHeight() override { return GetSystemMetrics(SM_CYSCREEN); }
  std::int32_t MonitorCount() override { return GetSystemMetrics(SM_CMONITORS); }
  bool MouseWheelPresent() override { return GetSystemMetrics(SM_MOUSEWHEELPRESENT) != 0; }

  // Windows takes the units as they are: WHEEL_DELTA (120) is one notch.
  void MouseWheel(ScrollAxis axis, std::int32_t units) override {
    // Negative units keep their bit pattern in the cast: -120 becomes 0xFFFFFF88, which the system
    // reads as signed again.
    mouse_event(axis == ScrollAxis::Vertical ? MOUSEEVENTF_WHEEL : MOUSEEVENTF_HWHEEL, 0, 0,
                static_cast<DWORD>(units), 0);
  }

  // Unicode keyboard input, one UTF-16 unit a key (both halves of a surrogate pair); line
  // feed and tab are the Enter and Tab keys, which applications expect for them.
  void TypeText(std::u32string_view text) override {
    std::vector<INPUT> inputs;
    // Four is the most one character can need: two UTF-16 units, with a press and a release for
    // each.
    inputs.reserve(text.size() * 4);
    // Adds a press and its release. For Unicode input the virtual key has to be 0 and the unit
    // travels in the scan field.
    const auto key = [&](WORD virtualKey, WORD unit, DWORD flags) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      input.ki.wVk = virtualKey;
      input.ki.wScan = unit;
      input.ki.dwFlags = flags;
      inputs.push_back(input);
      input.ki.dwFlags = flags | KEYEVENTF_KEYUP;
      inputs.push_back(input);
    };
    for (const char32_t character : text) {
      if (character == U'\n') {
        key(VK_RETURN, 0, 0);
      } else if (character == U'\t') {
        key(VK_TAB, 0, 0);
      } else if (character < 0x10000) {
        key(0, static_cast<WORD>(character), KEYEVENTF_UNICODE);
      } else {
        // U+1F600 leaves 0xF600; its upper bits, 0x3D, give 0xD83D and its lower ten, 0x200, give
        // 0xDE00. The high half must go first.
        const char32_t above = character - 0x10000;
        key(0, static_cast<WORD>(0xD800 + (above >> 10)), KEYEVENTF_UNICODE);
        key(0, static_cast<WORD>(0xDC00 + (above & 0x3FF)), KEYEVENTF_UNICODE);
      }
    }
    // One call for the whole text keeps other keyboard and mouse input from landing between its
    // keys.
    if (!inputs.empty()) SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  }

  // The monitors in the virtual screen's coordinates, which SetCursorPos takes.
  std::optional<DesktopRect> MonitorRect(std::int32_t number) override {
    Monitors monitors;
    // The enumeration finishes before the call returns, so passing the address of a local is
    // enough.
    EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    return NthMonitor(std::span(monitors.boxes.data(), monitors.count), number);
  }
};

}  // namespace

std::unique_ptr<DesktopInput> OpenWin32Desktop() { return std::make_unique<Win32Desktop>(); }

}  // namespace zeltrak::input::windows
