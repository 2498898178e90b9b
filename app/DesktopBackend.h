#pragma once
// Opens the desktop backend that can act on the session the program runs in, and says which.

#include <memory>
#include <optional>

#include "input/BackendChoice.h"
#include "input/DesktopInput.h"

namespace zeltrak::app {

struct OpenedDesktop {
  // Never nullptr: when no backend can act, one that moves nothing and answers the screen.
  std::unique_ptr<input::DesktopInput> desktop;
  input::BackendDecision decision;
};

// Needs the application object (for the screen size of the uinput backend).
OpenedDesktop OpenDesktop(std::optional<input::BackendKind> forced);

}  // namespace zeltrak::app
