// The parts of a mouse action every backend translates into its own button numbers.

#include <gtest/gtest.h>

#include "input/DesktopInput.h"

namespace zeltrak::input {
namespace {

struct Case {
  MouseAction action;
  MouseButton button;
  bool presses;
  MouseAction release;
};

constexpr Case kCases[] = {
    {MouseAction::LeftDown, MouseButton::Left, true, MouseAction::LeftUp},
    {MouseAction::LeftUp, MouseButton::Left, false, MouseAction::LeftUp},
    {MouseAction::RightDown, MouseButton::Right, true, MouseAction::RightUp},
    {MouseAction::RightUp, MouseButton::Right, false, MouseAction::RightUp},
};

TEST(MouseActionTest, ButtonPressAndRelease) {
  for (const Case& c : kCases) {
    const int action = static_cast<int>(c.action);
    EXPECT_EQ(ButtonOf(c.action), c.button) << "action " << action;
    EXPECT_EQ(Presses(c.action), c.presses) << "action " << action;
    EXPECT_EQ(ReleaseOf(ButtonOf(c.action)), c.release) << "action " << action;
  }
}

}  // namespace
}  // namespace zeltrak::input
