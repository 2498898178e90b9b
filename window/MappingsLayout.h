#pragma once
// The Mappings button the main window gains beside its designed controls, in a table of its
// own so the designed one stays as it is: at 96 dots per inch, relative to the Function
// group, right of the X-Coordinate list.

#include <string_view>

namespace zeltrak::window {

struct AddedButtonDesign {
  std::string_view text;
  int left;
  int top;
  int width;
  int height;
};

inline constexpr AddedButtonDesign kMappingsButtonDesign{"Mappings", 224, 72, 106, 21};

inline constexpr std::string_view kMappingsWindowTitle = "Mappings";

}  // namespace zeltrak::window
