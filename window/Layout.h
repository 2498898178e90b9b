#pragma once
// The designed main window and reference windows as data: every control by its role, with its
// kind, text, place and size at 96 dots per inch, its font and its tab order. The views build
// their controls from these tables, so both desktops show the same window.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zeltrak::window {

// Every control of the main window, by role.
enum class Control : std::uint8_t {
  kSourceGroup,
  kHostNameCaption,
  kHostName,
  kHostAddressCaption,
  kHostAddress,
  kPortCaption,
  kPort,
  kBufferSizeCaption,
  kBufferSize,
  kScreenCaption,
  kScreen,
  kMouseCaption,
  kMouse,
  kFunctionGroup,
  kSetPort,
  kPortEntry,
  kCursorControl,
  kMonitor,
  kXCaption,
  kXSource,
  kYCaption,
  kYSource,
  kLeftCaption,
  kLeftSource,
  kHelp1,
  kHelp2,
  kHelp3,
  kHelp4,
  kHelp5,
  kKeycodes,
  kAsciiTable,
  kLog,
  kClear,
};
inline constexpr int kControlCount = static_cast<int>(Control::kClear) + 1;

enum class ControlKind : std::uint8_t {
  kGroup,    // a framed group with a caption; docked below the one before it
  kCaption,  // a fixed label; a source line's caption is as wide as its text
  kValue,    // a status value in maroon, as wide as its text
  kButton,
  kEntry,  // a one-line entry
  kCheckBox,
  kSourceList,  // a drop-down list of the ten source items, no typed text
  kLog,         // the monitor log: multi-line, editable, vertical scroll bar, wraps
};

enum class Font : std::uint8_t {
  kWindow,   // "MS Sans Serif" 11 px
  kArial13,  // "Arial" 13 px
  kSmall9,   // "Small Fonts" 9 px
  kLog,      // "Arial" 11 px
};

struct Colour {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};
inline constexpr Colour kValueColour{0x80, 0x00, 0x00};  // maroon
inline constexpr Colour kLogColour{0x00, 0x00, 0x80};    // navy

// Where a control stands: relative to its parent's top-left corner; the two groups and the log
// are docked (full width, the groups with their height, the log taking the rest).
struct ControlDesign {
  Control control;
  ControlKind kind;
  bool inFunctionGroup;  // else in the source group, or (groups, log, Clear) on the window
  std::string_view text;
  int left;
  int top;
  int width;
  int height;
  Font font;
};

inline constexpr std::string_view kMainWindowTitle = "Zeltrak";
// The outer width the main window always keeps; only its height follows the user.
inline constexpr int kMainWindowWidth = 350;
// The client height the window is designed with, before the system places it.
inline constexpr int kMainWindowDesignHeight = 696;
inline constexpr int kSourceGroupHeight = 112;
inline constexpr int kFunctionGroupHeight = 241;
inline constexpr int kLogTop = kSourceGroupHeight + kFunctionGroupHeight;

