#pragma once
// The key commands: /KEY/DOWN/16+65, /KEY/UP/65 and their forms without the leading slash.

#include <string_view>

#include "input/DesktopInput.h"

namespace zeltrak::input {

void ApplyKeyCommand(std::string_view upperAddress, DesktopInput& desktop);

}  // namespace zeltrak::input
