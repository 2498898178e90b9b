// The two reference windows: their fixed texts, their first placement, and that their
// buttons show one instance, raised, without moving it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "tests/ui/WindowFixture.h"
#include "ui/qt/ReferenceWindow.h"
#include "window/ReferenceLists.h"

namespace zeltrak::ui::qt::test {
namespace {

// The full text of the window, compared character by character: the uneven leading blanks and the
// blanks behind some lines belong to it. Tidying them here makes the test fail.
const std::vector<std::string> kSpecialKeycodes = {
    " VK_LBUTTON = 1;  ",
    "  VK_RBUTTON = 2;",
    "  VK_CANCEL = 3;",
    "{ NOT contiguous with L & RBUTTON }",
    "  VK_MBUTTON = 4;  ",
    "  VK_BACK = 8;",
    "  VK_TAB = 9;",
    "  VK_CLEAR = 12;",
    "  VK_RETURN = 13;",
    "  VK_SHIFT = 16;",
    "  VK_CONTROL = 17;",
    "  VK_MENU = 18;",
    "  VK_PAUSE = 19;",
    "  VK_CAPITAL = 20;",
    "  VK_KANA = 21;",
    "  VK_HANGUL = 21;",
    "  VK_JUNJA = 23;",
    "  VK_FINAL = 24;",
    "  VK_HANJA = 25;",
    "  VK_KANJI = 25;",
    "  VK_ESCAPE = 27;",
    "  VK_CONVERT = 28;",
    "  VK_NONCONVERT = 29;",
    "  VK_ACCEPT = 30;",
    "  VK_MODECHANGE = 31;",
    "  VK_SPACE = 32;",
    "  VK_PRIOR = 33;",
    "  VK_NEXT = 34;",
    "  VK_END = 35;",
    "  VK_HOME = 36;",
    "  VK_LEFT = 37;",
    "  VK_UP = 38;",
    "  VK_RIGHT = 39;",
    "  VK_DOWN = 40;",
    "  VK_SELECT = 41;",
    "  VK_PRINT = 42;",
    "  VK_EXECUTE = 43;",
    "  VK_SNAPSHOT = 44;",
    "  VK_INSERT = 45;",
    "  VK_DELETE = 46;",
    "  VK_HELP = 47;",
    "{ VK_0 thru VK_9 are the same as ASCII '0' thru '9' ",
    "(48 - 57) }",
    "{ VK_A thru VK_Z are the same as ASCII 'A' thru 'Z' ",
    "(65 - 90) }",
    "  VK_LWIN = 91;",
    "  VK_RWIN = 92;",
    "  VK_APPS = 93;",
    "  VK_NUMPAD0 = 96;",
    "  VK_NUMPAD1 = 97;",
    "  VK_NUMPAD2 = 98;",
    "  VK_NUMPAD3 = 99;",
    "  VK_NUMPAD4 = 100;",
    "  VK_NUMPAD5 = 101;",
    "  VK_NUMPAD6 = 102;",
    "  VK_NUMPAD7 = 103;",
    "  VK_NUMPAD8 = 104;",
    "  VK_NUMPAD9 = 105;",
    "  VK_MULTIPLY = 106;",
    "  VK_ADD = 107;",
    "  VK_SEPARATOR = 108;",
    "  VK_SUBTRACT = 109;",
    "  VK_DECIMAL = 110;",
    "  VK_DIVIDE = 111;",
    "  VK_F1 = 112;",
    "  VK_F2 = 113;",
    "  VK_F3 = 114;",
    "  VK_F4 = 115;",
    "  VK_F5 = 116;",
    "  VK_F6 = 117;",
    "  VK_F7 = 118;",
    "  VK_F8 = 119;",
    "  VK_F9 = 120;",
    "  VK_F10 = 121;",
    "  VK_F11 = 122;",
    "  VK_F12 = 123;",
    "  VK_F13 = 124;",
    "  VK_F14 = 125;",
    "  VK_F15 = 126;",
    "  VK_F16 = 127;",
    "  VK_F17 = 128;",
    "  VK_F18 = 129;",
    "  VK_F19 = 130;",
    "  VK_F20 = 131;",
    "  VK_F21 = 132;",
    "  VK_F22 = 133;",
    "  VK_F23 = 134;",
    "  VK_F24 = 135;",
    "  VK_NUMLOCK = 144;",
    "  VK_SCROLL = 145;",
    "  VK_LSHIFT = 160;",
    "  VK_RSHIFT = 161;",
    "  VK_LCONTROL = 162;",
    "  VK_RCONTROL = 163;",
    "  VK_LMENU = 164;",
    "  VK_RMENU = 165;",
    "  VK_PROCESSKEY = 229;",
    "  VK_ATTN = 246;",
    "  VK_CRSEL = 247;",
    "  VK_EXSEL = 248;",
    "  VK_EREOF = 249;",
    "  VK_PLAY = 250;",
    "  VK_ZOOM = 251;",
    "  VK_NONAME = 252;",
    "  VK_PA1 = 253;",
    "  VK_OEM_CLEAR = 254;",
};

// The ASCII lines that carry a description, and a few without, as the window must show them.
const std::vector<std::pair<int, std::string>> kAsciiSamples = {
    {32, "032  SP (Space)"},
    {33, "033   ! (exclamation mark)"},
    {34, "034   \" (double quote)"},
    {35, "035   # (number sign)"},
    {36, "036   $ (dollar sign)"},
    {37, "037   % (percent)"},
    {38, "038   & (ampersand)"},
    {39, "039   ' (single quote)"},
    {40, "040   ( (left/opening parenthesis)"},
    {41, "041   ) (right/closing parenthesis)"},
    {42, "042   * (asterisk)"},
    {43, "043   + (plus)"},
    {44, "044   , (comma)"},
    {45, "045   - (minus or dash)"},
    {46, "046   . (dot)"},
    {47, "047   / (forward slash)"},
    {48, "048   0"},
    {57, "057   9"},
    {58, "058   : (colon)"},
    {59, "059   ; (semi-colon)"},
    {60, "060   < (less than)"},
    {61, "061   = (equal sign)"},
    {62, "062   > (greater than)"},
    {63, "063   ? (question mark)"},
    {64, "064   @ (AT symbol)"},
    {65, "065   A"},
    {90, "090   Z"},
    {91, "091   [ (left/opening bracket)"},
    {92, "092   \\ (back slash)"},
    {93, "093   ] (right/closing bracket)"},
    {94, "094   ^ (caret/cirumflex)"},
    {95, "095   _ (underscore)"},
    {96, "096   `"},
    {97, "097   a"},
    {122, "122   z"},
    {123, "123   { (left/opening brace)"},
    {124, "124   | (vertical bar)"},
    {125, "125   } (right/closing brace)"},
    {126, "126   ~ (tilde)"},
    {127, "127 DEL (delete)"},
};

// Empty parts are kept, so a line break at the end of the text would count as one more line. The
// exact counts below therefore also prove that the text ends without one.
QStringList MemoLines(const QPlainTextEdit& memo) {
  return memo.toPlainText().split(QLatin1Char('\n'));
}

TEST(ReferenceTexts, SpecialKeycodesWindowShowsAllLines) {
  KeycodesWindow window;
  // The window is never shown: its text has to be complete once it is constructed.
  const QStringList lines = MemoLines(*ReferenceWindowAccess::Text(window));
  // Fatal, because the loop indexes both lists up to 105 and a shorter text would be read past its
  // end.
  ASSERT_EQ(lines.size(), 106);
  for (int i = 0; i < 106; ++i) {
    EXPECT_EQ(lines[i].toStdString(), kSpecialKeycodes[i]) << "line " << i + 1;
  }
}

TEST(ReferenceTexts, AsciiWindowShowsEveryCodeOnce) {
  AsciiWindow window;
  const QStringList lines = MemoLines(*ReferenceWindowAccess::Text(window));
  // Codes 32 to 127 inclusive make 96 lines.
  ASSERT_EQ(lines.size(), 96);
  for (const auto& [code, expected] : kAsciiSamples) {
    // The first line is code 32, so a code's line is found at code - 32: 'A' is 65 and stands at
    // index 33.
    EXPECT_EQ(lines[code - 32].toStdString(), expected) << code;
  }
  // Every line: the code in three digits, the character right-aligned in four places, and
  // only the codes listed above carry a description.
  for (int code = 32; code <= 127; ++code) {
    const QString line = lines[code - 32];
    // Padded with zeros to three digits, so 32 reads "032" while 127 fills the width by itself.
    EXPECT_EQ(line.left(3), QStringLiteral("%1").arg(code, 3, 10, QLatin1Char('0')));
    // The space and the delete character have nothing to print and show "SP" and "DEL" instead;
    // the samples above cover those two.
    if (code > 32 && code < 127) {
      EXPECT_EQ(line.mid(3, 4), QStringLiteral("   ") + QChar(code)) << code;
    }
    // Digits, letters and the backquote (96) fall outside these ranges and must stay without a
    // description.
    const bool described = (code >= 32 && code <= 47) || (code >= 58 && code <= 64) ||
                           (code >= 91 && code <= 95) || code >= 123;
    // Three digits and four places for the character make 7, the whole length of a plain line such
    // as "065   A". Anything longer carries a description.
    EXPECT_EQ(line.size() > 7, described) << code;
  }
}

TEST(ReferenceTexts, MemosAreReadOnlyWithoutWrapWithAVerticalScrollBar) {
  KeycodesWindow keycodes;
  AsciiWindow ascii;
  for (QPlainTextEdit* memo :
       {ReferenceWindowAccess::Text(keycodes), ReferenceWindowAccess::Text(ascii)}) {
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  }
  EXPECT_EQ(keycodes.windowTitle(), QStringLiteral("Special Keycodes"));
  EXPECT_EQ(ascii.windowTitle(), QStringLiteral("ASCII-Codes"));
  // size() leaves out the window frame, so these numbers do not depend on the platform's
  // decoration.
  EXPECT_EQ(keycodes.size(), QSize(253, 374));
  EXPECT_EQ(ascii.size(), QSize(217, 377));
  EXPECT_TRUE(keycodes.windowFlags().testFlag(Qt::Tool));
}

TEST(ReferenceTexts, CentringTruncatesAndNeverGoesNegative) {
  // Half of the space left over: (1920 - 261) / 2 is 829.5 and gives 829, and (1080 - 404) / 2 is
  // 338. With 200 and 261 the half would be negative, so the result is held at 0 and the window's
  // top left corner stays on the screen.
  EXPECT_EQ(window::CentredOffset(1920, 261), 829);  // 829.5 truncated
  EXPECT_EQ(window::CentredOffset(1080, 404), 338);
  EXPECT_EQ(window::CentredOffset(200, 261), 0);
}

// Qt counts a minimised window as visible, so this count includes minimised ones. It finds a
// second instance by its title, even one that the fixture does not know of.
int VisibleWindowsTitled(const QString& title) {
  int count = 0;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && widget->windowTitle() == title) ++count;
  }
  return count;
}

