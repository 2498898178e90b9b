#pragma once
// The desktop backend for X11: the pointer through Xlib (moves through xcb on its connection),
// buttons and keys through XTest, the monitor count through XRandR.

#include <memory>

#include "input/DesktopInput.h"

namespace zeltrak::input::x11 {

// Opens a connection to the named display (nullptr: $DISPLAY) and returns a backend that owns
// it; nullptr when no display can be opened or the XTest extension is missing.
std::unique_ptr<DesktopInput> OpenX11Desktop(const char* displayName = nullptr);

}  // namespace zeltrak::input::x11
