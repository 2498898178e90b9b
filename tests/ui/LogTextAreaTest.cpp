// The log's own text area: a take draws and lays out only where the area is seen, and follows
// the end once it is seen again.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QGuiApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <string>
#include <utility>
#include <vector>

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

QString Selected(const LogTextArea& area) {
  const std::u16string text = area.Text().SelectedText();
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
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

// A shown area holding `text`, the focus in it and the caret at the end.
class TypedArea : public ::testing::Test {
 protected:
  void SetUp() override {
    area.resize(300, 200);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    area.setFocus();
  }
  void Start(const QString& text) {
    area.SetPlainText(text);
    QTest::keyClick(&area, Qt::Key_End, Qt::ControlModifier);
  }
  void Press(const std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>& keys) {
    for (const auto& [key, modifiers] : keys) QTest::keyClick(&area, key, modifiers);
  }
  QString Selected() const {
    const std::u16string text = area.Text().SelectedText();
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
  }
  LogTextArea area;
};

TEST_F(TypedArea, KeysEditAndSelectAsInAnyTextField) {
  using KeyList = std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>;
  const Qt::KeyboardModifiers kNone = Qt::NoModifier;
  const Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
  const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
  struct Case {
    const char* what;
    KeyList keys;
    const char* text;      // after the keys, then typing "X"
    const char* selected;  // before typing
  };
  const Case cases[] = {
      {"Backspace", {{Qt::Key_Backspace, kNone}}, "one two\nthree fouX", ""},
      {"Ctrl+Backspace: the word", {{Qt::Key_Backspace, kCtrl}}, "one two\nthree X", ""},
      {"Delete at the start of a line joins it to the one before",
       {{Qt::Key_Home, kNone}, {Qt::Key_Left, kNone}, {Qt::Key_Delete, kNone}},
       "one twoXthree four", ""},
      {"Ctrl+Delete: the word after", {{Qt::Key_Home, kCtrl}, {Qt::Key_Delete, kCtrl}},
       "Xtwo\nthree four", ""},
      {"Shift+Left twice", {{Qt::Key_Left, kShift}, {Qt::Key_Left, kShift}},
       "one two\nthree foX", "ur"},
      {"Shift+Home: to the row's start", {{Qt::Key_Home, kShift}}, "one two\nX", "three four"},
      {"Shift+Up: to the line above", {{Qt::Key_Up, kShift}}, "one twoX", "\nthree four"},
      {"Ctrl+Shift+Home: all before", {{Qt::Key_Home, kCtrl | kShift}}, "X",
       "one two\nthree four"},
      {"Ctrl+Shift+Left: the word", {{Qt::Key_Left, kCtrl | kShift}}, "one two\nthree X", "four"},
      {"Ctrl+A", {{Qt::Key_A, kCtrl}}, "X", "one two\nthree four"},
      {"Ctrl+Home, Right, Shift+End", {{Qt::Key_Home, kCtrl}, {Qt::Key_Right, kNone},
                                         {Qt::Key_End, kShift}},
       "oX\nthree four", "ne two"},
      {"Return", {{Qt::Key_Return, kNone}}, "one two\nthree four\nX", ""},
      {"Shift+PageUp: a page up, here to the start", {{Qt::Key_PageUp, kShift}}, "X",
       "one two\nthree four"},
      {"Ctrl+Home, Shift+PageDown: to the end", {{Qt::Key_Home, kCtrl}, {Qt::Key_PageDown, kShift}},
       "X", "one two\nthree four"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(QStringLiteral("one two\nthree four"));
    Press(c.keys);
    EXPECT_EQ(Selected(), QString::fromUtf8(c.selected));
    QTest::keyClicks(&area, QStringLiteral("X"));
    EXPECT_EQ(area.PlainText(), QString::fromUtf8(c.text));
  }
}

TEST_F(TypedArea, CopyCutAndPasteGoThroughTheClipboard) {
  QClipboard* const clipboard = QGuiApplication::clipboard();
  Start(QStringLiteral("alpha beta\ngamma"));
  Press({{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_C, Qt::ControlModifier}});
  EXPECT_EQ(clipboard->text(), QStringLiteral("alpha beta\ngamma"));
  clipboard->clear();
  Press({{Qt::Key_Insert, Qt::ControlModifier}});  // Ctrl+Insert copies too
  EXPECT_EQ(clipboard->text(), QStringLiteral("alpha beta\ngamma"));

  Press({{Qt::Key_Home, Qt::ControlModifier}, {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_X, Qt::ControlModifier}});
  EXPECT_EQ(clipboard->text(), QStringLiteral("alpha "));
  EXPECT_EQ(area.PlainText(), QStringLiteral("beta\ngamma"));
  Press({{Qt::Key_End, Qt::ControlModifier}, {Qt::Key_Insert, Qt::ShiftModifier}});
  EXPECT_EQ(area.PlainText(), QStringLiteral("beta\ngammaalpha "));
  clipboard->clear();
}

TEST_F(TypedArea, TheContextMenuCopiesPastesAndSelectsAll) {
  QClipboard* const clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  Start(QStringLiteral("menu text"));
  // Picks the action whose text starts with `label` in the menu the area opens.
  const auto choose = [&](const QString& label) {
    QTimer::singleShot(50, [label] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      for (QAction* action : menu->actions()) {
        if (action->text().remove(QLatin1Char('&')).startsWith(label) && action->isEnabled()) {
          action->trigger();
          break;
        }
      }
      menu->close();
    });
    QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(20, 10),
                           area.viewport()->mapToGlobal(QPoint(20, 10)));
    QCoreApplication::sendEvent(area.viewport(), &open);
  };
  choose(QStringLiteral("Select All"));
  EXPECT_EQ(Selected(), QStringLiteral("menu text"));
  choose(QStringLiteral("Copy"));
  EXPECT_EQ(clipboard->text(), QStringLiteral("menu text"));
  Press({{Qt::Key_End, Qt::ControlModifier}});
  choose(QStringLiteral("Paste"));
  EXPECT_EQ(area.PlainText(), QStringLiteral("menu textmenu text"));
  clipboard->clear();
}

