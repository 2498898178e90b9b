// Checks the Windows backend on a running Windows (or Wine) desktop, and checks the US scan-code
// table that the other backends answer from against the system's own MapVirtualKeyA.
// Prints every failed check and "N passed, M failed"; exit status 1 when any failed.
// Usage: win32_check [expected-width expected-height]

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>

#include <windows.h>

#include "input/UsScanCodes.h"
#include "input/windows/Win32Desktop.h"

namespace {

using zeltrak::input::CursorReading;
using zeltrak::input::DesktopInput;
using zeltrak::input::KeyAction;
using zeltrak::input::MouseAction;

int passed = 0;
int failed = 0;

void Check(bool ok, const std::string& what) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    std::printf("FAILED: %s\n", what.c_str());
  }
}

void CheckCursorRoundTrips(DesktopInput& desktop) {
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  struct Case {
    std::int32_t x, y;
    LONG expectedX, expectedY;
  };
  // On one monitor the desktop keeps the cursor on its pixels.
  for (const Case& c :
       {Case{100, 200, 100, 200}, Case{0, 0, 0, 0},
        Case{width - 1, height - 1, width - 1, height - 1},
        Case{width + 500, height + 500, width - 1, height - 1}, Case{-40, -40, 0, 0}}) {
    desktop.SetCursorPos(c.x, c.y);
    const CursorReading reading = desktop.ReadCursorPos();
    Check(reading.ok && reading.position.x == c.expectedX && reading.position.y == c.expectedY,
          "SetCursorPos(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ") read back as " +
              std::to_string(reading.position.x) + ", " + std::to_string(reading.position.y) +
              (reading.ok ? "" : " (read failed: " + reading.errorMessage + ")"));
  }
}

// The async key state shows what the system took as pressed, whoever sent it.
void CheckInputReachesTheKeyState(DesktopInput& desktop) {
  auto down = [](int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; };
  desktop.KeybdEvent(VK_SHIFT, static_cast<std::uint8_t>(desktop.MapVirtualKeyToScanCode(16)),
                     KeyAction::Down);
  Check(down(VK_SHIFT), "keybd_event press of VK_SHIFT shows it down");
  desktop.KeybdEvent(VK_SHIFT, 0x2A, KeyAction::Up);
  Check(!down(VK_SHIFT), "keybd_event release of VK_SHIFT shows it up");
  desktop.MouseEvent(MouseAction::RightDown);
  Check(down(VK_RBUTTON), "mouse_event right down shows VK_RBUTTON down");
  desktop.MouseEvent(MouseAction::RightUp);
  Check(!down(VK_RBUTTON), "mouse_event right up shows VK_RBUTTON up");
}

void CheckMetrics(DesktopInput& desktop, int argc, char** argv) {
  Check(desktop.MonitorCount() >= 1, "at least one monitor");
  if (argc >= 3) {
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    Check(desktop.ScreenWidth() == width && desktop.ScreenHeight() == height,
          "screen " + std::to_string(desktop.ScreenWidth()) + " x " +
              std::to_string(desktop.ScreenHeight()) + ", expected " + std::to_string(width) +
              " x " + std::to_string(height));
  }
  std::printf("monitors %d, screen %d x %d, wheel %d\n", desktop.MonitorCount(),
              desktop.ScreenWidth(), desktop.ScreenHeight(), desktop.MouseWheelPresent() ? 1 : 0);
}

// Codes where Wine's answer differs from what a US Windows keyboard layout gives; every other
// code must agree. Wine builds its map from the X server's keymap, and on Xvfb's keymap it
// misses some US keys and numbers extra keys (Japanese, Korean, vendor keys) from 0x60 on.
// In every case below the US table is kept.
struct KnownDifference {
  std::uint32_t first, last;
  const char* why;
};
constexpr KnownDifference kKnownDifferences[] = {
    {3, 3, "VK_CANCEL is Ctrl+Break, E0 46 on a US keyboard; Wine numbers it as an extra key"},
    {19, 19, "VK_PAUSE sends E1 1D 45; US layouts list it under 1D, Wine answers 45"},
    {21, 21, "VK_KANA: no such key on a US keyboard; Wine numbers the X Hangul key"},
    {25, 25, "VK_KANJI: no such key on a US keyboard; Wine numbers the X Hanja key"},
    {28, 29, "VK_CONVERT/NONCONVERT: Japanese keys, absent on a US keyboard"},
    {44, 44, "VK_SNAPSHOT: US layouts list it first under 54 (SysRq); Wine answers E0 37's 37"},
    {47, 47, "VK_HELP: no such key on a US keyboard"},
    {95, 95, "VK_SLEEP (E0 5F): missing from Wine's map of Xvfb's keymap"},
    {96, 105, "VK_NUMPAD0-9: the keypad's 52, 4F ... 49; Wine maps only the NumLock-off keys"},
    {124, 135, "VK_F13-F24 (64-6E, 76): Xvfb's keymap has no F13-F24"},
    {146, 146, "VK_OEM_NEC_EQUAL: no such key on a US keyboard"},
    {166, 183, "browser, volume, media and launch keys (E0 xx): missing from Wine's map"},
    {223, 223, "VK_OEM_8: no such key on a US keyboard"},
    {225, 225, "VK_OEM_AX: no such key on a US keyboard"},
    {227, 228, "VK_ICO_HELP/ICO_00: no such key on a US keyboard"},
    {233, 233, "VK_OEM_RESET: no such key on a US keyboard"},
    {235, 238, "VK_OEM_JUMP..OEM_WSCTRL: no such keys on a US keyboard"},
    {242, 243, "VK_OEM_COPY/OEM_AUTO: Japanese keys, absent on a US keyboard"},
};

const char* KnownDifferenceReason(std::uint32_t vk) {
  for (const KnownDifference& d : kKnownDifferences) {
    if (vk >= d.first && vk <= d.last) return d.why;
  }
  return nullptr;
}

void CheckScanCodesAgainstTheSystem(DesktopInput& desktop) {
  Check(MapVirtualKeyA(65, MAPVK_VK_TO_VSC) == 30, "MapVirtualKeyA(65, 0) == 30");
  Check(desktop.MapVirtualKeyToScanCode(65) == 30, "backend scan code of 65 == 30");
  int agree = 0;
  for (std::uint32_t vk = 0; vk < 256; ++vk) {
    const std::uint32_t system = MapVirtualKeyA(vk, MAPVK_VK_TO_VSC);
    const std::uint32_t table = zeltrak::input::UsScanCodeOf(vk);
    if (system == table) {
      ++agree;
      continue;
    }
    const char* why = KnownDifferenceReason(vk);
    std::printf("scan code of vk %3u: system 0x%02X, US table 0x%02X%s%s\n", vk, system, table,
                why != nullptr ? " - known: " : "", why != nullptr ? why : "");
    if (why == nullptr) Check(false, "scan code of vk " + std::to_string(vk) + " agrees");
  }
  std::printf("scan codes: %d of 256 agree\n", agree);
}

}  // namespace

int main(int argc, char** argv) {
  std::unique_ptr<DesktopInput> desktop = zeltrak::input::windows::OpenWin32Desktop();
  CheckMetrics(*desktop, argc, argv);
  CheckCursorRoundTrips(*desktop);
  CheckInputReachesTheKeyState(*desktop);
  CheckScanCodesAgainstTheSystem(*desktop);
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
