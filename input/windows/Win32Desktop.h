#pragma once
// The desktop backend for Windows: the user32 services, called as they are named.

#include <memory>

#include "input/DesktopInput.h"

namespace zeltrak::input::windows {

// The user32 backend; it needs no set-up, so it always opens.
std::unique_ptr<DesktopInput> OpenWin32Desktop();

}  // namespace zeltrak::input::windows