TEST_F(TypedArea, TheMouseSelectsByDragShiftClickAndDoubleClick) {
  Start(QStringLiteral("first line here\nsecond line"));
  const QRect first = area.CharacterRect(0);       // "f"
  const QRect line = area.CharacterRect(6);        // "l" of "line"
  const QRect second = area.CharacterRect(16 + 3); // "o" of "second"
  ASSERT_FALSE(first.isEmpty());
  ASSERT_FALSE(second.isEmpty());
  QWidget* const viewport = area.viewport();

  QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, line.center());
  EXPECT_EQ(Selected(), QStringLiteral("line"));

  QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(first.left() + 1, first.center().y()));
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier,
                    QPoint(second.left() + 1, second.center().y()));
  EXPECT_EQ(Selected(), QStringLiteral("first line here\nsec"));

  QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(line.left() + 1, line.center().y()));
  QMouseEvent drag(QEvent::MouseMove, QPointF(second.left() + 1, second.center().y()),
                   viewport->mapToGlobal(QPointF(second.left() + 1, second.center().y())),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &drag);
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(second.left() + 1, second.center().y()));
  EXPECT_EQ(Selected(), QStringLiteral("line here\nsec"));
}

TEST_F(TypedArea, LongLinesWrapAndScrollingShowsEarlierLines) {
  Start(QString());
  Take(area, Lines(0, 200));
  ASSERT_TRUE(WaitUntil([&] { return area.PaintCount() > 0; }));
  QScrollBar* const bar = area.verticalScrollBar();
  ASSERT_TRUE(AtEnd(area));
  const int end = bar->value();
  // The wheel scrolls back three lines a notch; Ctrl+Home goes to the start.
  QWheelEvent wheel(QPointF(50, 50), area.viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                    QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(area.viewport(), &wheel);
  EXPECT_EQ(bar->value(), end - 3);
  QTest::keyClick(&area, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(bar->value(), 0);
  // A new take follows the end again.
  Take(area, Lines(200, 1));
  EXPECT_TRUE(AtEnd(area));
  // A line wider than the area wraps into rows.
  EXPECT_EQ(area.RowCount(0), 1);
  Take(area, std::string(40, 'w') + " " + std::string(40, 'w') + " " + std::string(40, 'w') + "\n");
  EXPECT_GT(area.RowCount(area.LogLineCount() - 2), 1);
}

TEST(LogTextAreaAccessible, AScreenReaderReadsAndEditsTheWholeText) {
  LogTextArea area;
  area.resize(300, 200);
  area.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
  area.SetPlainText(QStringLiteral(" \n"));
  Take(area, "Message, Size:  20\nGr\xC3\xBC\xC3\x9F" "e\n");
  QAccessibleInterface* const accessible = QAccessible::queryAccessibleInterface(&area);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::EditableText);
  const QAccessible::State state = accessible->state();
  EXPECT_TRUE(state.multiLine);
  EXPECT_TRUE(state.editable);
  EXPECT_TRUE(state.focusable);
  EXPECT_FALSE(state.readOnly);
  QAccessibleTextInterface* const text = accessible->textInterface();
  ASSERT_NE(text, nullptr);
  const QString whole = QString::fromUtf8(" \nMessage, Size:  20\nGr\xC3\xBC\xC3\x9F" "e\n");
  EXPECT_EQ(text->characterCount(), whole.size());
  EXPECT_EQ(text->text(0, text->characterCount()), whole);
  EXPECT_EQ(text->text(2, -1), whole.mid(2));
  EXPECT_EQ(text->text(5, 2), QString());
  EXPECT_EQ(text->cursorPosition(), whole.size());
  EXPECT_FALSE(text->characterRect(3).isEmpty());

  QAccessibleEditableTextInterface* const editable = accessible->editableTextInterface();
  ASSERT_NE(editable, nullptr);
  editable->insertText(2, QStringLiteral("typed "));
  EXPECT_EQ(area.PlainText(), QString::fromUtf8(" \ntyped Message, Size:  20\nGr\xC3\xBC\xC3\x9F" "e\n"));
  text->setSelection(0, 2, 7);
  int from = 0;
  int to = 0;
  text->selection(0, &from, &to);
  EXPECT_EQ(std::make_pair(from, to), std::make_pair(2, 7));
  EXPECT_EQ(Selected(area), QStringLiteral("typed"));
}

}  // namespace
}  // namespace zeltrak::ui::qt::test
