#pragma once
// What zeltrak-trace needs of the system it runs on beyond the standard library.

#include <memory>

#include "input/DesktopInput.h"

namespace zeltrak::tools {

// The desktop --live acts on: user32 in the Windows build; nullptr in a build without one.
std::unique_ptr<input::DesktopInput> OpenLiveDesktop();

// Makes standard output write the bytes it is given; Windows would turn "\n" into "\r\n".
void UseBinaryStandardOutput();

// Whether standard output is a terminal (or console), which acts on control characters; a file
// or a pipe takes the bytes as they are.
bool StandardOutputIsTerminal();

}  // namespace zeltrak::tools
