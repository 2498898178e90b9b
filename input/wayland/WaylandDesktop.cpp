/*
 * Drives pointer, keyboard and text input through the wlroots virtual-device protocols.
 * OpenWaylandDesktop connects, lets the registry listener bind the globals, uploads a US keymap
 * and hands the connection with its devices to a WaylandDesktop. From then on calls queue
 * requests, which go out at Flush at the latest, while size and monitor queries first take in
 * waiting compositor events so that the output list is current. Coordinates are relative to the
 * top left corner of the outputs' bounding box. Proxies have to be destroyed before the display is
 * disconnected, and the teardown paths follow that order.
 */
#include "input/wayland/WaylandDesktop.h"

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <vector>

#include "input/MonitorOrder.h"
#include "input/UsScanCodes.h"
#include "input/WheelNotches.h"
#include "input/wayland/KeymapFile.h"
#include "input/wayland/TextKeymap.h"
#include "input/evdev/EvdevKeyCodes.h"
#include "virtual-keyboard-unstable-v1-client.h"
#include "wlr-virtual-pointer-unstable-v1-client.h"
#include "xdg-output-unstable-v1-client.h"

namespace zeltrak::input::wayland {
namespace {

// Linux key codes sit 8 below the keymap's key codes.
constexpr std::uint32_t kXkbKeyOffset = 8;
// The axis value of one notch, as libinput reports a wheel's (degrees of rotation).
constexpr double kAxisPerNotch = 15.0;
// Outputs beyond these are not numbered.
constexpr std::size_t kMostOutputs = 16;

// A box in the compositor's logical coordinates, so x and y may be negative. A width or height of
// 0 or less means the size is not known yet.
struct Rect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// One output as the compositor describes it: its logical box from xdg-output where offered,
// else worked out from wl_output's position, mode, scale and transform.
struct Output {
  // The registry's number for this global, kept because a removal event names nothing else.
  std::uint32_t name = 0;
  wl_output* output = nullptr;
  zxdg_output_v1* xdgOutput = nullptr;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t modeWidth = 0;
  std::int32_t modeHeight = 0;
  // Both defaults leave the mode size as it is, for a compositor that sends no scale or transform.
  std::int32_t scale = 1;
  std::int32_t transform = WL_OUTPUT_TRANSFORM_NORMAL;
  // Set by the size event, not by the position, so Box never returns a logical box without a size.
  bool hasLogical = false;
  Rect logical;

  // Without a logical box the mode is scaled first, then turned: 3840 x 2160 at scale 2 gives 1920
  // x 1080, and with transform 1 it becomes 1080 x 1920. Flooring the scale at 1 keeps a zero
  // factor from dividing.
  Rect Box() const {
    if (hasLogical) return logical;
    std::int32_t w = modeWidth / std::max(scale, 1);
    std::int32_t h = modeHeight / std::max(scale, 1);
    // The odd transform values are the quarter turns, flipped or not, so the remainder test covers
    // 1, 3, 5 and 7.
    if (transform % 2 == 1) std::swap(w, h);  // the 90 and 270 degree transforms
    return {x, y, w, h};
  }

  // Owns both proxies, so an Output must not be copied; Globals keeps it behind a unique_ptr.
  ~Output() {
    if (xdgOutput != nullptr) zxdg_output_v1_destroy(xdgOutput);
    if (output != nullptr) wl_output_destroy(output);
  }
};

// Timestamps for input requests, from a clock that does not jump when the wall time is set. The
// sum is made in 64 bits and cut to the protocol's 32, so it wraps to 0 after about 49.7 days; use
// it for differences, not as an absolute time.
std::uint32_t NowMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                                    static_cast<std::uint64_t>(now.tv_nsec) / 1000000u);
}

