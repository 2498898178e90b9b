#pragma once
// Typing any character whatever the keyboard layout: a key code that no key of the layout
// uses is lent the character's keysym, on both levels so Shift changes nothing.
//
// An X client reads a key code's meaning when it handles the key event, not when the event
// was sent: after a MappingNotify it fetches the keymap anew, and gets the mapping of that
// moment. So a lent key code keeps its keysym until every key event sent on it has reached
// the clients and they have had kQuietTime to handle it: only then may it be lent again. The
// delivery is known from a round trip: the server handles a connection's requests in order,
// and XTest's events are delivered before the next request is handled, so a reply to a
// request sent after the key events means they are in the clients' queues. Characters that
// find no key code free wait (the desktop types them later, in order).
//
// No X here: the desktop reads the keymap and makes the changes this decides, so the rule can
// be checked on its own.

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace zeltrak::input::x11 {

using KeySymbol = unsigned long;  // Xlib's KeySym
using KeyNumber = std::uint8_t;   // Xlib's KeyCode

// The keysym that types the character: Latin-1 keysyms are the code points themselves, the
// rest are Unicode keysyms; tab and line feed are the Tab and Return keys.
KeySymbol KeySymOfCharacter(char32_t character);

class SpareKeys {
 public:
  using Clock = std::chrono::steady_clock;
  // How long a client has to handle a key event after it was delivered, before the key code
  // it came on means another character. A client fetches and compiles the keymap for each
  // mapping change before it reaches the key: a Qt 6 window after 19 changes needed more than
  // 30 ms and less than 50 on an idle Xvfb. Three times that leaves room for a loaded machine
  // and still types about 125 characters a second that the layout lacks (19 spare codes under
  // Xvfb's layouts).
  static constexpr std::chrono::milliseconds kQuietTime{150};

  // One key code of the keymap as read: its first keysym, and whether it has none at all.
  struct KeyState {
    KeyNumber keycode;
    KeySymbol first;
    bool empty;
  };
  // The keymap as read by a round trip at `now`: every key event sent before is delivered.
  // Codes still holding what was lent stay lent; the empty ones are free (a new layout may
  // have taken the others).
  void Surveyed(const std::vector<KeyState>& keymap, Clock::time_point now);
  // Every key event sent so far is delivered (a round trip came back) at `now`.
  void Delivered(Clock::time_point now);

  // A lent key code that gives `keysym` now, 0 when none does.
  KeyNumber Holding(KeySymbol keysym) const;
  // Whether the key code is one of those lent (or once lent): the layout's look-ups must not
  // take it for a key of the layout.
  bool IsSpare(KeyNumber keycode) const;

  // The outcome of Lend: the key code to give the keysym (the caller changes the mapping), or
  // kWait while every spare code is still to be read by the clients, or kNone when the
  // keymap has no spare code at all.
  static constexpr int kWait = -1;
  static constexpr int kNone = 0;
  int Lend(KeySymbol keysym, Clock::time_point now);
  // A key event on a spare code was sent: it keeps its keysym until delivered and quiet.
  void Pressed(KeyNumber keycode);

  // When the next spare code becomes free to lend: nothing when none waits only on time
  // (a code whose events are not yet known delivered needs a round trip first).
  std::optional<Clock::time_point> NextFree() const;
  // Whether some key event sent on a spare code is not known delivered yet.
  bool AwaitsDelivery() const;
  // When every spare code has been quiet for kQuietTime; nothing while some awaits delivery.
  std::optional<Clock::time_point> AllQuiet() const;

  // The key codes that hold a lent keysym, to be given back their empty mapping; forgets them.
  std::vector<KeyNumber> TakeLent();

 private:
  struct Code {
    KeyNumber keycode;
    KeySymbol keysym;  // 0: free (empty in the keymap)
    bool pending;      // a key event on it was sent and is not known delivered
    Clock::time_point delivered;
    bool used;  // has had a key event at all
  };

  bool Quiet(const Code& code, Clock::time_point now) const;
  Code* Find(KeyNumber keycode);

  std::vector<Code> codes_;
};

}  // namespace zeltrak::input::x11
