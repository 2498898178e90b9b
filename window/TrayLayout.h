#pragma once
// The controls of the stop shortcut and the tray beside the designed ones (window/Layout.h),
// in places the designed window leaves free; at 96 dpi, relative to the Function group, as
// the designed table's. They never move or resize a designed control.

#include <array>
#include <string_view>

#include "window/Layout.h"

namespace zeltrak::window {

enum class TrayControl : std::uint8_t {
  kStopSwitch,    // check box: the stop shortcut on or off
  kStopShortcut,  // entry: the shortcut in Qt's portable text
  kTrayButton,    // opens the small window of the tray's settings
};
inline constexpr int kTrayControlCount = 3;

struct TrayControlDesign {
  TrayControl control;
  ControlKind kind;
  std::string_view text;
  int left;
  int top;
  int width;
  int height;
};

// The row below OSCMonitor (x 200 to 340, 17 high), and the button right of the Mouse-Down
// list.
inline constexpr std::array<TrayControlDesign, kTrayControlCount> kTrayDesign{{
    {TrayControl::kStopSwitch, ControlKind::kCheckBox, "Stop:", 200, 50, 44, 17},
    {TrayControl::kStopShortcut, ControlKind::kEntry, "", 244, 50, 96, 17},
    {TrayControl::kTrayButton, ControlKind::kButton, "Tray && login...", 224, 136, 106, 21},
}};

// The tooltips that say what the row does, as it is too narrow to say it.
inline constexpr std::string_view kStopSwitchTip =
    "A shortcut anywhere on the desktop that unticks Cursorcontrol and releases every key and "
    "button Zeltrak holds";
inline constexpr std::string_view kStopShortcutTip =
    "The stop shortcut, e.g. Ctrl+Shift+Pause (Ctrl, Shift, Alt, Meta and one key); Return "
    "takes it, none turns it off";

// The small window of the tray's settings.
inline constexpr std::string_view kTraySettingsTitle = "Zeltrak: tray and login";
inline constexpr std::string_view kKeepRunningText = "Keep running in the tray";
inline constexpr std::string_view kStartAtLoginText = "Start at login";

// The tray menu's items, in order.
inline constexpr std::string_view kTrayShowWindow = "Show window";
inline constexpr std::string_view kTrayCursorControl = "Cursorcontrol";
inline constexpr std::string_view kTrayMappings = "Mappings";
inline constexpr std::string_view kTrayQuit = "Quit";

}  // namespace zeltrak::window
