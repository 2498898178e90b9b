#pragma once
// The fixed texts of the two reference windows, and where the Special Keycodes window first
// stands.

#include <string>
#include <vector>

#include "window/Layout.h"

namespace zeltrak::window {

// The Special Keycodes window's 106 lines.
std::vector<std::string> SpecialKeycodeLines();
// The ASCII-Codes window's 96 lines.
std::vector<std::string> AsciiCodeLines();
// The lines of either window.
std::vector<std::string> ReferenceLines(Reference which);

// Where a window of the given outer size stands when centred on the desktop: truncated
// halves, never negative.
int CentredOffset(int desktopExtent, int windowExtent);

}  // namespace zeltrak::window
