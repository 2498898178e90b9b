/*
 * Drives a RecordingDesktop directly and checks what it gives to tests that put it in the place of
 * a real desktop. It logs the calls made on it, keeps a cursor inside a configurable screen, and
 * answers queries with values or a failure set beforehand. The set-up calls must come first,
 * because they shape the later answers. Each test builds its own desktop, so no log or cursor
 * carries over.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "input/recording/RecordingDesktop.h"

namespace zeltrak::input {
namespace {

// The log keeps the arguments as they were passed. The last move has x = -5 and the largest 32-bit
// y, and both appear unchanged in its text, although the cursor itself is held on the screen.
TEST(RecordingDesktopTest, PrintsEachCallAsTheWindowsCall) {
  RecordingDesktop desktop;
  desktop.SetCursorPos(960, 540);
  desktop.MouseEvent(MouseAction::LeftDown);
  desktop.MouseEvent(MouseAction::LeftUp);
  desktop.MouseEvent(MouseAction::RightDown);
  desktop.MouseEvent(MouseAction::RightUp);
  desktop.KeybdEvent(65, 30, KeyAction::Down);
  desktop.KeybdEvent(65, 30, KeyAction::Up);
  desktop.SetCursorPos(-5, 2147483647);

  std::vector<std::string> texts;
  for (const DesktopCall& call : desktop.Calls()) texts.push_back(call.ToString());
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "SetCursorPos(960, 540)", "mouse_event(MOUSEEVENTF_LEFTDOWN)",
                       "mouse_event(MOUSEEVENTF_LEFTUP)", "mouse_event(MOUSEEVENTF_RIGHTDOWN)",
                       "mouse_event(MOUSEEVENTF_RIGHTUP)", "keybd_event(65, 30, 0)",
                       "keybd_event(65, 30, KEYEVENTF_KEYUP)", "SetCursorPos(-5, 2147483647)"}));
}

// A requested position and the place where the cursor must end up on a 1920 x 1080 screen.
struct Move {
  std::int32_t x, y;
  CursorPoint kept;
};

void PrintTo(const Move& m, std::ostream* os) { *os << m.x << ", " << m.y; }

class RecordingDesktopCursorTest : public testing::TestWithParam<Move> {};

TEST_P(RecordingDesktopCursorTest, KeepsTheCursorOnTheScreen) {
  RecordingDesktop desktop;
  // The size has to be set before the move, since it gives the last valid position: 1919, 1079.
  desktop.SetScreenSize(1920, 1080);
  desktop.SetCursorPos(GetParam().x, GetParam().y);
  EXPECT_EQ(desktop.Cursor(), GetParam().kept);
  const CursorReading reading = desktop.ReadCursorPos();
  EXPECT_TRUE(reading.ok);
  EXPECT_EQ(reading.position, GetParam().kept);
}

// 1465032704 is 5760000000 cut to its low 32 bits. Such a wrapped value is treated like any other
// position too far right: x becomes 1919 and y stays 5, as each axis is limited on its own.
INSTANTIATE_TEST_SUITE_P(Moves, RecordingDesktopCursorTest,
                         testing::Values(Move{960, 540, {960, 540}}, Move{0, 0, {0, 0}},
                                         Move{1919, 1079, {1919, 1079}},
                                         Move{1920, 1080, {1919, 1079}}, Move{-1, -1080, {0, 0}},
                                         Move{1465032704, 5, {1919, 5}}));

TEST(RecordingDesktopTest, ReportsSettingsAndFailures) {
  RecordingDesktop desktop;
  desktop.SetScreenSize(800, 600);
  desktop.SetMonitorCount(2);
  desktop.SetMouseWheelPresent(false);
  desktop.PlaceCursor({10, 20});
  // These five queries and the two cursor reads below make up the seven logged calls. The setters
  // and PlaceCursor leave no entry.
  EXPECT_EQ(desktop.ScreenWidth(), 800);
  EXPECT_EQ(desktop.ScreenHeight(), 600);
  EXPECT_EQ(desktop.MonitorCount(), 2);
  EXPECT_FALSE(desktop.MouseWheelPresent());
  EXPECT_EQ(desktop.MapVirtualKeyToScanCode(65), 30u);

  desktop.SetCursorReadFailure(true, 5, "Zugriff verweigert");
  CursorReading reading = desktop.ReadCursorPos();
  EXPECT_FALSE(reading.ok);
  EXPECT_EQ(reading.errorCode, 5);
  EXPECT_EQ(reading.errorMessage, "Zugriff verweigert");

  // The failed read did not disturb the placed cursor: once the failure is off, 10, 20 comes back.
  desktop.SetCursorReadFailure(false);
  reading = desktop.ReadCursorPos();
  EXPECT_TRUE(reading.ok);
  EXPECT_EQ(reading.position, (CursorPoint{10, 20}));

  // Reads are remembered too, but only moves, buttons and keys count as actions.
  EXPECT_EQ(desktop.Calls().size(), 7u);
  EXPECT_TRUE(desktop.Actions().empty());
}

}  // namespace
}  // namespace zeltrak::input