// In creation order; a later control lies in front of an earlier one where they overlap
// ("ASCII table" over "Keycodes", Clear over the log).
inline constexpr std::array<ControlDesign, kControlCount> kMainWindowDesign{{
    {Control::kSourceGroup, ControlKind::kGroup, false, "Source ", 0, 0, 0, kSourceGroupHeight,
     Font::kWindow},
    {Control::kHostNameCaption, ControlKind::kCaption, false, "Host name:", 12, 16, 51, 13,
     Font::kWindow},
    {Control::kHostName, ControlKind::kValue, false, "", 200, 16, 0, 13, Font::kWindow},
    {Control::kHostAddressCaption, ControlKind::kCaption, false, "Host address:", 12, 32, 64, 13,
     Font::kWindow},
    {Control::kHostAddress, ControlKind::kValue, false, "", 200, 32, 0, 13, Font::kWindow},
    {Control::kPortCaption, ControlKind::kCaption, false, "Port:", 12, 48, 22, 13, Font::kWindow},
    {Control::kPort, ControlKind::kValue, false, "", 200, 48, 0, 13, Font::kWindow},
    {Control::kBufferSizeCaption, ControlKind::kCaption, false, "Buffer size", 12, 64, 51, 13,
     Font::kWindow},
    {Control::kBufferSize, ControlKind::kValue, false, "", 200, 64, 0, 13, Font::kWindow},
    {Control::kScreenCaption, ControlKind::kCaption, false, "ScreenSize", 12, 80, 52, 13,
     Font::kWindow},
    {Control::kScreen, ControlKind::kValue, false, "", 200, 80, 0, 13, Font::kWindow},
    {Control::kMouseCaption, ControlKind::kCaption, false, "Mouse", 12, 94, 32, 13, Font::kWindow},
    {Control::kMouse, ControlKind::kValue, false, "", 200, 94, 0, 13, Font::kWindow},
    {Control::kFunctionGroup, ControlKind::kGroup, false, "Function ", 0, kSourceGroupHeight, 0,
     kFunctionGroupHeight, Font::kWindow},
    {Control::kSetPort, ControlKind::kButton, true, "Set Port", 8, 24, 75, 22, Font::kWindow},
    {Control::kPortEntry, ControlKind::kEntry, true, "Edit1", 88, 24, 89, 21, Font::kWindow},
    {Control::kCursorControl, ControlKind::kCheckBox, true, "Cursorcontrol", 200, 16, 121, 17,
     Font::kWindow},
    {Control::kMonitor, ControlKind::kCheckBox, true, "OSCMonitor", 200, 32, 97, 17, Font::kWindow},
    {Control::kXCaption, ControlKind::kCaption, true, "X-Coordinate", 10, 74, 73, 16,
     Font::kArial13},
    {Control::kXSource, ControlKind::kSourceList, true, "", 88, 72, 129, 21, Font::kWindow},
    {Control::kYCaption, ControlKind::kCaption, true, "Y-Coordinate", 10, 106, 75, 16,
     Font::kArial13},
    {Control::kYSource, ControlKind::kSourceList, true, "", 88, 104, 129, 21, Font::kWindow},
    {Control::kLeftCaption, ControlKind::kCaption, true, "Mouse-Down", 10, 138, 75, 16,
     Font::kArial13},
    {Control::kLeftSource, ControlKind::kSourceList, true, "", 88, 136, 129, 21, Font::kWindow},
    {Control::kHelp1, ControlKind::kCaption, true,
     "Use Message /CURSOR and up to three parameters to control Cursorposition", 8, 168, 322, 11,
     Font::kSmall9},
    {Control::kHelp2, ControlKind::kCaption, true,
     "and left Mousebutton. /CURSOR/X and /CURSOR/Y allow to control cursor", 8, 181, 311, 11,
     Font::kSmall9},
    {Control::kHelp3, ControlKind::kCaption, true,
     "with single float parameters. Other commands: /CURSOR/LEFT with float ", 8, 194, 302, 11,
     Font::kSmall9},
    {Control::kHelp4, ControlKind::kCaption, true,
     "numeric parameter; /CURSOR/LEFT/UP; CURSOR/LEFT/DOWN", 8, 208, 268, 11, Font::kSmall9},
    {Control::kHelp5, ControlKind::kCaption, true, "Keyboard /KEY/DOWN/65 /KEY/UP/65", 8, 221, 159,
     11, Font::kSmall9},
    {Control::kKeycodes, ControlKind::kButton, true, "Keycodes", 248, 221, 65, 14, Font::kWindow},
    {Control::kAsciiTable, ControlKind::kButton, true, "ASCII table", 176, 221, 75, 14,
     Font::kWindow},
    {Control::kLog, ControlKind::kLog, false, "", 0, kLogTop, 0, 0, Font::kLog},
    {Control::kClear, ControlKind::kButton, false, "Clear", 255, 360, 59, 17, Font::kWindow},
}};

// The table is indexed by role.
constexpr bool InRoleOrder() {
  for (std::size_t i = 0; i < kMainWindowDesign.size(); ++i) {
    if (static_cast<std::size_t>(kMainWindowDesign[i].control) != i) return false;
  }
  return true;
}
static_assert(InRoleOrder());

// What the log holds at start: one line of a single blank.
inline constexpr std::string_view kLogStartText = " \n";

constexpr const ControlDesign& DesignOf(Control control) {
  return kMainWindowDesign[static_cast<std::size_t>(control)];
}

// The order Tab walks, from the log on.
inline constexpr std::array<Control, 11> kTabOrder{
    Control::kLog,      Control::kSetPort,    Control::kPortEntry,  Control::kCursorControl,
    Control::kXSource,  Control::kYSource,    Control::kLeftSource, Control::kMonitor,
    Control::kKeycodes, Control::kAsciiTable, Control::kClear};

// The two reference windows.
enum class Reference : std::uint8_t { kKeycodes, kAscii };

struct ReferenceDesign {
  std::string_view title;
  int clientWidth;
  int clientHeight;
  bool toolWindow;  // small caption bar with a close box only, not sizeable
  bool centred;     // centred on the desktop at its first show, else at left/top
  int left;
  int top;
};

inline constexpr ReferenceDesign kKeycodesDesign{"Special Keycodes", 253, 374, true, true, 0, 0};
inline constexpr ReferenceDesign kAsciiDesign{"ASCII-Codes", 217, 377, false, false, 361, 348};

constexpr const ReferenceDesign& DesignOf(Reference which) {
  return which == Reference::kKeycodes ? kKeycodesDesign : kAsciiDesign;
}

}  // namespace zeltrak::window
