// The log's own text area: a take draws and lays out only where the area is seen, and follows
// the end once it is seen again.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScrollBar>
#include <QTest>
#include <QWidget>
#include <string>

#include "tests/ui/WindowFixture.h"
#include "ui/qt/LogTextArea.h"
#include "ui/qt/WindowCoverage.h"

namespace zeltrak::ui::qt::test {
namespace {

std::string Lines(int from, int count) {
  std::string text;
  for (int i = from; i < from + count; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

void Take(LogTextArea& area, const std::string& text) {
  area.AppendLogText(text);
  area.ShowLogEnd();
}

bool AtEnd(const LogTextArea& area) {
  return area.verticalScrollBar()->value() == area.verticalScrollBar()->maximum() &&
         area.verticalScrollBar()->maximum() > 0;
}

TEST(LogTextArea, AHiddenAreaDrawsNothingAndFollowsTheEndWhenShownAgain) {
  LogTextArea area;
  area.resize(300, 200);
  area.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
  Take(area, Lines(0, 100));
  ASSERT_TRUE(WaitUntil([&] { return area.PaintCount() > 0; }));
  EXPECT_TRUE(AtEnd(area));
  // A screenful is laid out, not the hundred lines.
  EXPECT_LT(area.LayoutCount(), 40u);

  area.hide();
  const auto paints = area.PaintCount();
  const auto layouts = area.LayoutCount();
  Take(area, Lines(100, 100));
  Settle(200);
  EXPECT_EQ(area.PaintCount(), paints);
  EXPECT_EQ(area.LayoutCount(), layouts);

  area.show();
  ASSERT_TRUE(WaitUntil([&] { return area.PaintCount() > paints; }));
  EXPECT_TRUE(AtEnd(area));
}

// Needs an X display: run by the end-to-end test log_covered_test under Xvfb.
TEST(LogTextAreaOnX11, ACoveredAreaDrawsNothingUntilUncovered) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs X11";
  LogTextArea area;
  area.setGeometry(100, 100, 300, 200);
  area.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
  Take(area, Lines(0, 50));
  ASSERT_TRUE(WaitUntil([&] { return area.PaintCount() > 0; }));
  auto paints = area.PaintCount();
  Take(area, Lines(50, 10));
  ASSERT_TRUE(WaitUntil([&] { return area.PaintCount() > paints; })) << "an uncovered take draws";

  QWidget cover;
  cover.setGeometry(50, 50, 500, 400);
  cover.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
  ASSERT_TRUE(WaitUntil([&] { return WindowCoverage::Covered(area.windowHandle()); }, 5000));
  Settle(100);
  paints = area.PaintCount();
  const auto layouts = area.LayoutCount();
  Take(area, Lines(60, 100));
  Settle(300);
  EXPECT_EQ(area.PaintCount(), paints);
  EXPECT_EQ(area.LayoutCount(), layouts);

  cover.hide();
  ASSERT_TRUE(WaitUntil([&] { return area.PaintCount() > paints; }, 5000));
  EXPECT_FALSE(WindowCoverage::Covered(area.windowHandle()));
  EXPECT_TRUE(AtEnd(area));
}

}  // namespace
}  // namespace zeltrak::ui::qt::test
