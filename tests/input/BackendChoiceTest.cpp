/*
 * Pins down which way of steering the desktop is picked from what was found on the machine, and
 * the exact words the user gets about it. A table of facts, with or without a forced backend, goes
 * through ChooseBackend, and the decision's backend, log line and error box text are compared.
 * Separate tests cover what follows when a chosen backend fails to open or the portal is passed
 * over, and the fixed choice on Windows. The last two check the inputs to the choice: the session
 * type read from environment variables and the backend name.
 */
#include "input/BackendChoice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zeltrak::input {
namespace {

// Short names keep each row of the tables below readable as one line of facts.
constexpr auto W = SessionType::kWayland;
constexpr auto X = SessionType::kX11;
constexpr auto O = SessionType::kOther;

// The expected lines are written out in full, so a change of wording in the chooser must be made
// here as well.
const std::string kWaylandLine =
    "zeltrak: desktop backend: wayland (wlroots virtual pointer and virtual keyboard)";
const std::string kUinputLine =
    "zeltrak: desktop backend: uinput (kernel input devices through /dev/uinput)";
const std::string kX11Line = "zeltrak: desktop backend: x11 (XTest)";
const std::string kPortalLine =
    "zeltrak: desktop backend: portal (the desktop's RemoteDesktop portal, with the user's "
    "permission)";
// For the choice made without forcing, where XTest in a Wayland session comes last. The line
// therefore says why each earlier route was not taken.
const std::string kXWaylandLine =
    "zeltrak: desktop backend: x11 (XTest through XWayland; warning: only X programs will be "
    "reached, since the compositor offers no wlroots virtual input, the session bus no "
    "RemoteDesktop portal, and /dev/uinput is not writable)";
// For a forced x11, the reasons are left out: they could be untrue, as in ForcedX11OnWlroots,
// where the wlroots managers and uinput are both there.
const std::string kForcedXWaylandLine =
    "zeltrak: desktop backend: x11 (XTest through XWayland; warning: only X programs will be "
    "reached)";

// A row with five facts leaves the sixth, the portal, at its default, and the expected results
// count that as not offered.
struct Case {
  std::string name;
  // session, pointer manager, keyboard manager, uinput writable, X reachable, portal offered
  DesktopFacts facts;
  // Written as {} in the rows where the choice is left to the facts.
  std::optional<BackendKind> forced;
  BackendKind backend;
  std::string line;  // for kNone: the reason that both the line and the box must name
};

class ChooseBackendTest : public testing::TestWithParam<Case> {};

// With a backend found, the line must match and the box text must be empty, so that no error box
// is called for. With none, c.line holds just the reason, and the two full texts are built around
// it.
TEST_P(ChooseBackendTest, PicksThisBackendAndSaysSo) {
  const Case& c = GetParam();
  const BackendDecision d = ChooseBackend(c.facts, c.forced);
  EXPECT_EQ(d.backend, c.backend);
  if (c.backend != BackendKind::kNone) {
    EXPECT_EQ(d.line, c.line);
    EXPECT_EQ(d.errorBoxText, "");
    return;
  }
  // The same reason must stand in both texts, so that the log and the box cannot tell the user
  // different things.
  EXPECT_EQ(d.line, "zeltrak: desktop backend: none, " + c.line +
                        "; datagrams are logged, nothing is sent to the desktop");
  EXPECT_EQ(d.errorBoxText, "Zeltrak cannot steer this desktop: " + c.line +
                                ". Datagrams are still received and logged, but no cursor "
                                "move, click or key press is sent.");
}

// Reasons used alone or joined. WaylandNothing strings all four together in the order in which the
// routes are tried, while a forced backend gives just its own reason after "--backend NAME: ".
const std::string kNoWlroots =
    "the compositor does not offer the wlroots virtual pointer and virtual keyboard";
const std::string kNoUinput = "/dev/uinput cannot be written (see the udev rule in the README)";
const std::string kNoX11 = "no X display with the XTest extension can be opened";
const std::string kNoPortal = "the session bus offers no RemoteDesktop portal";

// Wlroots needs both managers: with the pointer manager alone, the choice falls to uinput. A
// forced backend is judged by its own needs, not by the usual order. So the portal can be forced
// in an X11 session, though the free choice there goes to XTest, and forcing wayland in an X11
// session fails even with every fact true, because the session type is checked too.
INSTANTIATE_TEST_SUITE_P(
    Facts, ChooseBackendTest,
    testing::Values(
        // A Wayland session: wlroots, else the portal, else uinput, else XTest through
        // XWayland, else nothing.
        Case{"WaylandWithBothManagers", {W, true, true, true, true}, {}, BackendKind::kWayland, kWaylandLine},
        Case{"WaylandPointerManagerOnly", {W, true, false, true, true}, {}, BackendKind::kUinput, kUinputLine},
        Case{"WaylandKeyboardManagerOnly", {W, false, true, false, true}, {}, BackendKind::kX11, kXWaylandLine},
        Case{"WaylandGnomeWithUinput", {W, false, false, true, true}, {}, BackendKind::kUinput, kUinputLine},
        Case{"WaylandWlrootsBeforePortal", {W, true, true, true, true, true}, {}, BackendKind::kWayland, kWaylandLine},
        Case{"WaylandPortalBeforeUinput", {W, false, false, true, true, true}, {}, BackendKind::kPortal, kPortalLine},
        Case{"WaylandPortalOnly", {W, true, false, false, false, true}, {}, BackendKind::kPortal, kPortalLine},
        Case{"WaylandXWaylandOnly", {W, false, false, false, true}, {}, BackendKind::kX11, kXWaylandLine},
        Case{"WaylandNothing", {W, false, false, false, false}, {}, BackendKind::kNone,
             kNoWlroots + ", " + kNoPortal + ", " + kNoUinput + ", and " + kNoX11},
        // An X11 session: XTest only; uinput is not taken behind the user's back.
        Case{"X11", {X, false, false, true, true}, {}, BackendKind::kX11, kX11Line},
        Case{"X11NotThroughThePortal", {X, false, false, true, true, true}, {}, BackendKind::kX11, kX11Line},
        Case{"X11Unreachable", {X, false, false, true, false}, {}, BackendKind::kNone, kNoX11},
        // No session: the console.
        Case{"ConsoleWithUinput", {O, false, false, true, false}, {}, BackendKind::kUinput, kUinputLine},
        Case{"ConsoleWithout", {O, false, false, false, false}, {}, BackendKind::kNone,
             "no Wayland or X11 session was found and " + kNoUinput},
        // Forced: taken when it can act, else an error, never another backend.
        Case{"ForcedUinputOnWlroots", {W, true, true, true, true}, BackendKind::kUinput, BackendKind::kUinput, kUinputLine},
        Case{"ForcedX11OnWlroots", {W, true, true, true, true}, BackendKind::kX11, BackendKind::kX11, kForcedXWaylandLine},
        Case{"ForcedUinputOnX11", {X, false, false, true, true}, BackendKind::kUinput, BackendKind::kUinput, kUinputLine},
        Case{"ForcedUinputUnwritable", {W, true, true, false, true}, BackendKind::kUinput, BackendKind::kNone,
             "--backend uinput: " + kNoUinput},
        Case{"ForcedWaylandWithoutManagers", {W, true, false, true, true}, BackendKind::kWayland, BackendKind::kNone,
             "--backend wayland: " + kNoWlroots},
        Case{"ForcedWaylandOnX11", {X, true, true, true, true}, BackendKind::kWayland, BackendKind::kNone,
             "--backend wayland: this is not a Wayland session"},
        Case{"ForcedPortalOnWlroots", {W, true, true, true, true, true}, BackendKind::kPortal, BackendKind::kPortal, kPortalLine},
        Case{"ForcedPortalOnX11", {X, false, false, false, true, true}, BackendKind::kPortal, BackendKind::kPortal, kPortalLine},
        Case{"ForcedPortalNotOffered", {W, false, false, true, true, false}, BackendKind::kPortal, BackendKind::kNone,
             "--backend portal: " + kNoPortal},
        Case{"ForcedX11Unreachable", {W, true, true, true, false}, BackendKind::kX11, BackendKind::kNone,
             "--backend x11: " + kNoX11}),
    [](const testing::TestParamInfo<Case>& test) { return test.param.name; });

// A backend can be chosen on the facts and still fail when it is opened; the decision then turns
// into kNone. The search text ends in a full stop and a space, so more text must follow the
// reason.
TEST(BackendChoiceTest, FailedOpeningNamesTheBackendAndTheReason) {
  const BackendDecision d = BackendFailed(BackendKind::kUinput, "/dev/uinput: No such device");
  EXPECT_EQ(d.backend, BackendKind::kNone);
  EXPECT_NE(d.errorBoxText.find("the uinput backend failed to start: /dev/uinput: No such device. "),
            std::string::npos)
      << d.errorBoxText;
}

// The choice is made a second time with the portal set to not offered, and PortalPassedOver adds
// the reason to that result. Without the false in the last place, the portal would be picked
// again.
TEST(BackendChoiceTest, APortalThatCannotBeUsedIsSaidOnceAndTheNextRouteActs) {
  const std::string reason = "Start was refused";
  const BackendDecision next = PortalPassedOver(
      ChooseBackend({W, false, false, true, true, false}, std::nullopt), reason);
  EXPECT_EQ(next.backend, BackendKind::kUinput);
  EXPECT_EQ(next.line, kUinputLine + "; the RemoteDesktop portal could not be used: " + reason);
  // Unlike an ordinary working choice, this one has a box text although a backend was found, since
  // the user should learn that another route is in use.
  EXPECT_EQ(next.errorBoxText,
            "The desktop's remote control (the RemoteDesktop portal) could not be used: " +
                reason + ". Zeltrak steers the desktop through uinput instead.");

  // With no route left, the box text must carry both messages: it begins with the general one and
  // ends with the portal's reason. The part between them is covered by the ChooseBackend rows.
  const BackendDecision none = PortalPassedOver(
      ChooseBackend({W, false, false, false, false, false}, std::nullopt), reason);
  EXPECT_EQ(none.backend, BackendKind::kNone);
  EXPECT_TRUE(none.errorBoxText.starts_with("Zeltrak cannot steer this desktop: "));
  EXPECT_TRUE(none.errorBoxText.ends_with(
      "The desktop's remote control (the RemoteDesktop portal) could not be used: " + reason + "."))
      << none.errorBoxText;
}

// Forcing a backend changes nothing but the line here. It is not an error, so the box text stays
// empty and the backend stays kWindows.
TEST(BackendChoiceTest, TheWindowsBuildActsThroughUser32) {
  const struct {
    std::optional<BackendKind> forced;
    std::string line;
  } cases[] = {
      {std::nullopt, "zeltrak: desktop backend: windows (user32)"},
      {BackendKind::kUinput,
       "zeltrak: desktop backend: windows (user32); --backend uinput is for Linux desktops, "
       "passed over"},
  };
  for (const auto& c : cases) {
    const BackendDecision d = WindowsBackend(c.forced);
    EXPECT_EQ(d.backend, BackendKind::kWindows);
    EXPECT_EQ(d.line, c.line);
    EXPECT_EQ(d.errorBoxText, "");
  }
}

// WAYLAND_DISPLAY must be looked at before DISPLAY, because XWayland sets DISPLAY in a Wayland
// session as well; the other order would take the second row for X11. A session type of "tty" does
// not settle the matter: with wayland-1 set it is still Wayland, and it becomes kOther when
// neither display is set.
TEST(BackendChoiceTest, SessionTypeFromTheEnvironment) {
  struct Env {
    const char* xdgSessionType;
    const char* waylandDisplay;
    const char* display;
    SessionType expected;
  };
  const Env cases[] = {
      {"wayland", nullptr, ":0", W},
      {nullptr, "wayland-1", ":0", W},      // XWayland's display beside the compositor's
      {"tty", "wayland-1", nullptr, W},
      {"x11", nullptr, nullptr, X},
      {nullptr, nullptr, ":1", X},
      {"", "", ":1", X},                    // empty counts as unset
      {"tty", nullptr, nullptr, O},
      {nullptr, nullptr, nullptr, O},
      {nullptr, "", "", O},
  };
  for (const Env& e : cases) {
    // A null char pointer must not be streamed, hence the "(unset)" in its place, which also tells
    // an unset variable from an empty one in the failure text.
    EXPECT_EQ(SessionTypeOf(e.xdgSessionType, e.waylandDisplay, e.display), e.expected)
        << (e.xdgSessionType ? e.xdgSessionType : "(unset)") << " / "
        << (e.waylandDisplay ? e.waylandDisplay : "(unset)") << " / "
        << (e.display ? e.display : "(unset)");
  }
}

// Names match exactly, with case and spaces counted. "none" and "windows" are refused although
// both kinds exist, as they are results of the choice and not something to ask for.
TEST(BackendChoiceTest, BackendNames) {
  EXPECT_EQ(ParseBackendName("x11"), BackendKind::kX11);
  EXPECT_EQ(ParseBackendName("wayland"), BackendKind::kWayland);
  EXPECT_EQ(ParseBackendName("uinput"), BackendKind::kUinput);
  EXPECT_EQ(ParseBackendName("portal"), BackendKind::kPortal);
  for (const char* bad : {"", "X11", "none", "xtest", "wayland ", "windows", "Portal"}) {
    EXPECT_EQ(ParseBackendName(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace zeltrak::input