// The registry's globals, bound or only noted.
class Globals {
 public:
  // The listener keeps `this`, so the object has to stay at one address, and that is why it cannot
  // be copied. Nothing is known yet on return: the globals arrive when the caller next makes a
  // roundtrip. With `bind` false just the two offer flags are filled in.
  Globals(wl_display* display, bool bind) : display_(display), bind_(bind) {
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kRegistryListener, this);
  }

  ~Globals() {
    // The outputs go before the manager that made their xdg-output objects, and the registry goes
    // last. The whole destructor needs the display still connected.
    outputs_.clear();
    if (xdgOutputManager != nullptr) zxdg_output_manager_v1_destroy(xdgOutputManager);
    if (pointerManager != nullptr) zwlr_virtual_pointer_manager_v1_destroy(pointerManager);
    // The keyboard manager has no destructor request; the proxy goes with the connection.
    if (keyboardManager != nullptr) wl_proxy_destroy(reinterpret_cast<wl_proxy*>(keyboardManager));
    if (seat != nullptr) wl_seat_destroy(seat);
    wl_registry_destroy(registry_);
  }

  Globals(const Globals&) = delete;
  Globals& operator=(const Globals&) = delete;

  // xdg-output objects for outputs announced before the manager.
  void DescribeOutputs() {
    // Calling this again does no harm: outputs that already have their xdg-output object are
    // passed over.
    if (xdgOutputManager == nullptr) return;
    for (auto& output : outputs_) {
      if (output->xdgOutput == nullptr) AddXdgOutput(*output);
    }
  }

  // The bounding box of all outputs; empty while none is known.
  Rect Layout() const {
    Rect box;
    bool first = true;
    for (const auto& output : outputs_) {
      const Rect r = output->Box();
      // An output whose size has not arrived would otherwise drag the box towards its default
      // position at 0, 0.
      if (r.width <= 0 || r.height <= 0) continue;
      if (first) {
        box = r;
        first = false;
        continue;
      }
      // The far edges must be taken before x and y move, since they are worked out from the old
      // corner. A 1920 x 1080 output at 0, 0 joined by a 1280 x 1024 one at -1280, 0 gives right
      // 1920, bottom 1080, then x -1280 and width 3200.
      const std::int32_t right = std::max(box.x + box.width, r.x + r.width);
      const std::int32_t bottom = std::max(box.y + box.height, r.y + r.height);
      box.x = std::min(box.x, r.x);
      box.y = std::min(box.y, r.y);
      box.width = right - box.x;
      box.height = bottom - box.y;
    }
    return box;
  }

  std::int32_t OutputCount() const { return static_cast<std::int32_t>(outputs_.size()); }

  // The outputs' boxes relative to the layout's corner, as many as fit; how many were put.
  std::size_t Boxes(std::span<DesktopRect> boxes) const {
    const Rect layout = Layout();
    std::size_t count = 0;
    for (const auto& output : outputs_) {
      if (count == boxes.size()) break;
      const Rect r = output->Box();
      // Moves the corner to 0, 0. In a layout that starts at -1280, an output at -1280 is reported
      // at 0 and one at 0 is reported at 1280.
      boxes[count++] = {r.x - layout.x, r.y - layout.y, r.width, r.height};
    }
    return count;
  }

  // These two are set whether or not binding was asked for, which is what lets a probe read the
  // offer without creating any device manager.
  bool pointerOffered = false;
  bool keyboardOffered = false;
  wl_seat* seat = nullptr;
  zwlr_virtual_pointer_manager_v1* pointerManager = nullptr;
  zwp_virtual_keyboard_manager_v1* keyboardManager = nullptr;
  zxdg_output_manager_v1* xdgOutputManager = nullptr;

 private:
  template <typename T>
  T* Bind(std::uint32_t name, const wl_interface* interface, std::uint32_t offered,
          std::uint32_t wanted) {
    // Asking for a higher version than the compositor announced is a protocol error that ends the
    // connection, hence the smaller of the two. The caller has to pass the interface that matches
    // T.
    return static_cast<T*>(
        wl_registry_bind(registry_, name, interface, std::min(offered, wanted)));
  }

  // Runs for each announced global, during the first roundtrip and also later when an output is
  // plugged in. For the managers and the seat the first announcement wins and repeats are ignored;
  // outputs are collected.
  static void OnGlobal(void* data, wl_registry* /*registry*/, std::uint32_t name,
                       const char* interface, std::uint32_t version) {
    auto* self = static_cast<Globals*>(data);
    const std::string_view which = interface;
    if (which == zwlr_virtual_pointer_manager_v1_interface.name) {
      self->pointerOffered = true;
      if (self->bind_ && self->pointerManager == nullptr) {
        self->pointerManager = self->Bind<zwlr_virtual_pointer_manager_v1>(
            name, &zwlr_virtual_pointer_manager_v1_interface, version, 1);
      }
    } else if (which == zwp_virtual_keyboard_manager_v1_interface.name) {
      self->keyboardOffered = true;
      if (self->bind_ && self->keyboardManager == nullptr) {
        self->keyboardManager = self->Bind<zwp_virtual_keyboard_manager_v1>(
            name, &zwp_virtual_keyboard_manager_v1_interface, version, 1);
      }
    } else if (!self->bind_) {
      return;
    } else if (which == wl_seat_interface.name) {
      if (self->seat == nullptr) self->seat = self->Bind<wl_seat>(name, &wl_seat_interface, version, 1);
    } else if (which == zxdg_output_manager_v1_interface.name) {
      if (self->xdgOutputManager == nullptr) {
        // Announcement order is not fixed, so both orders are handled: the manager's arrival
        // describes the outputs seen so far, and outputs seen later are described as they are
        // added.
        self->xdgOutputManager = self->Bind<zxdg_output_manager_v1>(
            name, &zxdg_output_manager_v1_interface, version, 2);
        self->DescribeOutputs();
      }
    } else if (which == wl_output_interface.name) {
      // Allocated on its own because the listeners hold its address, which must stay the same when
      // the vector grows.
      auto output = std::make_unique<Output>();
      output->name = name;
      output->output = self->Bind<wl_output>(name, &wl_output_interface, version, 2);
      wl_output_add_listener(output->output, &kOutputListener, output.get());
      if (self->xdgOutputManager != nullptr) self->AddXdgOutput(*output);
      self->outputs_.push_back(std::move(output));
    }
  }

  static void OnGlobalRemove(void* data, wl_registry* /*registry*/, std::uint32_t name) {
    auto* self = static_cast<Globals*>(data);
    // The number may belong to a global of another kind; then nothing matches and the list is
    // unchanged. Erasing an output destroys its proxies, so its listeners are not called again.
    std::erase_if(self->outputs_, [name](const auto& output) { return output->name == name; });
  }

  void AddXdgOutput(Output& output) {
    output.xdgOutput = zxdg_output_manager_v1_get_xdg_output(xdgOutputManager, output.output);
    zxdg_output_v1_add_listener(output.xdgOutput, &kXdgOutputListener, &output);
  }

  static void OnGeometry(void* data, wl_output* /*output*/, std::int32_t x, std::int32_t y,
                         std::int32_t /*physicalWidth*/, std::int32_t /*physicalHeight*/,
                         std::int32_t /*subpixel*/, const char* /*make*/, const char* /*model*/,
                         std::int32_t transform) {
    auto* output = static_cast<Output*>(data);
    output->x = x;
    output->y = y;
    output->transform = transform;
  }
  static void OnMode(void* data, wl_output* /*output*/, std::uint32_t flags, std::int32_t width,
                     std::int32_t height, std::int32_t /*refresh*/) {
    // A compositor may list modes that are not in use; taking one of those would give the output a
    // wrong size.
    if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
    auto* output = static_cast<Output*>(data);
    output->modeWidth = width;
    output->modeHeight = height;
  }
  static void OnScale(void* data, wl_output* /*output*/, std::int32_t factor) {
    static_cast<Output*>(data)->scale = factor;
  }
  static void OnOutputDone(void* /*data*/, wl_output* /*output*/) {}
  static void OnOutputName(void* /*data*/, wl_output* /*output*/, const char* /*name*/) {}
  static void OnOutputDescription(void* /*data*/, wl_output* /*output*/, const char* /*text*/) {}

  static void OnLogicalPosition(void* data, zxdg_output_v1* /*xdg*/, std::int32_t x,
                                std::int32_t y) {
    auto* output = static_cast<Output*>(data);
    output->logical.x = x;
    output->logical.y = y;
  }
  static void OnLogicalSize(void* data, zxdg_output_v1* /*xdg*/, std::int32_t width,
                            std::int32_t height) {
    auto* output = static_cast<Output*>(data);
    output->logical.width = width;
    output->logical.height = height;
    // From here on Box prefers the logical values over those of wl_output.
    output->hasLogical = true;
  }
  static void OnXdgDone(void* /*data*/, zxdg_output_v1* /*xdg*/) {}
  static void OnXdgName(void* /*data*/, zxdg_output_v1* /*xdg*/, const char* /*name*/) {}
  static void OnXdgDescription(void* /*data*/, zxdg_output_v1* /*xdg*/, const char* /*text*/) {}

  // The entries of these tables are matched to events by position, so their order has to be that
  // of the protocol's listener structs. The static tables also outlive the proxies that point to
  // them.
  static constexpr wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};
  // Outputs are bound at version 2 at most, while the name and description events came with
  // version 4. Their handlers merely fill the table.
  static constexpr wl_output_listener kOutputListener = {
      OnGeometry, OnMode, OnOutputDone, OnScale, OnOutputName, OnOutputDescription};
  static constexpr zxdg_output_v1_listener kXdgOutputListener = {
      OnLogicalPosition, OnLogicalSize, OnXdgDone, OnXdgName, OnXdgDescription};

  wl_display* display_;
  bool bind_;
  wl_registry* registry_ = nullptr;
  std::vector<std::unique_ptr<Output>> outputs_;
};

