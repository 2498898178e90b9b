#include "app/DesktopBackend.h"

#include "input/windows/Win32Desktop.h"

namespace zeltrak::app {

// Windows has one way to steer its desktop, and it is always there.
OpenedDesktop OpenDesktop(std::optional<input::BackendKind> forced) {
  return {input::windows::OpenWin32Desktop(), input::WindowsBackend(forced)};
}

}  // namespace zeltrak::app
