/*
 * Stands in for a real desktop by appending the calls it receives to one list and answering
 * queries from its own fields. The setters change those fields without leaving a record, so a
 * caller prepares the answers first, runs the code under observation, then reads the list back.
 * Recorded calls can be compared as values, filtered down to the actions or printed as the Windows
 * calls they stand for.
 */
#include "input/recording/RecordingDesktop.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <string_view>
#include <utility>

#include "input/MonitorOrder.h"
#include "input/UsScanCodes.h"

namespace zeltrak::input {
namespace {

// The arguments of the user32 calls each action stands for, in the order of the enums.
constexpr std::array<std::string_view, 10> kMouseFlagNames{
    "MOUSEEVENTF_LEFTDOWN",        "MOUSEEVENTF_LEFTUP",         "MOUSEEVENTF_RIGHTDOWN",
    "MOUSEEVENTF_RIGHTUP",         "MOUSEEVENTF_MIDDLEDOWN",     "MOUSEEVENTF_MIDDLEUP",
    "MOUSEEVENTF_XDOWN, XBUTTON1", "MOUSEEVENTF_XUP, XBUTTON1",  "MOUSEEVENTF_XDOWN, XBUTTON2",
    "MOUSEEVENTF_XUP, XBUTTON2"};
// Indexed by the ScrollAxis value that MouseWheel() stores in `first`.
constexpr std::array<std::string_view, 2> kWheelFlagNames{"MOUSEEVENTF_WHEEL",
                                                          "MOUSEEVENTF_HWHEEL"};
constexpr std::array<std::string_view, 2> kKeyFlagNames{"0", "KEYEVENTF_KEYUP"};

// Keeps a coordinate on a screen of the given size, the last pixel being size - 1.
std::int32_t OnScreen(std::int32_t value, std::int32_t size) {
  // On a width of 1920, 2500 becomes 1919 and -5 becomes 0. The inner max keeps the upper bound
  // from falling below the lower one for a size of 0, which std::clamp does not allow.
  return std::clamp(value, 0, std::max(size - 1, 0));
}

// U+00FC and the like.
std::string CharacterName(char32_t character) {
  // Room for "U+", at most eight hex digits and the terminator; values below four digits are
  // padded with zeros.
  std::array<char, 16> text{};
  std::snprintf(text.data(), text.size(), "U+%04X", static_cast<unsigned>(character));
  return text.data();
}

}  // namespace

// The kinds left out are queries, which read the desktop and change nothing. A new kind that
// changes it must be added here, or Actions() drops it.
bool DesktopCall::IsAction() const {
  return kind == Kind::kSetCursorPos || kind == Kind::kMouseEvent || kind == Kind::kKeybdEvent ||
         kind == Kind::kMouseWheel || kind == Kind::kTypeCharacter;
}

// Which fields count depends on the kind. A key call with first 65, second 30 and key Up prints as
// "keybd_event(65, 30, KEYEVENTF_KEYUP)".
std::string DesktopCall::ToString() const {
  switch (kind) {
    case Kind::kReadCursorPos:
      return "GetCursorPos()";
    case Kind::kSetCursorPos:
      return "SetCursorPos(" + std::to_string(first) + ", " + std::to_string(second) + ")";
    case Kind::kMouseEvent:
      return "mouse_event(" + std::string(kMouseFlagNames[static_cast<std::size_t>(mouse)]) + ")";
    case Kind::kKeybdEvent:
      return "keybd_event(" + std::to_string(first) + ", " + std::to_string(second) + ", " +
             std::string(kKeyFlagNames[static_cast<std::size_t>(key)]) + ")";
    case Kind::kMapVirtualKey:
      return "MapVirtualKeyA(" + std::to_string(first) + ", MAPVK_VK_TO_VSC)";
    case Kind::kScreenWidth:
      return "GetSystemMetrics(SM_CXSCREEN)";
    case Kind::kScreenHeight:
      return "GetSystemMetrics(SM_CYSCREEN)";
    case Kind::kMonitorCount:
      return "GetSystemMetrics(SM_CMONITORS)";
    case Kind::kMouseWheelPresent:
      return "GetSystemMetrics(SM_MOUSEWHEELPRESENT)";
    case Kind::kMouseWheel:
      // `first` is used as an array index here, so a wheel call built by hand must hold a valid
      // ScrollAxis value.
      return "mouse_event(" + std::string(kWheelFlagNames[static_cast<std::size_t>(first)]) +
             ", " + std::to_string(second) + ")";
    case Kind::kTypeCharacter:
      return "SendInput(KEYEVENTF_UNICODE, " + CharacterName(static_cast<char32_t>(first)) + ")";
    case Kind::kMonitorRect:
      return "GetMonitorInfoA(monitor " + std::to_string(first) + ")";
  }
  // Reached only by a value outside the enumeration, since the cases above cover every kind.
  return {};
}

CursorReading RecordingDesktop::ReadCursorPos() {
  // Recorded before the failure check, so failed reads show up in the list as well.
  calls_.push_back({DesktopCall::Kind::kReadCursorPos});
  if (readFails_) return {false, {}, readErrorCode_, readErrorMessage_};
  return CursorReading::At(cursor_);
}

void RecordingDesktop::SetCursorPos(std::int32_t x, std::int32_t y) {
  // The record keeps the arguments as given, while the cursor is held on the screen:
  // SetCursorPos(2500, -5) at 1920 by 1080 is listed that way but leaves the cursor at (1919, 0).
  calls_.push_back({DesktopCall::Kind::kSetCursorPos, x, y});
  cursor_ = {OnScreen(x, width_), OnScreen(y, height_)};
}

void RecordingDesktop::MouseEvent(MouseAction action) {
  // The zeros fill `first` and `second`, because the braces set the fields in the order of their
  // declaration.
  calls_.push_back({DesktopCall::Kind::kMouseEvent, 0, 0, action});
}

void RecordingDesktop::KeybdEvent(std::uint8_t virtualKey, std::uint8_t scanCode,
                                  KeyAction action) {
  // The empty braces fill the unused mouse field with its zero value. Equality compares that field
  // too, so an expected call must hold the same value.
  calls_.push_back({DesktopCall::Kind::kKeybdEvent, virtualKey, scanCode, {}, action});
}

std::uint32_t RecordingDesktop::MapVirtualKeyToScanCode(std::uint32_t code) {
  calls_.push_back({DesktopCall::Kind::kMapVirtualKey, code});
  return UsScanCodeOf(code);
}

std::int32_t RecordingDesktop::ScreenWidth() {
  calls_.push_back({DesktopCall::Kind::kScreenWidth});
  return width_;
}

std::int32_t RecordingDesktop::ScreenHeight() {
  calls_.push_back({DesktopCall::Kind::kScreenHeight});
  return height_;
}

std::int32_t RecordingDesktop::MonitorCount() {
  // The count is a field of its own, which SetMonitors() does not touch.
  calls_.push_back({DesktopCall::Kind::kMonitorCount});
  return monitorCount_;
}

bool RecordingDesktop::MouseWheelPresent() {
  calls_.push_back({DesktopCall::Kind::kMouseWheelPresent});
  return mouseWheel_;
}

void RecordingDesktop::MouseWheel(ScrollAxis axis, std::int32_t units) {
  // A scoped enum does not convert by itself, hence the cast; ToString() uses the number to pick
  // the flag name.
  calls_.push_back({DesktopCall::Kind::kMouseWheel, static_cast<std::int64_t>(axis), units});
}

void RecordingDesktop::TypeText(std::u32string_view text) {
  // Empty text records nothing.
  for (const char32_t character : text) {
    calls_.push_back({DesktopCall::Kind::kTypeCharacter, character});
  }
}

std::optional<DesktopRect> RecordingDesktop::MonitorRect(std::int32_t number) {
  calls_.push_back({DesktopCall::Kind::kMonitorRect, number});
  if (monitors_.empty()) {
    // Built on each request, so it follows the latest SetScreenSize(). The span only borrows this
    // local, which lives until the return.
    const DesktopRect whole{0, 0, width_, height_};
    return NthMonitor(std::span(&whole, 1), number);
  }
  return NthMonitor(monitors_, number);
}

void RecordingDesktop::SetScreenSize(std::int32_t width, std::int32_t height) {
  // The cursor is not moved here; the new size applies from the next SetCursorPos().
  width_ = width;
  height_ = height;
}

void RecordingDesktop::SetCursorReadFailure(bool fail, int errorCode, std::string errorMessage) {
  // The code and message are stored even when `fail` is false, but reads use them only while it is
  // true.
  readFails_ = fail;
  readErrorCode_ = errorCode;
  readErrorMessage_ = std::move(errorMessage);
}

std::vector<DesktopCall> RecordingDesktop::Actions() const {
  // These are copies, so the result stays valid after ClearCalls().
  std::vector<DesktopCall> actions;
  std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(actions),
               [](const DesktopCall& call) { return call.IsAction(); });
  return actions;
}

}  // namespace zeltrak::input
