#pragma once
// The desktop backend for wlroots-based Wayland compositors (sway, Hyprland, river, labwc,
// Wayfire): a virtual pointer and a virtual keyboard on the compositor's seat. Wayland has no
// global pointer query, so the backend answers the position it last set (the layout's centre
// before the first move); the screen is the bounding box of all outputs, the output layout.

#include <memory>
#include <string>

#include "input/DesktopInput.h"

namespace zeltrak::input::wayland {

// What a compositor offers, as far as the choice of a backend cares.
struct WaylandOffer {
  bool connected = false;
  bool virtualPointer = false;   // zwlr_virtual_pointer_manager_v1
  bool virtualKeyboard = false;  // zwp_virtual_keyboard_manager_v1
};

// Connects to the named display (nullptr: $WAYLAND_DISPLAY), lists its globals, disconnects.
WaylandOffer ProbeWayland(const char* displayName = nullptr);

struct WaylandOpening {
  std::unique_ptr<DesktopInput> desktop;  // nullptr on failure
  std::string error;                      // why, on failure
};

// A backend on its own connection to the compositor.
WaylandOpening OpenWaylandDesktop(const char* displayName = nullptr);

}  // namespace zeltrak::input::wayland
