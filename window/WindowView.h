#pragma once
// What the window model asks of a view of the main window. A view creates the controls of
// window/Layout.h, passes every user event to the model (WindowModel's event methods) and
// shows what the model says through these calls. Every call comes on the GUI thread, except
// WakeForDatagrams.

#include <cstdint>
#include <string>
#include <vector>

#include "window/Layout.h"

namespace zeltrak::window {

class WindowView {
 public:
  virtual ~WindowView() = default;

  // The text of a status value (kHostName ... kMouse, which grow with their text) or of the
  // port entry; UTF-8.
  virtual void SetControlText(Control control, const std::string& utf8) = 0;
  // Ticks or clears kCursorControl or kMonitor. The view's change report may follow; it is
  // harmless.
  virtual void SetSwitch(Control control, bool on) = 0;
  // Selects an item of kXSource, kYSource or kLeftSource; -1 selects none.
  virtual void SetChoice(Control control, int index) = 0;

  // The modal standard error box: stop icon, OK only, captioned with the application's
  // title; `text` is final (the full-stop rule was applied). Returns when it is closed.
  virtual void ShowErrorBox(const std::string& text) = 0;

  // Shows a reference window, or brings the shown one to the top and activates it; a
  // minimised one stays minimised. `firstShow` places it as designed (Layout.h); later shows
  // leave it where the user put it.
  virtual void ShowReferenceWindow(Reference which, bool firstShow) = 0;

  // Called on the receive thread when datagrams wait: the view arranges for
  // WindowModel::DrainDatagrams to run on the GUI thread soon (a queued call, a posted
  // message) and returns at once. Also called on the GUI thread when a drain left some for
  // the next turn of the event loop.
  virtual void WakeForDatagrams() = 0;

  // A view whose GUI thread can wait on the UDP sockets itself (Qt on Linux) says so, and then
  // watches `handles` while `watch` holds, calling WindowModel::DrainDatagrams whenever one is
  // readable; an empty list comes before the sockets close. The GUI thread then reads the
  // datagrams itself while it keeps up, and the receive thread wakes only when it does not.
  virtual bool CanWatchSockets() const { return false; }
  virtual void WatchSockets(const std::vector<std::intptr_t>& /*handles*/, bool /*watch*/) {}

  // ---- Senders
  // The question about a sender that wants to steer, with Allow and Deny: `question` empty
  // hides it; `more` says how many more wait (empty for none). It never takes the keyboard
  // focus and has no default button, so typing elsewhere cannot answer it.
  virtual void ShowSenderQuestion(const std::string& /*question*/, const std::string& /*more*/) {}
  // Whether one of the program's own windows is the active one (has the keyboard focus): key
  // commands must not reach it. Asked at each key command, on the GUI thread.
  virtual bool OwnWindowActive() const { return false; }
  // The Senders window: shows it (first: creates it), or brings it up; it reads
  // WindowModel::KnownSenders. SendersChanged asks a shown one to read them again.
  virtual void ShowSendersWindow() {}
  virtual void SendersChanged() {}
};

}  // namespace zeltrak::window
