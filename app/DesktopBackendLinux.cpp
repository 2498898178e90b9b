#include "app/DesktopBackend.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "input/MonitorOrder.h"
#include "input/UsScanCodes.h"
#include "input/portal/BusPortal.h"
#include "input/uinput/UinputDesktop.h"
#include "ui/qt/ErrorBox.h"
#ifdef ZELTRAK_HAVE_X11
#include "input/x11/X11Desktop.h"
#endif
#ifdef ZELTRAK_HAVE_WAYLAND
#include "input/wayland/WaylandDesktop.h"
#endif

namespace zeltrak::app {
namespace {

using input::BackendDecision;
using input::BackendKind;
using input::CursorPoint;
using input::CursorReading;

QRect VirtualDesktop() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->virtualGeometry() : QRect();
}

// Qt's screens relative to the virtual desktop's corner.
std::vector<input::DesktopRect> ScreenBoxes() {
  const QRect desktop = VirtualDesktop();
  std::vector<input::DesktopRect> boxes;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect box = screen->geometry().translated(-desktop.topLeft());
    boxes.push_back({box.x(), box.y(), box.width(), box.height()});
  }
  return boxes;
}

// Stands in when no backend can act: the program goes on receiving and logging, the desktop
// is left alone, and the status lines show what Qt knows of the screen and the cursor.
class InactiveDesktop final : public input::DesktopInput {
 public:
  CursorReading ReadCursorPos() override {
    const QRect desktop = VirtualDesktop();
    const QPoint at = QCursor::pos() - desktop.topLeft();
    CursorReading reading;
    reading.ok = true;
    reading.position = CursorPoint{at.x(), at.y()};
    return reading;
  }
  void SetCursorPos(std::int32_t, std::int32_t) override {}
  void MouseEvent(input::MouseAction) override {}
  void KeybdEvent(std::uint8_t, std::uint8_t, input::KeyAction) override {}
  void MouseWheel(input::ScrollAxis, std::int32_t) override {}
  void TypeText(std::u32string_view) override {}
  std::uint32_t MapVirtualKeyToScanCode(std::uint32_t code) override {
    return input::UsScanCodeOf(code);
  }
  std::int32_t ScreenWidth() override { return VirtualDesktop().width(); }
  std::int32_t ScreenHeight() override { return VirtualDesktop().height(); }
  std::int32_t MonitorCount() override {
    return static_cast<std::int32_t>(std::max<qsizetype>(QGuiApplication::screens().size(), 1));
  }
  bool MouseWheelPresent() override { return false; }
  std::optional<input::DesktopRect> MonitorRect(std::int32_t number) override {
    return input::NthMonitor(ScreenBoxes(), number);
  }
};

struct Attempt {
  std::unique_ptr<input::DesktopInput> desktop;
  std::string error;
};

// A portal session the desktop ends later is said once, as a failed start would be.
void PortalClosed(const std::string& reason) {
  std::fprintf(stderr,
               "zeltrak: desktop backend: portal: %s; nothing more is sent to the desktop\n",
               reason.c_str());
  QTimer::singleShot(
      0, [text = "The desktop's remote control (the RemoteDesktop portal) has ended: " + reason +
                 ". Zeltrak sends nothing more to the desktop."] { ui::qt::ShowErrorBox(text); });
}

Attempt Open(BackendKind backend, const input::portal::PortalOffer& portal) {
  switch (backend) {
    case BackendKind::kX11:
#ifdef ZELTRAK_HAVE_X11
      if (auto desktop = input::x11::OpenX11Desktop()) return {std::move(desktop), {}};
#endif
      return {nullptr, "no X display with the XTest extension can be opened"};
    case BackendKind::kWayland: {
#ifdef ZELTRAK_HAVE_WAYLAND
      input::wayland::WaylandOpening opening = input::wayland::OpenWaylandDesktop();
      return {std::move(opening.desktop), opening.error};
#else
      return {nullptr, "this build has no Wayland backend"};
#endif
    }
    case BackendKind::kPortal: {
      input::portal::PortalOpening opening = input::portal::OpenPortalDesktop(portal, PortalClosed);
      return {std::move(opening.desktop), opening.error};
    }
    case BackendKind::kUinput: {
      const QRect desktop = VirtualDesktop();
      input::uinput::UinputOpening opening = input::uinput::OpenUinputDesktop(
          input::uinput::SystemKernel(), desktop.width(), desktop.height(),
          input::uinput::kUinputPath, ScreenBoxes(), input::uinput::SessionKeyboardLayout());
      return {std::move(opening.desktop), opening.error};
    }
    case BackendKind::kWindows:  // the Windows build's, never chosen here
    case BackendKind::kNone:
      break;
  }
  return {nullptr, {}};
}

}  // namespace

OpenedDesktop OpenDesktop(std::optional<BackendKind> forced) {
  input::DesktopFacts facts;
  facts.session = input::SessionTypeOf(std::getenv("XDG_SESSION_TYPE"),
                                       std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"));
#ifdef ZELTRAK_HAVE_WAYLAND
  if (facts.session == input::SessionType::kWayland) {
    const input::wayland::WaylandOffer offer = input::wayland::ProbeWayland();
    facts.virtualPointerOffered = offer.virtualPointer;
    facts.virtualKeyboardOffered = offer.virtualKeyboard;
  }
#endif
  // The portal is asked only where the choice can come to it: asking may start it.
  input::portal::PortalOffer portal;
  const bool wlroots = facts.virtualPointerOffered && facts.virtualKeyboardOffered;
  if (forced == BackendKind::kPortal ||
      (!forced && facts.session == input::SessionType::kWayland && !wlroots)) {
    portal = input::portal::ProbePortal();
    facts.portalOffered = portal.remoteDesktopVersion > 0;
  }
  facts.uinputWritable = input::uinput::UinputWritable();
  // Whether X is reachable is learnt by opening it, and only if the choice comes to X: an X
  // connection would start a compositor's on-demand XWayland for nothing.
  facts.x11Reachable = true;
  BackendDecision decision = input::ChooseBackend(facts, forced);
  Attempt attempt = Open(decision.backend, portal);
  // A refused or failed portal session gives way to the next route, unless it was asked for.
  std::string portalFailure;
  if (decision.backend == BackendKind::kPortal && !attempt.desktop && !forced) {
    portalFailure = attempt.error;
    facts.portalOffered = false;
    decision = input::ChooseBackend(facts, forced);
    attempt = Open(decision.backend, portal);
  }
  if (decision.backend == BackendKind::kX11 && !attempt.desktop) {
    facts.x11Reachable = false;
    decision = input::ChooseBackend(facts, forced);
    attempt = Open(decision.backend, portal);
  }
  if (decision.backend != BackendKind::kNone && !attempt.desktop) {
    decision = input::BackendFailed(decision.backend, attempt.error);
  }
  if (!portalFailure.empty()) decision = input::PortalPassedOver(decision, portalFailure);
  if (!attempt.desktop) attempt.desktop = std::make_unique<InactiveDesktop>();
  return {std::move(attempt.desktop), std::move(decision)};
}

}  // namespace zeltrak::app
