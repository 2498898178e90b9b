#pragma once
// Ctrl+C, Ctrl+Break and a closed console, log-off or shut-down reach a program started from a
// console as console events on a thread of the system's. They close the main window, as the
// user would; for the last three Windows ends the process once the handler returns, so the
// handler waits (within the 5 s Windows grants) until the program has let go of what it held.

#include <windows.h>

namespace zeltrak::app::windows {

class EndRequests {
 public:
  explicit EndRequests(HWND mainWindow);
  // Tells a waiting handler that what Zeltrak held is released.
  ~EndRequests();
  EndRequests(const EndRequests&) = delete;
  EndRequests& operator=(const EndRequests&) = delete;
};

}  // namespace zeltrak::app::windows
