// The error box's full-stop rule, and that an exception escaping any handler run from the
// event loop is shown once and stops there.

#include <gtest/gtest.h>

#include <QTimer>
#include <stdexcept>

#include "tests/ui/WindowFixture.h"
#include "ui/qt/ErrorBox.h"

namespace zeltrak::ui::qt::test {
namespace {

TEST(ErrorBoxText, AddsAFullStopWhenTheLastByteSortsAfterIt) {
  struct Case {
    const char* text;
    const char* shown;
  };
  const Case cases[] = {
      {"Es wurde keine Bindung angegeben.", "Es wurde keine Bindung angegeben."},
      {"Socket-Fehler # 10013\r\nZugriff verweigert",
       "Socket-Fehler # 10013\r\nZugriff verweigert."},
      {"Code 7", "Code 7."},  // '7' sorts after '.'
      {"path/", "path/."},    // '/' is the byte right after '.'
      {"minus-", "minus-"},   // '-' sorts before '.'
      {"Frage!", "Frage!"},
      {"Socket-Fehler # 1\r\n", "Socket-Fehler # 1\r\n"},
      {"Gr\xC3\xBC\xC3\x9F", "Gr\xC3\xBC\xC3\x9F."},  // a non-ASCII last character
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(window::ErrorBoxText(c.text), c.shown) << c.text;
}

TEST_F(WindowFixture, ExceptionFromAnEventHandlerIsShownOnceAndTheLoopGoesOn) {
  QObject target;
  int ranAfter = 0;
  QTimer::singleShot(0, &target, [] { throw std::runtime_error("Zugriff verweigert"); });
  QTimer::singleShot(5, &target, [&] { ++ranAfter; });
  ASSERT_TRUE(WaitUntil([&] { return ranAfter == 1; }));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, QCoreApplication::applicationName());
  EXPECT_EQ(boxes[0].text, QStringLiteral("Zugriff verweigert."));
}

}  // namespace
}  // namespace zeltrak::ui::qt::test
