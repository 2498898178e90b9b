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
#include <QTextCursor>
#include <iterator>
#include <utility>
#include <vector>

#include "tests/ui/WindowFixture.h"

namespace zeltrak::ui::test {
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
  EXPECT_EQ(form->HostName->text().toStdString(), SystemHostName());
  EXPECT_EQ(form->HostAddress->text().count(QLatin1Char('.')), 3);
  EXPECT_EQ(form->Port->text(), QString::number(port));
  EXPECT_EQ(form->Edit1->text(), QString::number(port));
  EXPECT_EQ(form->BufferSize->text(), QStringLiteral("8192"));
  EXPECT_EQ(form->LaScreen->text(), QStringLiteral("2 - 1280  x 1024"));
  EXPECT_EQ(form->LaMouse->text(), QString());  // until the first tick
  EXPECT_TRUE(form->chOSCMon->isChecked());
  EXPECT_FALSE(form->ChCursor->isChecked());
  EXPECT_EQ(form->CoX->currentText(), QStringLiteral("Float 1"));
  EXPECT_EQ(form->CoY->currentText(), QStringLiteral("Float 2"));
  EXPECT_EQ(form->coLeft->currentText(), QStringLiteral("Int 1"));
  EXPECT_EQ(form->coLeft->count(), 10);
  EXPECT_EQ(form->coLeft->itemText(9), QStringLiteral("Int 5"));
  EXPECT_EQ(form->UDPMemo->toPlainText(), QStringLiteral(" \n"));
  EXPECT_TRUE(form->UDPServer->Active());
  EXPECT_EQ(form->UDPServer->BoundPort(), port);
  EXPECT_EQ(form->frameGeometry().width(), kMainWindowWidth);
  // Docked groups and the log below them.
  EXPECT_EQ(form->SourceGroupBox->geometry(), QRect(0, 0, form->width(), 112));
  EXPECT_EQ(form->GroupBox1->geometry(), QRect(0, 112, form->width(), 241));
  EXPECT_EQ(form->UDPMemo->geometry().top(), 353);
  EXPECT_EQ(form->Button1->geometry(), QRect(255, 360, 59, 17));
  // Values in maroon, captions not.
  EXPECT_GT(PixelsLeaning(*form->BufferSize, true), 0);
  EXPECT_GT(PixelsLeaning(*form->LaScreen, true), 0);
  EXPECT_EQ(PixelsLeaning(*form->BufferSizeLabel, true), 0);
}

TEST_F(WindowFixture, TabOrderAndSourceLinesAsDesigned) {
  OpenFormOnFreePort();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));

  // From the log, Tab walks the function group's controls in their designed order, then Clear.
  const std::vector<QWidget*> designed = {
      form->Button3, form->Edit1,    form->ChCursor, form->CoX,     form->CoY,
      form->coLeft,  form->chOSCMon, form->Button2,  form->Button4, form->Button1};
  std::vector<QWidget*> walked;
  for (QWidget* w = form->UDPMemo->nextInFocusChain();
       w != form->UDPMemo && walked.size() < designed.size(); w = w->nextInFocusChain()) {
    if ((w->focusPolicy() & Qt::TabFocus) != 0) walked.push_back(w);
  }
  EXPECT_EQ(walked, designed);

  // Each caption of the source group at x 12, as wide as its text; its value at x 200.
  const std::pair<QLabel*, QLabel*> lines[] = {
      {form->HostNameLabel, form->HostName}, {form->HostAddressLabel, form->HostAddress},
      {form->PortLabel, form->Port},         {form->BufferSizeLabel, form->BufferSize},
      {form->Label1, form->LaScreen},        {form->Label5, form->LaMouse}};
  const int tops[] = {16, 32, 48, 64, 80, 94};
  for (std::size_t i = 0; i < std::size(lines); ++i) {
    const auto [caption, value] = lines[i];
    SCOPED_TRACE(caption->text().toStdString());
    EXPECT_EQ(caption->parent(), form->SourceGroupBox);
    EXPECT_EQ(caption->geometry(), QRect(12, tops[i], caption->sizeHint().width(), 13));
    EXPECT_EQ(value->parent(), form->SourceGroupBox);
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
    ASSERT_TRUE(WaitUntil([&] { return form->frameGeometry().width() == kMainWindowWidth; }));
    EXPECT_EQ(form->UDPMemo->geometry(), QRect(0, 353, form->width(), asked.height() - 353));
    EXPECT_EQ(form->GroupBox1->height(), 241);
  }
}

TEST_F(WindowFixture, ClearEmptiesTheLogAndTheNextLineStandsFirst) {
  OpenFormOnFreePort();
  ASSERT_TRUE(SendAndWaitForLines(port, kShort, 3));
  EXPECT_GT(PixelsLeaning(*form->UDPMemo->viewport(), false), 0);  // the log writes in navy
  QTest::mouseClick(form->Button1, Qt::LeftButton);
  EXPECT_EQ(form->UDPMemo->toPlainText(), QString());
  QTest::mouseClick(form->Button1, Qt::LeftButton);  // on an empty log
  EXPECT_EQ(form->UDPMemo->toPlainText(), QString());

  ASSERT_TRUE(SendAndWaitForLines(port, kShort, 3));
  const QStringList lines = LogLines(*form->UDPMemo);
  ASSERT_EQ(lines.size(), 5);
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Message, Size:   4 from 127.0.0.1")));
  EXPECT_EQ(lines[4], QString());
}

TEST_F(WindowFixture, LinesAfterTypedTextGoBelowItAndLeaveNoTrailingBreak) {
  OpenFormOnFreePort();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  form->UDPMemo->setFocus();
  form->UDPMemo->moveCursor(QTextCursor::End);
  QTest::keyClicks(form->UDPMemo, QStringLiteral("typed"));
  // A selection the user made is gone after the append, and the caret is at the end.
  form->UDPMemo->moveCursor(QTextCursor::Start);
  form->UDPMemo->moveCursor(QTextCursor::NextWord, QTextCursor::KeepAnchor);

  ASSERT_TRUE(SendAndWaitForLines(port, kShort, 4));
  const QStringList lines = LogLines(*form->UDPMemo);
  ASSERT_EQ(lines.size(), 6) << lines.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(lines[0], QStringLiteral(" "));
  EXPECT_EQ(lines[1], QStringLiteral("typed"));
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Message, Size:")));
  EXPECT_EQ(lines[4], QStringLiteral("Adresse /a"));
  EXPECT_EQ(lines[5], QStringLiteral("Format-Tag: "));  // no line break after it
  EXPECT_FALSE(form->UDPMemo->textCursor().hasSelection());
  EXPECT_TRUE(form->UDPMemo->textCursor().atEnd());
}

}  // namespace
}  // namespace zeltrak::ui::test
