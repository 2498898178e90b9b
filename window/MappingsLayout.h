#pragma once
// The main window's control that opens the Mappings window, kept apart from the designed table
// of window/Layout.h: it takes a free place right of the X-Coordinate list and never moves or
// resizes a designed control.

#include <string_view>

namespace zeltrak::window {

struct MappingsButtonDesign {
  std::string_view text;
  // At 96 dpi, relative to the Function group, as the designed controls in it.
  int left;
  int top;
  int width;
  int height;
};

inline constexpr MappingsButtonDesign kMappingsButton{"Mappings", 224, 72, 106, 21};

}  // namespace zeltrak::window