// The two windows belong to the fixture and the main window is only handed pointers to them. They
// are set before the form is shown, so the buttons have something to open from the first click.
class ReferenceWindowsTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    OpenFormOnFreePort();
    form->SetReferenceWindows(&keycodes, &ascii);
    form->show();
  }
  KeycodesWindow keycodes;
  AsciiWindow ascii;
};

TEST_F(ReferenceWindowsTest, KeycodesWindowIsCentredOnceThenKeepsItsPlace) {
  QTest::mouseClick(w.keycodes, Qt::LeftButton);
  ASSERT_TRUE(keycodes.isVisible());
  // The virtual geometry spans all screens together, so with several monitors the window is
  // centred on the whole desktop and not on the primary screen.
  const QRect desktopArea = QGuiApplication::primaryScreen()->virtualGeometry();
  // The outer size, frame included, is what gets centred, so it must be measured once the window
  // is showing.
  const QSize outer = keycodes.frameGeometry().size();
  EXPECT_EQ(keycodes.frameGeometry().topLeft(),
            QPoint(window::CentredOffset(desktopArea.width(), outer.width()),
                   window::CentredOffset(desktopArea.height(), outer.height())));

  // Any place other than the centred one will do. Closing only hides the window, and the next
  // click must bring it back here instead of centring it again.
  keycodes.move(12, 34);
  keycodes.close();
  EXPECT_FALSE(keycodes.isVisible());
  EXPECT_TRUE(form->isVisible());

  // The first click reopens the closed window, the second meets it already open; neither may move
  // it or make another.
  QTest::mouseClick(w.keycodes, Qt::LeftButton);
  QTest::mouseClick(w.keycodes, Qt::LeftButton);
  EXPECT_TRUE(keycodes.isVisible());
  EXPECT_EQ(keycodes.pos(), QPoint(12, 34));
  EXPECT_EQ(VisibleWindowsTitled(QStringLiteral("Special Keycodes")), 1);
}

