#pragma once
// What zeltrak-trace needs of the system it runs on beyond the standard library.

#include <memory>

#include "input/DesktopInput.h"

namespace zeltrak::tools {

// The desktop --live acts on: user32 in the Windows build; nullptr in a build without one.
std::unique_ptr<input::DesktopInput> OpenLiveDesktop();

// Makes standard output write the bytes it is given; Windows would turn "\n" into "\r\n".
void UseBinaryStandardOutput();

}  // namespace zeltrak::tools
