#include "input/uinput/UinputDesktop.h"

#include <fcntl.h>
#include <linux/uinput.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "input/MonitorOrder.h"
#include "input/UsScanCodes.h"
#include "input/WheelNotches.h"
#include "input/evdev/EvdevKeyCodes.h"

namespace zeltrak::input::uinput {
namespace {

std::string ErrorText(const char* what, int negativeErrno) {
  return std::string(what) + ": " + std::strerror(-negativeErrno);
}

input_event Event(std::uint16_t type, std::uint16_t code, std::int32_t value) {
  input_event e{};  // a zero time: the kernel stamps the event itself
  e.type = type;
  e.code = code;
  e.value = value;
  return e;
}

// One open device node; destroyed and closed with the object.
class Device {
 public:
  Device(Kernel& kernel, int fd) : kernel_(kernel), fd_(fd) {}
  ~Device() {
    if (created_) kernel_.IoctlValue(fd_, UI_DEV_DESTROY, 0);
    kernel_.Close(fd_);
  }
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // The set-up calls in the order the kernel documents; the first failure is the answer.
  int Enable(unsigned long request, unsigned long value) {
    return kernel_.IoctlValue(fd_, request, value);
  }
  int Setup(const char* name) {
    uinput_setup setup{};
    setup.id.bustype = BUS_VIRTUAL;
    std::strncpy(setup.name, name, UINPUT_MAX_NAME_SIZE - 1);
    return kernel_.IoctlData(fd_, UI_DEV_SETUP, &setup);
  }
  int Axis(std::uint16_t code, std::int32_t size) {
    uinput_abs_setup axis{};
    axis.code = code;
    axis.absinfo.minimum = 0;
    axis.absinfo.maximum = std::max(size, 1) - 1;
    return kernel_.IoctlData(fd_, UI_ABS_SETUP, &axis);
  }
  int Create() {
    const int r = kernel_.IoctlValue(fd_, UI_DEV_CREATE, 0);
    created_ = r >= 0;
    return r;
  }

  // One report: the events, closed by SYN_REPORT, in one write so it arrives whole.
  template <std::size_t N>
  void Report(const std::array<input_event, N>& events) {
    std::array<input_event, N + 1> all{};
    std::copy(events.begin(), events.end(), all.begin());
    all[N] = Event(EV_SYN, SYN_REPORT, 0);
    // Like the desktop calls it stands for, a lost report is not reported.
    kernel_.Write(fd_, all.data(), sizeof all);
  }

 private:
  Kernel& kernel_;
  int fd_;
  bool created_ = false;
};

class UinputDesktop final : public DesktopInput {
 public:
  UinputDesktop(std::unique_ptr<Device> pointer, std::unique_ptr<Device> keyboard,
                std::int32_t width, std::int32_t height, std::vector<DesktopRect> monitors,
                std::optional<TypingLayout> typing, std::string layoutName)
      : pointer_(std::move(pointer)),
        keyboard_(std::move(keyboard)),
        typing_(std::move(typing)),
        layoutName_(std::move(layoutName)),
        width_(width),
        height_(height),
        monitors_(std::move(monitors)),
        position_{width / 2, height / 2} {
    if (monitors_.empty()) monitors_.push_back({0, 0, width, height});
  }

  CursorReading ReadCursorPos() override { return CursorReading::At(position_); }

  void SetCursorPos(std::int32_t x, std::int32_t y) override {
    position_ = {std::clamp(x, 0, std::max(width_, 1) - 1),
                 std::clamp(y, 0, std::max(height_, 1) - 1)};
    pointer_->Report(std::array{Event(EV_ABS, ABS_X, position_.x),
                                Event(EV_ABS, ABS_Y, position_.y)});
  }

  void MouseEvent(MouseAction action) override {
    pointer_->Report(
        std::array{Event(EV_KEY, evdev::EvdevButtonOf(ButtonOf(action)), Presses(action) ? 1 : 0)});
  }

  void KeybdEvent(std::uint8_t virtualKey, std::uint8_t /*scanCode*/,
                  KeyAction action) override {
    const std::uint16_t code = evdev::EvdevKeyCodeOf(virtualKey);
    if (code == 0) return;
    keyboard_->Report(std::array{Event(EV_KEY, code, action == KeyAction::Up ? 0 : 1)});
  }

