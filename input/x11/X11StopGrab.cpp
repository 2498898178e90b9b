#include "input/x11/X11StopGrab.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

#include "input/x11/VirtualKeySyms.h"

namespace zeltrak::input::x11 {
namespace {

constexpr unsigned long kAltL = 0xffe9;
constexpr unsigned long kAltR = 0xffea;
constexpr unsigned long kMetaL = 0xffe7;
constexpr unsigned long kMetaR = 0xffe8;
constexpr unsigned long kSuperL = 0xffeb;
constexpr unsigned long kSuperR = 0xffec;
constexpr unsigned long kNumLock = 0xff7f;

}  // namespace

struct X11StopGrab::Connection {
  xcb_connection_t* xcb = nullptr;
  xcb_window_t root = 0;
  // The keyboard mapping, keycode by keycode.
  unsigned minKeyCode = 0;
  unsigned perKeyCode = 0;
  std::vector<xcb_keysym_t> keySyms;
  ~Connection() {
    if (xcb != nullptr) xcb_disconnect(xcb);
  }
  bool HasSym(unsigned keyCode, unsigned long sym) const {
    if (keyCode < minKeyCode || perKeyCode == 0) return false;
    const std::size_t first = (keyCode - minKeyCode) * perKeyCode;
    for (std::size_t i = first; i < first + perKeyCode && i < keySyms.size(); ++i) {
      if (keySyms[i] == sym) return true;
    }
    return false;
  }
  void ReadKeyboardMapping() {
    const xcb_setup_t* setup = xcb_get_setup(xcb);
    minKeyCode = setup->min_keycode;
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
        xcb, xcb_get_keyboard_mapping(xcb, setup->min_keycode, count), nullptr);
    keySyms.clear();
    perKeyCode = 0;
    if (reply == nullptr) return;
    perKeyCode = reply->keysyms_per_keycode;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
    keySyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply));
    std::free(reply);
  }
};

std::unique_ptr<X11StopGrab> X11StopGrab::Open(const char* displayName, std::string& error) {
  auto connection = std::make_unique<Connection>();
  int screenNumber = 0;
  connection->xcb = xcb_connect(displayName, &screenNumber);
  if (xcb_connection_has_error(connection->xcb) != 0) {
    error = "cannot connect to the X display";
    return nullptr;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection->xcb));
  for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
  if (screens.rem == 0) {
    error = "the X display has no such screen";
    return nullptr;
  }
  connection->root = screens.data->root;
  connection->ReadKeyboardMapping();
  std::unique_ptr<X11StopGrab> grab(new X11StopGrab(std::move(connection)));
  grab->ReadModifierMasks();
  return grab;
}

X11StopGrab::X11StopGrab(std::unique_ptr<Connection> connection)
    : connection_(std::move(connection)) {}

X11StopGrab::~X11StopGrab() {
  Ungrab();
  xcb_flush(connection_->xcb);
}

int X11StopGrab::Fd() const { return xcb_get_file_descriptor(connection_->xcb); }

void X11StopGrab::ReadModifierMasks() {
  // The usual places, where the server does not say otherwise.
  altMask_ = XCB_MOD_MASK_1;
  metaMask_ = XCB_MOD_MASK_4;
  numLockMask_ = XCB_MOD_MASK_2;
  xcb_get_modifier_mapping_reply_t* reply = xcb_get_modifier_mapping_reply(
      connection_->xcb, xcb_get_modifier_mapping(connection_->xcb), nullptr);
  if (reply == nullptr) return;
  const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
  const unsigned perModifier = reply->keycodes_per_modifier;
  unsigned alt = 0, meta = 0, numLock = 0;
  // Mod1 to Mod5 are the modifiers 3 to 7; Shift, Lock and Control have fixed meanings.
  for (unsigned modifier = 3; modifier < 8; ++modifier) {
    const unsigned mask = 1u << modifier;
    for (unsigned k = 0; k < perModifier; ++k) {
      const unsigned code = codes[modifier * perModifier + k];
      if (code == 0) continue;
      if (connection_->HasSym(code, kAltL) || connection_->HasSym(code, kAltR) ||
          connection_->HasSym(code, kMetaL) || connection_->HasSym(code, kMetaR)) {
        alt |= mask;
      }
      if (connection_->HasSym(code, kSuperL) || connection_->HasSym(code, kSuperR)) meta |= mask;
      if (connection_->HasSym(code, kNumLock)) numLock |= mask;
    }
  }
  std::free(reply);
  // Alt and Meta on one modifier (some keymaps): Alt wins, and Meta stays Super's.
  if (alt != 0) altMask_ = (alt & ~meta) != 0 ? (alt & ~meta) : alt;
  if (meta != 0) metaMask_ = meta;
  if (numLock != 0) numLockMask_ = numLock;
}

