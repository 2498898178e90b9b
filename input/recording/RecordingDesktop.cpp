#include "input/recording/RecordingDesktop.h"

#include <algorithm>
#include <utility>

#include "input/UsScanCodes.h"

namespace zeltrak::input {
namespace {

const char* MouseFlagName(std::uint32_t flags) {
  switch (flags) {
    case MOUSEEVENTF_LEFTDOWN:
      return "MOUSEEVENTF_LEFTDOWN";
    case MOUSEEVENTF_LEFTUP:
      return "MOUSEEVENTF_LEFTUP";
    case MOUSEEVENTF_RIGHTDOWN:
      return "MOUSEEVENTF_RIGHTDOWN";
    case MOUSEEVENTF_RIGHTUP:
      return "MOUSEEVENTF_RIGHTUP";
    default:
      return nullptr;
  }
}

std::string KeyFlagsText(std::uint32_t flags) {
  if (flags == 0) return "0";
  if (flags == KEYEVENTF_KEYUP) return "KEYEVENTF_KEYUP";
  return std::to_string(flags);
}

// Keeps a coordinate on a screen of the given size, the last pixel being size - 1.
std::int32_t OnScreen(std::int32_t value, std::int32_t size) {
  return std::clamp(value, 0, std::max(size - 1, 0));
}

}  // namespace

bool DesktopCall::IsAction() const {
  return kind == Kind::kSetCursorPos || kind == Kind::kMouseEvent || kind == Kind::kKeybdEvent;
}

std::string DesktopCall::ToString() const {
  switch (kind) {
    case Kind::kReadCursorPos:
      return "GetCursorPos()";
    case Kind::kSetCursorPos:
      return "SetCursorPos(" + std::to_string(first) + ", " + std::to_string(second) + ")";
    case Kind::kMouseEvent:
      if (const char* name = MouseFlagName(flags)) return std::string("mouse_event(") + name + ")";
      return "mouse_event(" + std::to_string(flags) + ")";
    case Kind::kKeybdEvent:
      return "keybd_event(" + std::to_string(first) + ", " + std::to_string(second) + ", " +
             KeyFlagsText(flags) + ")";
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
  }
  return {};
}

CursorReading RecordingDesktop::ReadCursorPos() {
  calls_.push_back({DesktopCall::Kind::kReadCursorPos});
  if (readFails_) return {false, {}, readErrorCode_, readErrorMessage_};
  return {true, cursor_, 0, {}};
}

void RecordingDesktop::SetCursorPos(std::int32_t x, std::int32_t y) {
  calls_.push_back({DesktopCall::Kind::kSetCursorPos, x, y});
  cursor_ = {OnScreen(x, width_), OnScreen(y, height_)};
}

void RecordingDesktop::MouseEvent(std::uint32_t flags) {
  calls_.push_back({DesktopCall::Kind::kMouseEvent, 0, 0, flags});
}

void RecordingDesktop::KeybdEvent(std::uint8_t virtualKey, std::uint8_t scanCode,
                                  std::uint32_t flags) {
  calls_.push_back({DesktopCall::Kind::kKeybdEvent, virtualKey, scanCode, flags});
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
  calls_.push_back({DesktopCall::Kind::kMonitorCount});
  return monitorCount_;
}

bool RecordingDesktop::MouseWheelPresent() {
  calls_.push_back({DesktopCall::Kind::kMouseWheelPresent});
  return mouseWheel_;
}

void RecordingDesktop::SetScreenSize(std::int32_t width, std::int32_t height) {
  width_ = width;
  height_ = height;
}

void RecordingDesktop::SetCursorReadFailure(bool fail, int errorCode, std::string errorMessage) {
  readFails_ = fail;
  readErrorCode_ = errorCode;
  readErrorMessage_ = std::move(errorMessage);
}

std::vector<DesktopCall> RecordingDesktop::Actions() const {
  std::vector<DesktopCall> actions;
  std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(actions),
               [](const DesktopCall& call) { return call.IsAction(); });
  return actions;
}

}  // namespace zeltrak::input