  std::uint32_t MapVirtualKeyToScanCode(std::uint32_t code) override { return UsScanCodeOf(code); }
  std::int32_t ScreenWidth() override { return width_; }
  std::int32_t ScreenHeight() override { return height_; }
  std::int32_t MonitorCount() override { return 1; }
  bool MouseWheelPresent() override { return false; }

  // The high-resolution wheel takes the units as they come; the classic wheel, for readers
  // that know only it, gets each notch once the units make it whole.
  void MouseWheel(ScrollAxis axis, std::int32_t units) override {
    const bool vertical = axis == ScrollAxis::Vertical;
    const std::int32_t notches = (vertical ? verticalNotches_ : horizontalNotches_).Add(units);
    const std::uint16_t fine = vertical ? REL_WHEEL_HI_RES : REL_HWHEEL_HI_RES;
    const std::uint16_t coarse = vertical ? REL_WHEEL : REL_HWHEEL;
    if (notches != 0) {
      pointer_->Report(std::array{Event(EV_REL, fine, units), Event(EV_REL, coarse, notches)});
    } else {
      pointer_->Report(std::array{Event(EV_REL, fine, units)});
    }
  }

  // The keys the session's layout has for each character: the desktop reads them with that
  // layout. A character it has no key for is left out, since any other key types another.
  void TypeText(std::u32string_view text) override {
    if (!typing_) return;  // said when the backend opened
    for (const char32_t character : text) {
      const KeyStroke stroke = typing_->StrokeOf(character);
      if (stroke.key == 0) {
        SayUntypable(character);
        continue;
      }
      if (stroke.shift) keyboard_->Report(std::array{Event(EV_KEY, KEY_LEFTSHIFT, 1)});
      if (stroke.altGr) keyboard_->Report(std::array{Event(EV_KEY, KEY_RIGHTALT, 1)});
      keyboard_->Report(std::array{Event(EV_KEY, stroke.key, 1)});
      keyboard_->Report(std::array{Event(EV_KEY, stroke.key, 0)});
      if (stroke.altGr) keyboard_->Report(std::array{Event(EV_KEY, KEY_RIGHTALT, 0)});
      if (stroke.shift) keyboard_->Report(std::array{Event(EV_KEY, KEY_LEFTSHIFT, 0)});
    }
  }

  std::optional<DesktopRect> MonitorRect(std::int32_t number) override {
    return NthMonitor(monitors_, number);
  }

 private:
  std::unique_ptr<Device> pointer_;
  std::unique_ptr<Device> keyboard_;
  std::optional<TypingLayout> typing_;  // none where the layout would not compile
  std::string layoutName_;
  std::int32_t width_;
  std::int32_t height_;
  std::vector<DesktopRect> monitors_;
  CursorPoint position_;
  WheelNotches verticalNotches_;
  WheelNotches horizontalNotches_;
  std::vector<bool> saidUntypable_;  // by character, once each