unsigned X11StopGrab::KeyCodeOf(unsigned long keySym) {
  const xcb_setup_t* setup = xcb_get_setup(connection_->xcb);
  // The key that gives the symbol unshifted first, as a person presses it; else any.
  for (int pass = 0; pass < 2; ++pass) {
    for (unsigned code = setup->min_keycode; code <= setup->max_keycode; ++code) {
      const std::size_t first = (code - connection_->minKeyCode) * connection_->perKeyCode;
      if (first >= connection_->keySyms.size()) break;
      if (pass == 0 ? connection_->keySyms[first] == keySym : connection_->HasSym(code, keySym)) {
        return code;
      }
    }
  }
  return 0;
}

void X11StopGrab::Ungrab() {
  if (keyCode_ == 0) return;
  xcb_ungrab_key(connection_->xcb, static_cast<xcb_keycode_t>(keyCode_), connection_->root,
                 XCB_MOD_MASK_ANY);
  keyCode_ = 0;
}

std::string X11StopGrab::Grab(const std::optional<StopShortcut>& shortcut) {
  Ungrab();
  shortcut_ = shortcut;
  if (!shortcut) {
    xcb_flush(connection_->xcb);
    return {};
  }
  const unsigned long keySym = KeySymOfVirtualKey(shortcut->virtualKey);
  const unsigned keyCode = keySym == 0 ? 0 : KeyCodeOf(keySym);
  if (keyCode == 0) return "the keyboard map of this display has no such key";

  const auto toMask = [this](std::uint8_t modifiers) {
    unsigned mask = 0;
    if ((modifiers & kStopCtrl) != 0) mask |= XCB_MOD_MASK_CONTROL;
    if ((modifiers & kStopShift) != 0) mask |= XCB_MOD_MASK_SHIFT;
    if ((modifiers & kStopAlt) != 0) mask |= altMask_;
    if ((modifiers & kStopMeta) != 0) mask |= metaMask_;
    return mask;
  };
  // Every modifier the shortcut cannot name may be on as well: the locks, and the ones no
  // Alt or Super sits on (AltGr's Mod5, say), which a sender could hold to keep the grab off.
  constexpr unsigned kModMasks = XCB_MOD_MASK_1 | XCB_MOD_MASK_2 | XCB_MOD_MASK_3 |
                                 XCB_MOD_MASK_4 | XCB_MOD_MASK_5;
  const unsigned ignored = (XCB_MOD_MASK_LOCK | numLockMask_ | kModMasks) & ~(altMask_ | metaMask_);
  std::vector<unsigned> locks;
  unsigned subset = 0;
  do {
    locks.push_back(subset);
    subset = (subset - ignored) & ignored;
  } while (subset != 0);
  std::vector<xcb_void_cookie_t> cookies;
  ForEachStopModifierSet(*shortcut, [&](std::uint8_t modifiers) {
    for (const unsigned lock : locks) {
      cookies.push_back(xcb_grab_key_checked(
          connection_->xcb, 1, connection_->root, static_cast<std::uint16_t>(toMask(modifiers) | lock),
          static_cast<xcb_keycode_t>(keyCode), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
  });
  keyCode_ = keyCode;
  // The shortcut as typed is the one that must be ours; a variant another program holds
  // (Ctrl+Shift+Alt+Pause, say) only narrows what counts.
  bool takenElsewhere = false;
  for (std::size_t i = 0; i < cookies.size(); ++i) {
    if (xcb_generic_error_t* error = xcb_request_check(connection_->xcb, cookies[i])) {
      if (i == 0) takenElsewhere = true;
      std::free(error);
    }
  }
  if (takenElsewhere) {
    Ungrab();
    xcb_flush(connection_->xcb);
    return "another program holds these keys";
  }
  return {};
}

int X11StopGrab::TakePresses() {
  int presses = 0;
  bool remap = false;
  while (xcb_generic_event_t* event = xcb_poll_for_event(connection_->xcb)) {
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == XCB_KEY_PRESS &&
        reinterpret_cast<xcb_key_press_event_t*>(event)->detail == keyCode_ && keyCode_ != 0) {
      ++presses;
      // The press made the keyboard ours until the key goes up: end that at once, or the
      // releases of the stop would reach this connection instead of the focused window.
      xcb_ungrab_keyboard(connection_->xcb,
                          reinterpret_cast<xcb_key_press_event_t*>(event)->time);
    } else if (type == XCB_MAPPING_NOTIFY) {
      remap = true;
    }
    std::free(event);
  }
  if (presses > 0) {
    // A round trip: the keyboard is the focused window's again before anyone releases a key.
    std::free(xcb_get_input_focus_reply(connection_->xcb, xcb_get_input_focus(connection_->xcb),
                                        nullptr));
  }
  if (remap) {
    // The key may have moved to another key code: grab it where it is now.
    connection_->ReadKeyboardMapping();
    ReadModifierMasks();
    Grab(shortcut_);
  }
  return presses;
}

}  // namespace zeltrak::input::x11