// The US keymap handed to the compositor, and the state that tells which modifiers are down.
class Keymap {
 public:
  // Stops at the first step that fails and leaves the later pointers null, so the state alone
  // tells whether the whole chain worked. The other methods need Ok() to be true.
  Keymap() {
    context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (context_ == nullptr) return;
    // The evdev rules give key codes that are the Linux ones plus 8, which Update relies on.
    const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    keymap_ = xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap_ != nullptr) state_ = xkb_state_new(keymap_);
  }
  ~Keymap() {
    if (state_ != nullptr) xkb_state_unref(state_);
    if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
    if (context_ != nullptr) xkb_context_unref(context_);
  }
  Keymap(const Keymap&) = delete;
  Keymap& operator=(const Keymap&) = delete;

  bool Ok() const { return state_ != nullptr; }

  // The keymap in an unlinked in-memory file, as the keymap request wants it.
  int WriteToFile(std::uint32_t& size) const { return WriteKeymapToFile(keymap_, size); }

  // Takes the key's move; true when the modifiers or the layout group changed.
  bool Update(std::uint32_t linuxKey, bool down) {
    const xkb_state_component changed =
        xkb_state_update_key(state_, linuxKey + kXkbKeyOffset, down ? XKB_KEY_DOWN : XKB_KEY_UP);
    return (changed & (XKB_STATE_MODS_DEPRESSED | XKB_STATE_MODS_LATCHED | XKB_STATE_MODS_LOCKED |
                       XKB_STATE_LAYOUT_EFFECTIVE)) != 0;
  }

  std::uint32_t Mods(xkb_state_component which) const { return xkb_state_serialize_mods(state_, which); }
  std::uint32_t Group() const { return xkb_state_serialize_layout(state_, XKB_STATE_LAYOUT_EFFECTIVE); }

 private:
  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
};

