// The main window as the user first sees it, its fixed width, and the monitor log's Clear
// button and append rule.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <iterator>
#include <utility>
#include <vector>

#include "tests/ui/WindowFixture.h"

namespace zeltrak::ui::qt::test {
namespace {

// Four log lines: header, first string, address, and the empty type tags.
const std::vector<std::uint8_t> kShort = {'/', 'a', 0, 0};

std::string SystemHostName() {
  char name[256] = {};
  ::gethostname(name, sizeof name - 1);
  return name;
}

// Pixels of a rendered widget whose colour leans clearly towards one channel.
int PixelsLeaning(QWidget& widget, bool towardsRed) {
  const QImage image = widget.grab().toImage();
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      const int lead = towardsRed ? c.red() - c.blue() : c.blue() - c.red();
      if (lead > 40) ++count;
    }
  }
  return count;
}

TEST_F(WindowFixture, StateAtFirstShow) {
  desktop.SetMonitorCount(2);
  desktop.SetScreenSize(1280, 1024);
  port = FreeUdpPort();
  OpenForm(port);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));

  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Zeltrak"));
  EXPECT_EQ(w.hostName->text().toStdString(), SystemHostName());
  EXPECT_EQ(w.hostAddress->text().count(QLatin1Char('.')), 3);
  EXPECT_EQ(w.port->text(), QString::number(port));
  EXPECT_EQ(w.portEntry->text(), QString::number(port));
  EXPECT_EQ(w.bufferSize->text(), QStringLiteral("8192"));
  EXPECT_EQ(w.screen->text(), QStringLiteral("2 - 1280  x 1024"));
  EXPECT_EQ(w.mouse->text(), QString());  // until the first tick
  EXPECT_TRUE(w.monitor->isChecked());
  EXPECT_FALSE(w.cursorControl->isChecked());
  EXPECT_EQ(w.xSource->currentText(), QStringLiteral("Float 1"));
  EXPECT_EQ(w.ySource->currentText(), QStringLiteral("Float 2"));
  EXPECT_EQ(w.leftSource->currentText(), QStringLiteral("Int 1"));
  EXPECT_EQ(w.leftSource->count(), 10);
  EXPECT_EQ(w.leftSource->itemText(9), QStringLiteral("Int 5"));
  EXPECT_EQ(w.log->PlainText(), QStringLiteral(" \n"));
  EXPECT_TRUE(w.model->Listener().Active());
  EXPECT_EQ(w.model->Listener().BoundPort(), port);
  EXPECT_EQ(form->frameGeometry().width(), window::kMainWindowWidth);
  // Docked groups and the log below them.
  EXPECT_EQ(w.sourceGroup->geometry(), QRect(0, 0, form->width(), 112));
  EXPECT_EQ(w.functionGroup->geometry(), QRect(0, 112, form->width(), 241));
  EXPECT_EQ(w.log->geometry().top(), 353);
  EXPECT_EQ(w.clear->geometry(), QRect(255, 360, 59, 17));
  // Values in maroon, captions not.
  EXPECT_GT(PixelsLeaning(*w.bufferSize, true), 0);
  EXPECT_GT(PixelsLeaning(*w.screen, true), 0);
  EXPECT_EQ(PixelsLeaning(*w.bufferSizeCaption, true), 0);
}

