#pragma once
// The window model's options as the start options set them, for the program of every desktop.

#include <functional>
#include <string>

#include "app/StartOptions.h"
#include "window/WindowModel.h"

namespace zeltrak::app {

// `sayRefused` gets the one line (without the program's name and line break) that names a
// sender --allow refuses, once per sender.
window::WindowOptions ModelOptions(const StartOptions& start,
                                   std::function<void(const std::string& line)> sayRefused);

}  // namespace zeltrak::app