// Owns the connection, both virtual devices and the globals. The pointer position is the backend's
// own record, and the keymap state mirrors the keys sent through KeybdEvent.
class WaylandDesktop final : public DesktopInput {
 public:
  WaylandDesktop(wl_display* display, std::unique_ptr<Globals> globals,
                 std::unique_ptr<Keymap> keymap, zwlr_virtual_pointer_v1* pointer,
                 zwp_virtual_keyboard_v1* keyboard)
      : display_(display),
        globals_(std::move(globals)),
        keymap_(std::move(keymap)),
        pointer_(pointer),
        keyboard_(keyboard) {
    // Read through the member, because the parameter has already been moved from. A 1920 x 1080
    // layout starts the position at 960, 540; with no output known it is 0, 0. No move is sent for
    // this.
    const Rect layout = globals_->Layout();
    position_ = {layout.width / 2, layout.height / 2};
  }

  ~WaylandDesktop() override {
    // Devices first, then the managers and registry, then a flush so that the destroy requests
    // leave before the connection closes.
    zwlr_virtual_pointer_v1_destroy(pointer_);
    zwp_virtual_keyboard_v1_destroy(keyboard_);
    globals_.reset();
    wl_display_flush(display_);
    wl_display_disconnect(display_);
  }

  WaylandDesktop(const WaylandDesktop&) = delete;
  WaylandDesktop& operator=(const WaylandDesktop&) = delete;

