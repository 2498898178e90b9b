#pragma once
// What the tray icon shows, as the window model holds it: whether Zeltrak listens and on
// which port, whether Cursorcontrol is on, the sender last seen and the last stop. The views
// (a tray icon on each desktop) draw it; the texts are made here, once for both.

#include <string>

namespace zeltrak::window {

struct TrayState {
  bool listening = false;
  int port = 0;  // while listening
  bool cursorControl = false;
  std::string lastSender;  // the address of the sender last seen; empty before the first
  std::string note;        // why Cursorcontrol went off, after a stop
  friend bool operator==(const TrayState&, const TrayState&) = default;
};

// The icon's look: grey while nothing is received, green while listening, red while the
// datagrams steer the desktop.
enum class TrayLook { kNotListening, kListening, kSteering };
TrayLook LookOf(const TrayState& state);

// The tooltip, one fact a line.
std::string TrayToolTip(const TrayState& state);

// The texts a stop leaves in the window and the tooltip.
enum class StopReason { kShortcut, kTray };
std::string StopNote(StopReason reason);

// Whether a system's program starts when the user logs in: the XDG autostart entry on Linux,
// the user's Run key on Windows. Supplied by the program; none where it cannot be set.
class LoginStart {
 public:
  virtual ~LoginStart() = default;
  virtual bool Enabled() = 0;
  // Writes or removes the entry; returns why that failed, or an empty text.
  virtual std::string Set(bool on) = 0;
};

}  // namespace zeltrak::window