  void SayUntypable(char32_t character) {
    if (saidUntypable_.empty()) saidUntypable_.resize(0x110000);
    if (character >= saidUntypable_.size() || saidUntypable_[character]) return;
    saidUntypable_[character] = true;
    std::fprintf(stderr,
                 "zeltrak: uinput: the keyboard layout %s has no key for U+%04X; it is left out\n",
                 layoutName_.c_str(), static_cast<unsigned>(character));
  }
};

struct Bit {
  unsigned long request;  // UI_SET_EVBIT, UI_SET_KEYBIT, UI_SET_ABSBIT, UI_SET_RELBIT
  unsigned long value;
};

struct AxisSize {
  std::uint16_t code;
  std::int32_t size;
};

// Opens the node and makes the set-up calls in the order the kernel documents: the event and
// code bits, UI_DEV_SETUP, UI_ABS_SETUP per axis, UI_DEV_CREATE. The first failure ends it,
// named in `error`.
std::unique_ptr<Device> CreateDevice(Kernel& kernel, const char* path, const char* name,
                                     const std::vector<Bit>& bits,
                                     const std::vector<AxisSize>& axes, std::string& error) {
  const int fd = kernel.Open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = ErrorText(path, fd);
    return nullptr;
  }
  auto device = std::make_unique<Device>(kernel, fd);
  const auto failed = [&](const char* step, int result) {
    if (result >= 0) return false;
    error = std::string(name) + ", " + ErrorText(step, result);
    return true;
  };
  for (const Bit& bit : bits) {
    if (failed("setting its event bits", device->Enable(bit.request, bit.value))) return nullptr;
  }
  if (failed("UI_DEV_SETUP", device->Setup(name))) return nullptr;
  for (const AxisSize& axis : axes) {
    if (failed("UI_ABS_SETUP", device->Axis(axis.code, axis.size))) return nullptr;
  }
  if (failed("UI_DEV_CREATE", device->Create())) return nullptr;
  return device;
}

std::string Aside(const std::string& source) { return source.empty() ? "" : ", " + source; }

// The keys of the key commands and those the layout types text with.
std::vector<Bit> KeyboardBits(const std::optional<TypingLayout>& typing) {
  std::vector<Bit> bits = {{UI_SET_EVBIT, EV_KEY}};
  std::vector<std::uint16_t> codes;
  if (typing) codes = typing->Keys();
  for (std::uint32_t vk = 0; vk < 256; ++vk) {
    if (const std::uint16_t code = evdev::EvdevKeyCodeOf(vk)) codes.push_back(code);
  }
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  for (std::uint16_t code : codes) bits.push_back({UI_SET_KEYBIT, code});
  return bits;
}

}  // namespace

UinputOpening OpenUinputDesktop(Kernel& kernel, std::int32_t width, std::int32_t height,
                                const char* path, std::vector<DesktopRect> monitors,
                                const KeyboardLayout& layout) {
  UinputOpening opening;
  const std::vector<Bit> pointerBits = {
      {UI_SET_EVBIT, EV_KEY},          {UI_SET_KEYBIT, BTN_LEFT},
      {UI_SET_KEYBIT, BTN_RIGHT},      {UI_SET_KEYBIT, BTN_MIDDLE},
      {UI_SET_KEYBIT, BTN_SIDE},       {UI_SET_KEYBIT, BTN_EXTRA},
      {UI_SET_EVBIT, EV_ABS},          {UI_SET_ABSBIT, ABS_X},
      {UI_SET_ABSBIT, ABS_Y},          {UI_SET_EVBIT, EV_REL},
      {UI_SET_RELBIT, REL_WHEEL},      {UI_SET_RELBIT, REL_HWHEEL},
      {UI_SET_RELBIT, REL_WHEEL_HI_RES}, {UI_SET_RELBIT, REL_HWHEEL_HI_RES},
  };
  std::unique_ptr<Device> pointer = CreateDevice(
      kernel, path, kPointerName, pointerBits, {{ABS_X, width}, {ABS_Y, height}}, opening.error);
  if (!pointer) return opening;
  // Compiled first, so that the keyboard announces the keys text needs.
  std::string layoutError;
  std::optional<TypingLayout> typing = TypingLayout::Compile(layout, layoutError);
  std::unique_ptr<Device> keyboard =
      CreateDevice(kernel, path, kKeyboardName, KeyboardBits(typing), {}, opening.error);
  if (!keyboard) return opening;
  if (typing) {
    std::fprintf(stderr, "zeltrak: uinput types text with the keyboard layout %s%s\n",
                 layout.Name().c_str(), Aside(layout.source).c_str());
  } else {
    std::fprintf(stderr, "zeltrak: uinput: %s%s; /KEY/TEXT types nothing\n",
                 layoutError.c_str(), Aside(layout.source).c_str());
  }
  opening.desktop = std::make_unique<UinputDesktop>(std::move(pointer), std::move(keyboard),
                                                    width, height, std::move(monitors),
                                                    std::move(typing), layout.Name());
  return opening;
}

bool UinputWritable(const char* path) { return ::access(path, W_OK) == 0; }

}  // namespace zeltrak::input::uinput