  CursorReading ReadCursorPos() override { return CursorReading::At(position_); }

  void SetCursorPos(std::int32_t x, std::int32_t y) override {
    const Rect layout = Layout();
    if (layout.width <= 0 || layout.height <= 0) return;  // no output to move over
    // The last valid pixel is one less than the size: on a layout 3200 wide, x 5000 becomes 3199
    // and x -40 becomes 0. The check above matters here too, as clamp needs its upper bound not to
    // be below the lower one.
    position_ = {std::clamp(x, 0, layout.width - 1), std::clamp(y, 0, layout.height - 1)};
    // The compositor puts the pointer at x / x_extent of the layout's width, and so on.
    zwlr_virtual_pointer_v1_motion_absolute(
        pointer_, NowMilliseconds(), static_cast<std::uint32_t>(position_.x),
        static_cast<std::uint32_t>(position_.y), static_cast<std::uint32_t>(layout.width),
        static_cast<std::uint32_t>(layout.height));
    // A frame closes the group of pointer events; compositors and clients may hold the motion back
    // until it comes.
    zwlr_virtual_pointer_v1_frame(pointer_);
  }

  void MouseEvent(MouseAction action) override {
    zwlr_virtual_pointer_v1_button(
        pointer_, NowMilliseconds(), evdev::EvdevButtonOf(ButtonOf(action)),
        Presses(action) ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(pointer_);
  }

  void KeybdEvent(std::uint8_t virtualKey, std::uint8_t /*scanCode*/,
                  KeyAction action) override {
    // The scan code is not used: the Linux key is found from the virtual key alone, and a key
    // without a counterpart sends nothing.
    const std::uint32_t key = evdev::EvdevKeyCodeOf(virtualKey);
    if (key == 0) return;
    const bool down = action == KeyAction::Down;
    zwp_virtual_keyboard_v1_key(
        keyboard_, NowMilliseconds(), key,
        down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    // Clients read the modifiers from the seat, not from the keys: tell it after each change.
    if (keymap_->Update(key, down)) {
      zwp_virtual_keyboard_v1_modifiers(keyboard_, keymap_->Mods(XKB_STATE_MODS_DEPRESSED),
                                        keymap_->Mods(XKB_STATE_MODS_LATCHED),
                                        keymap_->Mods(XKB_STATE_MODS_LOCKED), keymap_->Group());
    }
  }

  std::uint32_t MapVirtualKeyToScanCode(std::uint32_t code) override { return UsScanCodeOf(code); }

  std::int32_t ScreenWidth() override { return Layout().width; }
  std::int32_t ScreenHeight() override { return Layout().height; }
  std::int32_t MonitorCount() override {
    ReadPendingEvents();
    // Reports one monitor even while no output is known, so callers need not deal with a count of
    // 0.
    return std::max(globals_->OutputCount(), 1);
  }
  // Wayland tells clients of a pointer, not of its wheel.
  bool MouseWheelPresent() override { return false; }

  void Flush() override { wl_display_flush(display_); }

  // The axis value in the compositor's wheel scale, and whole notches as discrete steps once
  // the fractions add up to one, as a wheel with fine steps reports them.
  void MouseWheel(ScrollAxis axis, std::int32_t units) override {
    const bool vertical = axis == ScrollAxis::Vertical;
    // Wayland scrolls down and right for positive values.
    const std::int32_t sign = vertical ? -1 : 1;
    // Each axis has its own running count, so a part notch of vertical scrolling cannot complete a
    // horizontal one. The result is 0 until a whole notch has built up.
    const std::int32_t notches = (vertical ? verticalNotches_ : horizontalNotches_).Add(units);
    const std::uint32_t which =
        vertical ? WL_POINTER_AXIS_VERTICAL_SCROLL : WL_POINTER_AXIS_HORIZONTAL_SCROLL;
    // The value covers exactly the units of this call, independent of the count. One notch up on
    // the vertical axis gives -15, and half a notch gives -7.5, which the 24.8 fixed-point format
    // holds exactly.
    const wl_fixed_t value =
        wl_fixed_from_double(sign * kAxisPerNotch * units / static_cast<double>(kWheelUnitsPerNotch));
    const std::uint32_t time = NowMilliseconds();
    zwlr_virtual_pointer_v1_axis_source(pointer_, WL_POINTER_AXIS_SOURCE_WHEEL);
    if (notches != 0) {
      zwlr_virtual_pointer_v1_axis_discrete(pointer_, time, which, value, sign * notches);
    } else {
      // Still sent when no notch is complete, so clients that scroll smoothly see the small step.
      zwlr_virtual_pointer_v1_axis(pointer_, time, which, value);
    }
    zwlr_virtual_pointer_v1_frame(pointer_);
  }

  // A keymap of our own gives each character of the text a key for the moment; then the US
  // keymap and its modifiers come back.
  void TypeText(std::u32string_view text) override {
    TextKeymap textKeymap;
    // A held Shift or Ctrl would otherwise act on the typed characters. The keymap's own state is
    // left alone, which is what makes the restoring at the end possible.
    zwp_virtual_keyboard_v1_modifiers(keyboard_, 0, 0, 0, 0);
    while (!text.empty()) {
      // Text with more different characters than one keymap holds is typed in rounds. At least one
      // character is taken while text remains, so the loop ends.
      const std::size_t taken = textKeymap.Take(text);
      std::uint32_t size = 0;
      const int fd = textKeymap.WriteToFile(size);
      if (fd < 0) break;  // named on standard error by the keymap
      // Requests are handled in order, so the keys below are read with this keymap and those of
      // the previous round with theirs.
      zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, size);
      close(fd);
      for (const char32_t character : text.substr(0, taken)) {
        const std::uint32_t key = textKeymap.KeyOf(character);
        // A character without a key is left out and the rest is still typed.
        if (key == 0) continue;
        // These keys bypass Keymap::Update on purpose: their codes have a meaning in the text
        // keymap, and the US state would take some of them for other keys.
        zwp_virtual_keyboard_v1_key(keyboard_, NowMilliseconds(), key, WL_KEYBOARD_KEY_STATE_PRESSED);
        zwp_virtual_keyboard_v1_key(keyboard_, NowMilliseconds(), key, WL_KEYBOARD_KEY_STATE_RELEASED);
      }
      text.remove_prefix(taken);
    }
    std::uint32_t size = 0;
    const int fd = keymap_->WriteToFile(size);
    if (fd >= 0) {
      zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, size);
      close(fd);
    }
    // Gives back the modifiers that KeybdEvent recorded, so a Ctrl pressed before the text is down
    // again after it.
    zwp_virtual_keyboard_v1_modifiers(keyboard_, keymap_->Mods(XKB_STATE_MODS_DEPRESSED),
                                      keymap_->Mods(XKB_STATE_MODS_LATCHED),
                                      keymap_->Mods(XKB_STATE_MODS_LOCKED), keymap_->Group());
  }

