#pragma once
// The texts of the status lines and of a refused cursor read.

#include <cstdint>
#include <string>

namespace zeltrak::window {

// "%d - %d  x %d": monitor count, screen width, screen height.
std::string ScreenLine(std::int32_t monitors, std::int32_t width, std::int32_t height);
// "%d - %d %d": wheel flag, cursor X, cursor Y.
std::string MouseLine(int wheel, std::int32_t x, std::int32_t y);

// The operating-system error of a refused cursor read: "Systemfehler.  Code: %d." CR LF and
// the system's message without trailing blanks, control characters and full stops; code 0
// has a text of its own.
std::string SystemErrorText(int code, const std::string& systemMessage);

}  // namespace zeltrak::window
