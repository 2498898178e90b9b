// The once-a-second status lines: screen line, mouse line with the wheel flag, and the error
// box for a refused cursor read, shown once however long the refusal lasts.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTimer>
#include <QWheelEvent>

#include "tests/ui/WindowFixture.h"
#include "window/StatusText.h"

namespace zeltrak::ui::qt::test {
namespace {

TEST_F(WindowFixture, TicksFollowTheDesktop) {
  desktop.SetMouseWheelPresent(false);
  desktop.PlaceCursor({-300, 45});  // on a monitor left of the primary one
  OpenFormOnFreePort();
  EXPECT_EQ(w.mouse->text(), QString());

  // The timer itself fills the mouse line, about a second after the window was built.
  ASSERT_TRUE(WaitUntil([&] { return !w.mouse->text().isEmpty(); }, 2500));
  EXPECT_EQ(w.mouse->text(), QStringLiteral("0 - -300 45"));

  desktop.SetScreenSize(1280, 720);
  desktop.PlaceCursor({17, 1079});
  w.model->RefreshStatus();
  EXPECT_EQ(w.screen->text(), QStringLiteral("1 - 1280  x 720"));
  EXPECT_EQ(w.mouse->text(), QStringLiteral("0 - 17 1079"));

  // A wheel turned over any window of the program sets the flag.
  QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(w.log->viewport(), &wheel);
  w.model->RefreshStatus();
  EXPECT_EQ(w.mouse->text(), QStringLiteral("1 - 17 1079"));
}

TEST_F(WindowFixture, WheelFlagComesFromTheDesktopToo) {
  desktop.SetMouseWheelPresent(true);
  OpenFormOnFreePort();
  w.model->RefreshStatus();
  EXPECT_EQ(w.mouse->text(), QStringLiteral("1 - 0 0"));
}

struct RefusedRead {
  int code;
  const char* systemMessage;
  const char* boxText;
};

class RefusedCursorRead : public WindowFixture,
                          public ::testing::WithParamInterface<RefusedRead> {};

TEST_P(RefusedCursorRead, ShowsOneBoxUntilAReadSucceedsAgain) {
  const RefusedRead& refused = GetParam();
  OpenFormOnFreePort();
  w.statusTimer->setInterval(20);  // many ticks in a short test
  desktop.PlaceCursor({10, 20});
  ASSERT_TRUE(WaitUntil([&] {
    return w.mouse->text() == QStringLiteral("0 - 10 20") ||
           w.mouse->text() == QStringLiteral("1 - 10 20");
  }));
  const QString mouseLine = w.mouse->text();

  desktop.SetCursorReadFailure(true, refused.code, refused.systemMessage);
  desktop.SetScreenSize(800, 600);
  ASSERT_TRUE(WaitUntil([&] { return !boxes.empty(); }));
  Settle(300);  // about fifteen more failing ticks
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QString::fromUtf8(refused.boxText));
  EXPECT_EQ(w.screen->text(), QStringLiteral("1 - 800  x 600"));
  EXPECT_EQ(w.mouse->text(), mouseLine);  // kept from the last good tick

  desktop.SetCursorReadFailure(false);
  desktop.PlaceCursor({30, 40});
  ASSERT_TRUE(WaitUntil([&] { return w.mouse->text().endsWith(QStringLiteral(" 30 40")); }));
  desktop.SetCursorReadFailure(true, refused.code, refused.systemMessage);
  ASSERT_TRUE(WaitUntil([&] { return boxes.size() == 2; }));
  Settle(200);
  EXPECT_EQ(boxes.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RefusedCursorRead,
    ::testing::Values(
        // In the window's default language, English; the system's own words as it gave them.
        RefusedRead{5, "Zugriff verweigert. \r\n",
                    "System Error.  Code: 5.\r\nZugriff verweigert."},
        RefusedRead{1459, "Diese Operation erfordert eine interaktive Arbeitsstation...",
                    "System Error.  Code: 1459.\r\n"
                    "Diese Operation erfordert eine interaktive Arbeitsstation."},
        RefusedRead{6, "", "System Error.  Code: 6.\r\n"},
        RefusedRead{0, "whatever", "A call to an operating system function failed."}));

TEST(StatusLines, Formats) {
  EXPECT_EQ(window::ScreenLine(1, 1920, 1080), "1 - 1920  x 1080");
  EXPECT_EQ(window::MouseLine(1, -1920, -5), "1 - -1920 -5");
  EXPECT_EQ(window::MouseLine(0, 0, 0), "0 - 0 0");
}

}  // namespace
}  // namespace zeltrak::ui::qt::test