  // The outputs, relative to the layout's corner as the moves are.
  std::optional<DesktopRect> MonitorRect(std::int32_t number) override {
    ReadPendingEvents();
    std::array<DesktopRect, kMostOutputs> boxes{};
    // Just the filled part of the array is passed on; the unused entries are empty boxes and must
    // not be counted as monitors.
    const std::size_t count = globals_->Boxes(boxes);
    return NthMonitor(std::span(boxes.data(), count), number);
  }

 private:
  // Refreshes the output list first, so a resolution change or a newly plugged output counts from
  // the next call.
  Rect Layout() {
    ReadPendingEvents();
    return globals_->Layout();
  }

  // Takes in output changes the compositor sent, without blocking and without pushing our
  // own queued requests out before the batch's Flush.
  void ReadPendingEvents() {
    while (wl_display_prepare_read(display_) != 0) wl_display_dispatch_pending(display_);
    // The loop above is needed because a read can be prepared only while the event queue is empty.
    // The zero timeout makes poll a mere look at the socket.
    pollfd readable{wl_display_get_fd(display_), POLLIN, 0};
    if (poll(&readable, 1, 0) > 0) {
      wl_display_read_events(display_);
    } else {
      // A prepared read must end in either a read or a cancel; leaving it open would block other
      // readers and later reads.
      wl_display_cancel_read(display_);
    }
    // Reading just puts the events in the queue; this call runs the listeners that update the
    // outputs.
    wl_display_dispatch_pending(display_);
  }

