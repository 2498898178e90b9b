// The parts of a mouse action every backend translates into its own button numbers.

#include <gtest/gtest.h>

#include "input/DesktopInput.h"

namespace zeltrak::input {
namespace {

struct Case {
  MouseAction action;
  MouseButton button;
  bool presses;
  // The release for the action's button, so a press and a release of the same button expect the
  // same value here.
  MouseAction release;
};

// Lists a press and a release for each of the five buttons. A new button needs both rows, or its
// translations go untested.
constexpr Case kCases[] = {
    {MouseAction::LeftDown, MouseButton::Left, true, MouseAction::LeftUp},
    {MouseAction::LeftUp, MouseButton::Left, false, MouseAction::LeftUp},
    {MouseAction::RightDown, MouseButton::Right, true, MouseAction::RightUp},
    {MouseAction::RightUp, MouseButton::Right, false, MouseAction::RightUp},
    {MouseAction::MiddleDown, MouseButton::Middle, true, MouseAction::MiddleUp},
    {MouseAction::MiddleUp, MouseButton::Middle, false, MouseAction::MiddleUp},
    {MouseAction::BackDown, MouseButton::Back, true, MouseAction::BackUp},
    {MouseAction::BackUp, MouseButton::Back, false, MouseAction::BackUp},
    {MouseAction::ForwardDown, MouseButton::Forward, true, MouseAction::ForwardUp},
    {MouseAction::ForwardUp, MouseButton::Forward, false, MouseAction::ForwardUp},
};

TEST(MouseActionTest, ButtonPressAndRelease) {
  for (const Case& c : kCases) {
    // The number names the failing row in the message.
    const int action = static_cast<int>(c.action);
    EXPECT_EQ(ButtonOf(c.action), c.button) << "action " << action;
    EXPECT_EQ(Presses(c.action), c.presses) << "action " << action;
    // ReleaseOf takes a button, not an action, so LeftDown and LeftUp both pass through Left and
    // end at LeftUp.
    EXPECT_EQ(ReleaseOf(ButtonOf(c.action)), c.release) << "action " << action;
    // The opposite way round: even a release such as LeftUp leads, through its button, to an
    // action that presses.
    EXPECT_TRUE(Presses(PressOf(ButtonOf(c.action)))) << "action " << action;
  }
}

}  // namespace
}  // namespace zeltrak::input