TEST_F(WindowFixture, TabOrderAndSourceLinesAsDesigned) {
  OpenFormOnFreePort();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));

  // From the log, Tab walks the function group's controls in their designed order, then Clear.
  const std::vector<QWidget*> designed = {w.setPort,    w.portEntry,  w.cursorControl, w.xSource,
                                          w.ySource,    w.leftSource, w.monitor,       w.keycodes,
                                          w.asciiTable, w.clear};
  std::vector<QWidget*> walked;
  for (QWidget* next = w.log->nextInFocusChain(); next != w.log && walked.size() < designed.size();
       next = next->nextInFocusChain()) {
    if ((next->focusPolicy() & Qt::TabFocus) != 0) walked.push_back(next);
  }
  EXPECT_EQ(walked, designed);

  // Each caption of the source group at x 12, as wide as its text; its value at x 200.
  const std::pair<QLabel*, QLabel*> lines[] = {
      {w.hostNameCaption, w.hostName}, {w.hostAddressCaption, w.hostAddress},
      {w.portCaption, w.port},         {w.bufferSizeCaption, w.bufferSize},
      {w.screenCaption, w.screen},     {w.mouseCaption, w.mouse}};
  const int tops[] = {16, 32, 48, 64, 80, 94};
  for (std::size_t i = 0; i < std::size(lines); ++i) {
    const auto [caption, value] = lines[i];
    SCOPED_TRACE(caption->text().toStdString());
    EXPECT_EQ(caption->parent(), w.sourceGroup);
    EXPECT_EQ(caption->geometry(), QRect(12, tops[i], caption->sizeHint().width(), 13));
    EXPECT_EQ(value->parent(), w.sourceGroup);
    EXPECT_EQ(value->pos(), QPoint(200, tops[i]));
  }
}

TEST_F(WindowFixture, WidthStaysFixedWhileTheLogTakesTheHeight) {
  OpenFormOnFreePort();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  for (const QSize& asked : {QSize(500, 600), QSize(200, 800), QSize(350, 450)}) {
    SCOPED_TRACE(asked.width());
    form->resize(asked);
    ASSERT_TRUE(WaitUntil([&] { return form->height() == asked.height(); }));
    ASSERT_TRUE(
        WaitUntil([&] { return form->frameGeometry().width() == window::kMainWindowWidth; }));
    EXPECT_EQ(w.log->geometry(), QRect(0, 353, form->width(), asked.height() - 353));
    EXPECT_EQ(w.functionGroup->height(), 241);
  }
}

TEST_F(WindowFixture, ClearEmptiesTheLogAndTheNextLineStandsFirst) {
  OpenFormOnFreePort();
  ASSERT_TRUE(SendAndWaitForLines(port, kShort, 3));
  EXPECT_GT(PixelsLeaning(*w.log->viewport(), false), 0);  // the log writes in navy
  QTest::mouseClick(w.clear, Qt::LeftButton);
  EXPECT_EQ(w.log->PlainText(), QString());
  QTest::mouseClick(w.clear, Qt::LeftButton);  // on an empty log
  EXPECT_EQ(w.log->PlainText(), QString());

  ASSERT_TRUE(SendAndWaitForLines(port, kShort, 3));
  const QStringList lines = LogLines(*w.log);
  ASSERT_EQ(lines.size(), 5);
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Message, Size:   4 from 127.0.0.1")));
  EXPECT_EQ(lines[4], QString());
}

TEST_F(WindowFixture, LinesAfterTypedTextGoBelowItAndLeaveNoTrailingBreak) {
  OpenFormOnFreePort();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  w.log->setFocus();
  QTest::keyClick(w.log, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(w.log, QStringLiteral("typed"));
  // A selection the user made is gone after the append, and the caret is at the end.
  QTest::keyClick(w.log, Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(w.log, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);

  ASSERT_TRUE(SendAndWaitForLines(port, kShort, 4));
  const QStringList lines = LogLines(*w.log);
  ASSERT_EQ(lines.size(), 6) << lines.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(lines[0], QStringLiteral(" "));
  EXPECT_EQ(lines[1], QStringLiteral("typed"));
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Message, Size:")));
  EXPECT_EQ(lines[4], QStringLiteral("Adresse /a"));
  EXPECT_EQ(lines[5], QStringLiteral("Format-Tag: "));  // no line break after it
  EXPECT_FALSE(w.log->Text().HasSelection());
  EXPECT_EQ(w.log->Text().Caret(), w.log->Text().End());
}

}  // namespace
}  // namespace zeltrak::ui::qt::test