  wl_display* display_;
  std::unique_ptr<Globals> globals_;
  std::unique_ptr<Keymap> keymap_;
  zwlr_virtual_pointer_v1* pointer_;
  zwp_virtual_keyboard_v1* keyboard_;
  CursorPoint position_;
  WheelNotches verticalNotches_;
  WheelNotches horizontalNotches_;
};

// Takes over the display and closes it, so callers must have destroyed their proxies by then. A
// null display stands for a connection that was never made.
WaylandOpening Failure(wl_display* display, std::string error) {
  if (display != nullptr) wl_display_disconnect(display);
  return {nullptr, std::move(error)};
}

}  // namespace

WaylandOffer ProbeWayland(const char* displayName) {
  WaylandOffer offer;
  wl_display* display = wl_display_connect(displayName);
  if (display == nullptr) return offer;
  {
    // The inner block ends the registry proxy before the disconnect below.
    Globals globals(display, false);
    // The compositor answers the roundtrip after it has sent its globals, so one trip is enough to
    // have the flags filled.
    offer.connected = wl_display_roundtrip(display) >= 0;
    offer.virtualPointer = globals.pointerOffered;
    offer.virtualKeyboard = globals.keyboardOffered;
  }
  wl_display_disconnect(display);
  return offer;
}

WaylandOpening OpenWaylandDesktop(const char* displayName) {
  wl_display* display = wl_display_connect(displayName);
  if (display == nullptr) return Failure(nullptr, "cannot connect to the Wayland display");
  auto globals = std::make_unique<Globals>(display, true);
  // First the globals, then the outputs' descriptions they lead to.
  if (wl_display_roundtrip(display) < 0) {
    globals.reset();
    return Failure(display, "the Wayland connection failed");
  }
  globals->DescribeOutputs();
  // The outputs were bound during the first trip, so their sizes arrive in this one. The backend's
  // constructor needs them for its starting position.
  wl_display_roundtrip(display);
  if (globals->pointerManager == nullptr || globals->keyboardManager == nullptr) {
    globals.reset();
    return Failure(display, "the compositor does not offer the wlroots virtual pointer and virtual keyboard");
  }
  if (globals->seat == nullptr) {
    globals.reset();
    return Failure(display, "the compositor offers no seat");
  }
  auto keymap = std::make_unique<Keymap>();
  std::uint32_t keymapSize = 0;
  // Made before the devices, so that a keymap that cannot be built leaves fewer objects to undo.
  // -1 covers both a failed compile and a failed write.
  const int keymapFd = keymap->Ok() ? keymap->WriteToFile(keymapSize) : -1;
  if (keymapFd < 0) {
    globals.reset();
    return Failure(display, "cannot compile the US keymap (is xkb-data installed?)");
  }
  zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(
      globals->pointerManager, globals->seat);
  zwp_virtual_keyboard_v1* keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(
      globals->keyboardManager, globals->seat);
  // The virtual keyboard has to receive a keymap before its first key; a key without one is a
  // protocol error.
  zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, keymapFd, keymapSize);
  close(keymapFd);  // the request carries its own copy
  // A compositor that refuses the devices ends the connection with a protocol error.
  if (wl_display_roundtrip(display) < 0) {
    // Has to be read while the display still exists, as Failure disconnects it.
    const int error = wl_display_get_error(display);
    zwlr_virtual_pointer_v1_destroy(pointer);
    zwp_virtual_keyboard_v1_destroy(keyboard);
    globals.reset();
    return Failure(display, std::string("the compositor refused the virtual devices: ") +
                                std::strerror(error));
  }
  // Ownership of the display, both devices, the globals and the keymap passes to the backend here,
  // so nothing is released in this function on success.
  return {std::make_unique<WaylandDesktop>(display, std::move(globals), std::move(keymap),
                                           pointer, keyboard),
          {}};
}

}  // namespace zeltrak::input::wayland
