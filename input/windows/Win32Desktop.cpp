#include "input/windows/Win32Desktop.h"

#include <windows.h>

#include <array>
#include <cstddef>
#include <string>

namespace zeltrak::input::windows {
namespace {

// The system's own text for an error code, in the user's language.
std::string SystemMessage(DWORD code) {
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

class Win32Desktop final : public DesktopInput {
 public:
  CursorReading ReadCursorPos() override {
    CursorReading reading;
    POINT point{};
    if (!GetCursorPos(&point)) {
      const DWORD code = GetLastError();
      reading.errorCode = static_cast<int>(code);
      reading.errorMessage = SystemMessage(code);
      return reading;
    }
    return CursorReading::At({point.x, point.y});
  }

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
  // Filled in by the backend's own commit that follows.
  void MouseWheel(ScrollAxis /*axis*/, std::int32_t /*units*/) override {}
  void TypeText(std::u32string_view /*text*/) override {}
  std::optional<DesktopRect> MonitorRect(std::int32_t /*number*/) override { return std::nullopt; }
};

}  // namespace

std::unique_ptr<DesktopInput> OpenWin32Desktop() { return std::make_unique<Win32Desktop>(); }

}  // namespace zeltrak::input::windows
