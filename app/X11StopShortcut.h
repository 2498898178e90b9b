#pragma once
// The stop shortcut of the Linux program on an X11 session: the grab (input/x11/X11StopGrab)
// read on the GUI thread whenever its socket has something, so a press stops the steering in
// the same turn of the event loop as the datagrams that steer.

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "input/StopShortcut.h"

class QSocketNotifier;

namespace zeltrak::input::x11 {
class X11StopGrab;
}

namespace zeltrak::app {

class X11StopShortcut final : public QObject {
 public:
  // Connects to the display Qt uses; none, with `error` saying why.
  static std::unique_ptr<X11StopShortcut> Open(std::string& error);
  ~X11StopShortcut() override;

  // The model's grab hook (WindowOptions::stopShortcutGrab).
  std::string Grab(const std::optional<input::StopShortcut>& shortcut);
  // Called once per press of the shortcut.
  void SetOnPress(std::function<void()> onPress) { onPress_ = std::move(onPress); }

 private:
  explicit X11StopShortcut(std::unique_ptr<input::x11::X11StopGrab> grab);
  void Read();

  std::unique_ptr<input::x11::X11StopGrab> grab_;
  QSocketNotifier* notifier_;
  std::function<void()> onPress_;
};

}  // namespace zeltrak::app
