#pragma once
// The window model's options as the start options set them, for the program of every desktop.

#include "app/StartOptions.h"
#include "window/Settings.h"
#include "window/WindowModel.h"

namespace zeltrak::app {

// `store` is where the window's settings are remembered for the user; none remembers nothing.
window::WindowOptions ModelOptions(const StartOptions& start, window::SettingsStore* store);

}  // namespace zeltrak::app
