#pragma once
// Where the program keeps its mapping file and finds its presets, on every desktop.

#include <string>

namespace zeltrak::app {

// The remembered mapping file in the user's settings folder: $XDG_CONFIG_HOME/zeltrak (or
// ~/.config/zeltrak) on Linux, %APPDATA%\Zeltrak on Windows; empty when there is none.
std::string RememberedMappingsPath();

// The presets shipped with the program, relative to it: ../share/zeltrak/presets on Linux,
// presets beside zeltrak.exe on Windows (the build tree holds them there too).
std::string PresetsFolder();

}  // namespace zeltrak::app
