// The line zeltrak leaves when no display can be reached: each display tried, named by the
// variable that chose it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DisplayCheck.h"

namespace zeltrak::app {
namespace {

// Each row gives NoDisplayText a platform list and the values of DISPLAY and WAYLAND_DISPLAY,
// where null stands for a variable that is not set; an empty DISPLAY must read the same as null.
// `said` is only searched for, so a row may leave out the opening words or what follows the last
// semicolon. With wayland-egl, wayland and xcb the two Wayland platforms must share one mention.
TEST(DisplayCheckTest, NamesEachDisplayTried) {
  struct {
    std::vector<std::string> platforms;
    const char* display;
    const char* wayland;
    const char* said;
  } cases[] = {
      {{"xcb"}, ":77", nullptr, "cannot reach a display: no X server at DISPLAY=:77; "},
      {{"xcb"}, nullptr, nullptr, "cannot reach a display: no X server (DISPLAY is not set); "},
      {{"xcb"}, "", nullptr, "no X server (DISPLAY is not set); "},
      {{"wayland-egl", "wayland", "xcb"},
       ":1",
       "wayland-9",
       "cannot reach a display: no Wayland compositor at WAYLAND_DISPLAY=wayland-9, no X server "
       "at DISPLAY=:1; "},
      {{"wayland"}, nullptr, nullptr, "no Wayland compositor (WAYLAND_DISPLAY is not set); "},
      {{"eglfs"}, ":1", nullptr, "the Qt platform \"eglfs\" could not start; "},
      {{}, ":1", nullptr, "cannot reach a display: no display could be opened; "},
  };
  for (const auto& c : cases) {
    const std::string text = NoDisplayText(c.platforms, c.display, c.wayland);
    EXPECT_NE(text.find(c.said), std::string::npos) << text;
    // Checked for each row, the empty platform list included.
    EXPECT_EQ(text.find("Reinstalling"), std::string::npos);
  }
}

}  // namespace
}  // namespace zeltrak::app