TEST_F(ReferenceWindowsTest, AsciiWindowOpensAtItsPlaceAndAMinimisedOneStaysMinimised) {
  QTest::mouseClick(w.asciiTable, Qt::LeftButton);
  ASSERT_TRUE(ascii.isVisible());
  // This window has a fixed first place, unlike the other one, which is centred by the size of the
  // desktop.
  EXPECT_EQ(ascii.pos(), QPoint(361, 348));

  ascii.showMinimized();
  // Pressing the button again must not restore the window. The count below still finds it, since
  // minimised windows are counted as well.
  QTest::mouseClick(w.asciiTable, Qt::LeftButton);
  EXPECT_TRUE(ascii.isMinimized());
  EXPECT_EQ(VisibleWindowsTitled(QStringLiteral("ASCII-Codes")), 1);

  // Both windows and the main window together; datagrams are still handled.
  QTest::mouseClick(w.keycodes, Qt::LeftButton);
  EXPECT_TRUE(keycodes.isVisible());
  // An address alone, padded to four bytes and without type tags, is enough to make the log write
  // its lines.
  EXPECT_TRUE(SendAndWaitForLines(port, {'/', 'a', 0, 0}, 4));
}

TEST_F(ReferenceWindowsTest, ClosingTheMainWindowEndsTheProgramWhileOneIsOpen) {
  QTest::mouseClick(w.keycodes, Qt::LeftButton);
  QTest::mouseClick(w.asciiTable, Qt::LeftButton);
  ASSERT_TRUE(keycodes.isVisible() && ascii.isVisible());
  // Made before the loop starts, so no signal is missed. It must come once, for the main window,
  // which shows that the open ASCII-Codes window does not keep the program running.
  QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
  // The program's loop: closing the Special Keycodes window ends nothing, closing the main
  // window ends the loop although the ASCII-Codes window is still open.
  QTimer::singleShot(0, &keycodes, [&] { keycodes.close(); });
  // Runs well after the first timer, so that the count of 0 is read when the Special Keycodes
  // window has already closed.
  QTimer::singleShot(50, form.get(), [&] {
    EXPECT_EQ(lastClosed.count(), 0);
    form->close();
  });
  // If closing the main window did not end the loop, the test would hang. This timer ends it with
  // 7, which the comparison with 0 then reports as a failure.
  QTimer::singleShot(3000, qApp, [] { QCoreApplication::exit(7); });  // bound: no ending
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_EQ(lastClosed.count(), 1);
  EXPECT_FALSE(ascii.isVisible());  // closed with the program
}

}  // namespace
}  // namespace zeltrak::ui::qt::test
