#pragma once
// Which desktop backend acts, decided once at start from what the session offers. Pure: the
// caller looks at the system and hands the facts over, so every combination can be tested.

#include <optional>
#include <string>
#include <string_view>

namespace zeltrak::input {

enum class SessionType { kX11, kWayland, kOther };

// kWindows: user32, the one backend of the Windows build.
enum class BackendKind { kX11, kWayland, kPortal, kUinput, kWindows, kNone };

struct DesktopFacts {
  SessionType session = SessionType::kOther;
  // The wlroots managers the compositor announced.
  bool virtualPointerOffered = false;
  bool virtualKeyboardOffered = false;
  bool uinputWritable = false;
  // An X display with XTest could be opened (XWayland counts).
  bool x11Reachable = false;
  // The session bus offers the RemoteDesktop portal (GNOME, KDE Plasma).
  bool portalOffered = false;
};

struct BackendDecision {
  BackendKind backend = BackendKind::kNone;
  // The one line for standard error, without its newline.
  std::string line;
  // Shown once in the error box when no backend can act; empty otherwise.
  std::string errorBoxText;

  friend bool operator==(const BackendDecision&, const BackendDecision&) = default;
};

// The session type from $XDG_SESSION_TYPE, $WAYLAND_DISPLAY and $DISPLAY (nullptr: unset).
// A Wayland display wins over an X display, which XWayland provides beside it.
SessionType SessionTypeOf(const char* xdgSessionType, const char* waylandDisplay,
                          const char* x11Display);

// "x11", "wayland", "portal" or "uinput"; nothing for any other text.
std::optional<BackendKind> ParseBackendName(std::string_view name);

// The backend for the facts; `forced` is the user's choice and is taken only if it can act.
BackendDecision ChooseBackend(const DesktopFacts& facts, std::optional<BackendKind> forced);

// The same decision when the chosen backend then failed to open, with the reason.
BackendDecision BackendFailed(BackendKind backend, std::string_view reason);

// The decision once the portal, chosen first, could not be used: `next` (the choice without
// the portal, or its failure), with the portal's reason on its line and in the error box.
BackendDecision PortalPassedOver(BackendDecision next, std::string_view reason);

// The Windows build's decision: user32, whatever `forced` names (the other backends are
// Linux's; the line says it is passed over).
BackendDecision WindowsBackend(std::optional<BackendKind> forced);

}  // namespace zeltrak::input
