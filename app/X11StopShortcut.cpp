#include "app/X11StopShortcut.h"

#include <QGuiApplication>
#include <QSocketNotifier>

#include "input/x11/X11StopGrab.h"
// Last: Xlib's macros (Status, Bool, None) would break Qt's headers.
#include <X11/Xlib.h>

namespace zeltrak::app {

std::unique_ptr<X11StopShortcut> X11StopShortcut::Open(std::string& error) {
  // The display Qt opened (-display or $DISPLAY).
  const char* display = nullptr;
  if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
    if (x11->display() != nullptr) display = DisplayString(x11->display());
  }
  auto grab = input::x11::X11StopGrab::Open(display, error);
  if (!grab) return nullptr;
  return std::unique_ptr<X11StopShortcut>(new X11StopShortcut(std::move(grab)));
}

X11StopShortcut::X11StopShortcut(std::unique_ptr<input::x11::X11StopGrab> grab)
    : grab_(std::move(grab)),
      notifier_(new QSocketNotifier(grab_->Fd(), QSocketNotifier::Read, this)) {
  connect(notifier_, &QSocketNotifier::activated, this, [this] { Read(); });
}

X11StopShortcut::~X11StopShortcut() = default;

std::string X11StopShortcut::Grab(const std::optional<input::StopShortcut>& shortcut) {
  std::string why = grab_->Grab(shortcut);
  // The grab's replies may have brought events along, which the socket will not announce.
  Read();
  return why;
}

void X11StopShortcut::Read() {
  const int presses = grab_->TakePresses();
  // Several presses read at once stop once: stopping again changes nothing.
  if (presses > 0 && onPress_) onPress_();
}

}  // namespace zeltrak::app
