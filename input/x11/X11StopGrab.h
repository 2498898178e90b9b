#pragma once
// The stop shortcut on X11: a passive grab of its key on the root window, on a connection of
// its own, so the shortcut reaches Zeltrak whichever window has the focus and while the
// pointer is being steered. XTest's keys meet the grab as a person's do: a sender that presses
// the shortcut stops the steering, which is always safe; nothing a sender does lets it go.
// The grab covers the shortcut with NumLock, CapsLock and the other modifiers it cannot name
// (AltGr's) on, and with any further modifier held (Zeltrak may be holding Shift for a
// sender), and follows a changed keymap.

#include <memory>
#include <optional>
#include <string>

#include "input/StopShortcut.h"

namespace zeltrak::input::x11 {

class X11StopGrab {
 public:
  // Connects to the display (nullptr: $DISPLAY); none, with `error` saying why.
  static std::unique_ptr<X11StopGrab> Open(const char* displayName, std::string& error);
  ~X11StopGrab();
  X11StopGrab(const X11StopGrab&) = delete;
  X11StopGrab& operator=(const X11StopGrab&) = delete;

  // The connection's socket: readable when TakePresses has something to read.
  int Fd() const;
  // Grabs the shortcut's key (and lets the last one go); none lets go only. Returns why the
  // grab failed (another program holds the keys, the keymap lacks the key), or an empty text.
  std::string Grab(const std::optional<StopShortcut>& shortcut);
  // Reads whatever arrived without waiting; how many presses of the shortcut it held. After a
  // press the keyboard is the focused window's again when it returns, so keys released then
  // reach that window.
  int TakePresses();

 private:
  struct Connection;
  explicit X11StopGrab(std::unique_ptr<Connection> connection);
  void ReadModifierMasks();
  unsigned KeyCodeOf(unsigned long keySym);
  void Ungrab();

  std::unique_ptr<Connection> connection_;
  std::optional<StopShortcut> shortcut_;
  unsigned keyCode_ = 0;  // the grabbed key; 0 for none
  unsigned altMask_ = 0;
  unsigned metaMask_ = 0;
  unsigned numLockMask_ = 0;
};

}  // namespace zeltrak::input::x11
