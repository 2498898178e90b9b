/*
 * Turns facts about the session into one backend and the texts that announce it. A choice forced
 * by the user is checked against the facts and never swapped for another; without one, the session
 * type sets an order of preference and the first backend able to act wins. Either way the result
 * is built by Acting or NoneCanAct, and only the second fills the error box. BackendFailed and
 * PortalPassedOver reword the outcome later, when a backend picked from the facts turned out not
 * to work.
 */
#include "input/BackendChoice.h"

#include <array>
#include <cstddef>
#include <string>

namespace zeltrak::input {
namespace {

// A variable that is set but empty counts as unset, so an empty WAYLAND_DISPLAY does not make a
// Wayland session.
bool Set(const char* value) { return value != nullptr && *value != '\0'; }

// Each backend's name in the backend line (and, for the Linux ones, after --backend), in the
// order of BackendKind.
constexpr std::array<std::string_view, 6> kBackendNames{"x11",    "wayland", "portal",
                                                        "uinput", "windows", "none"};
// NameOf indexes the table by the enum's value, so kNone must stay last and a new kind needs its
// name at the same place. A differing count stops the build; two swapped names would not.
static_assert(kBackendNames.size() == static_cast<std::size_t>(BackendKind::kNone) + 1);

std::string_view NameOf(BackendKind backend) {
  return kBackendNames[static_cast<std::size_t>(backend)];
}

constexpr std::string_view kLinePrefix = "zeltrak: desktop backend: ";

// Leaves errorBoxText empty, which PortalPassedOver reads as a backend that can act. XTest gives
// "zeltrak: desktop backend: x11 (XTest)".
BackendDecision Acting(BackendKind backend, std::string_view how) {
  BackendDecision d;
  d.backend = backend;
  d.line = std::string(kLinePrefix) + std::string(NameOf(backend)) + " (" + std::string(how) + ")";
  return d;
}

// The reason lands in the middle of both texts, so it is passed without a capital or a closing
// full stop.
BackendDecision NoneCanAct(std::string_view reason) {
  BackendDecision d;
  d.backend = BackendKind::kNone;
  d.line = std::string(kLinePrefix) + "none, " + std::string(reason) +
           "; datagrams are logged, nothing is sent to the desktop";
  d.errorBoxText = "Zeltrak cannot steer this desktop: " + std::string(reason) +
                   ". Datagrams are still received and logged, but no cursor move, click or key "
                   "press is sent.";
  return d;
}

constexpr std::string_view kWaylandHow = "wlroots virtual pointer and virtual keyboard";
constexpr std::string_view kPortalHow =
    "the desktop's RemoteDesktop portal, with the user's permission";
constexpr std::string_view kUinputHow = "kernel input devices through /dev/uinput";
constexpr std::string_view kX11How = "XTest";
constexpr std::string_view kXWaylandHow =
    "XTest through XWayland; warning: only X programs will be reached";
constexpr std::string_view kXWaylandFallbackHow =
    "XTest through XWayland; warning: only X programs will be reached, since the compositor "
    "offers no wlroots virtual input, the session bus no RemoteDesktop portal, and /dev/uinput "
    "is not writable";

constexpr std::string_view kNoWlroots =
    "the compositor does not offer the wlroots virtual pointer and virtual keyboard";
constexpr std::string_view kNoUinput = "/dev/uinput cannot be written (see the udev rule in the README)";
constexpr std::string_view kNoPortal = "the session bus offers no RemoteDesktop portal";
constexpr std::string_view kNoX11 = "no X display with the XTest extension can be opened";

BackendDecision Forced(const DesktopFacts& facts, BackendKind forced) {
  // One manager alone is not enough: the backend needs the pointer for the cursor and the keyboard
  // for keys.
  const bool wlroots = facts.virtualPointerOffered && facts.virtualKeyboardOffered;
  switch (forced) {
    case BackendKind::kWayland:
      if (facts.session != SessionType::kWayland) {
        return NoneCanAct("--backend wayland: this is not a Wayland session");
      }
      return wlroots ? Acting(forced, kWaylandHow)
                     : NoneCanAct("--backend wayland: " + std::string(kNoWlroots));
    case BackendKind::kPortal:
      return facts.portalOffered ? Acting(forced, kPortalHow)
                                 : NoneCanAct("--backend portal: " + std::string(kNoPortal));
    case BackendKind::kUinput:
      return facts.uinputWritable ? Acting(forced, kUinputHow)
                                  : NoneCanAct("--backend uinput: " + std::string(kNoUinput));
    case BackendKind::kX11:
      if (!facts.x11Reachable) return NoneCanAct("--backend x11: " + std::string(kNoX11));
      // X11 may be forced inside a Wayland session, but the line then warns that only X programs
      // are reached.
      return Acting(forced, facts.session == SessionType::kWayland ? kXWaylandHow : kX11How);
    // ParseBackendName yields neither of these; they are listed so that the switch covers the
    // whole enum.
    case BackendKind::kWindows:
    case BackendKind::kNone:
      break;
  }
  return NoneCanAct("no backend was chosen");
}

}  // namespace

SessionType SessionTypeOf(const char* xdgSessionType, const char* waylandDisplay,
                          const char* x11Display) {
  const std::string_view declared = Set(xdgSessionType) ? xdgSessionType : "";
  // Tested before X11, so a session declared "x11" with WAYLAND_DISPLAY set still counts as
  // Wayland.
  if (declared == "wayland" || Set(waylandDisplay)) return SessionType::kWayland;
  if (declared == "x11" || Set(x11Display)) return SessionType::kX11;
  return SessionType::kOther;
}

std::optional<BackendKind> ParseBackendName(std::string_view name) {
  // "windows" and "none" are in the name table too, but are left out here so that they cannot be
  // forced.
  for (BackendKind kind :
       {BackendKind::kX11, BackendKind::kWayland, BackendKind::kPortal, BackendKind::kUinput}) {
    if (name == NameOf(kind)) return kind;
  }
  return std::nullopt;
}

BackendDecision ChooseBackend(const DesktopFacts& facts, std::optional<BackendKind> forced) {
  // Returns even when the forced backend cannot act, so the user sees why instead of getting
  // another one.
  if (forced) return Forced(facts, *forced);
  switch (facts.session) {
    case SessionType::kWayland:
      if (facts.virtualPointerOffered && facts.virtualKeyboardOffered) {
        return Acting(BackendKind::kWayland, kWaylandHow);
      }
      // GNOME and KDE Plasma: the sanctioned route, asked for through the desktop's dialog.
      if (facts.portalOffered) return Acting(BackendKind::kPortal, kPortalHow);
      if (facts.uinputWritable) return Acting(BackendKind::kUinput, kUinputHow);
      // Last in the order because it reaches only X programs. Its text says the other three are
      // missing, which holds only at this point.
      if (facts.x11Reachable) return Acting(BackendKind::kX11, kXWaylandFallbackHow);
      return NoneCanAct(std::string(kNoWlroots) + ", " + std::string(kNoPortal) + ", " +
                        std::string(kNoUinput) + ", and " + std::string(kNoX11));
    case SessionType::kX11:
      // A writable /dev/uinput is not tried here; in an X11 session it acts only when forced.
      return facts.x11Reachable ? Acting(BackendKind::kX11, kX11How) : NoneCanAct(kNoX11);
    case SessionType::kOther:
      break;
  }
  // No graphical session (a console, a kiosk): the kernel's devices reach whatever runs there.
  if (facts.uinputWritable) return Acting(BackendKind::kUinput, kUinputHow);
  return NoneCanAct("no Wayland or X11 session was found and " + std::string(kNoUinput));
}

// The result is kNone, with the failed backend named only in the reason.
BackendDecision BackendFailed(BackendKind backend, std::string_view reason) {
  return NoneCanAct("the " + std::string(NameOf(backend)) + " backend failed to start: " +
                    std::string(reason));
}

BackendDecision PortalPassedOver(BackendDecision next, std::string_view reason) {
  const std::string why = "the RemoteDesktop portal could not be used: " + std::string(reason);
  next.line += "; " + why;
  // An empty box text means `next` can act, so the box says what replaces the portal; otherwise
  // the portal's reason follows the failure already described.
  if (next.errorBoxText.empty()) {
    next.errorBoxText =
        "The desktop's remote control (the RemoteDesktop portal) could not be "
        "used: " +
        std::string(reason) + ". Zeltrak steers the desktop through " +
        std::string(NameOf(next.backend)) + " instead.";
  } else {
    next.errorBoxText +=
        " The desktop's remote control (the RemoteDesktop portal) could not be "
        "used: " +
        std::string(reason) + ".";
  }
  return next;
}

BackendDecision WindowsBackend(std::optional<BackendKind> forced) {
  BackendDecision d = Acting(BackendKind::kWindows, "user32");
  // A forced name changes only the line, never the backend.
  if (forced) {
    d.line += "; --backend " + std::string(NameOf(*forced)) + " is for Linux desktops, passed over";
  }
  return d;
}

}  // namespace zeltrak::input
