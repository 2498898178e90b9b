// Pasting into the monitor log: text from the clipboard goes in, a paste that brings no data
// is ignored (Qt's text control crashes on one under X11, see the end-to-end paste test).

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <memory>

#include "tests/ui/WindowFixture.h"
#include "ui/LogMemo.h"

namespace zeltrak::ui::test {
namespace {

TEST(LogMemoTest, OnlyAPasteWithTextBringsAnything) {
  const auto withText = [](const QString& text) {
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    return data;
  };
  const auto withHtmlOnly = [] {
    auto data = std::make_unique<QMimeData>();
    data->setHtml(QStringLiteral("<b>bold</b>"));
    return data;
  };
  const QMimeData empty;
  EXPECT_FALSE(LogMemo::BringsText(nullptr));
  EXPECT_FALSE(LogMemo::BringsText(&empty));
  EXPECT_FALSE(LogMemo::BringsText(withText(QString()).get()));
  EXPECT_FALSE(LogMemo::BringsText(withHtmlOnly().get()));
  EXPECT_TRUE(LogMemo::BringsText(withText(QStringLiteral("x")).get()));
}

class LogPasteTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    OpenFormOnFreePort();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->UDPMemo->setFocus();
    form->UDPMemo->moveCursor(QTextCursor::End);
  }
  void TearDown() override {
    QGuiApplication::clipboard()->clear();
    WindowFixture::TearDown();
  }
  void PressCtrlV() { QTest::keyClick(form->UDPMemo, Qt::Key_V, Qt::ControlModifier); }
};

TEST_F(LogPasteTest, TextFromTheClipboardIsPasted) {
  QGuiApplication::clipboard()->setText(QStringLiteral("pasted text"));
  PressCtrlV();
  EXPECT_EQ(form->UDPMemo->toPlainText(), QStringLiteral(" \npasted text"));
}

TEST_F(LogPasteTest, APasteWithoutDataChangesNothing) {
  const QString before = form->UDPMemo->toPlainText();
  QGuiApplication::clipboard()->clear();
  PressCtrlV();
  QGuiApplication::clipboard()->setMimeData(new QMimeData);  // a clipboard owner with no formats
  PressCtrlV();
  QTest::keyClick(form->UDPMemo, Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(form->UDPMemo->toPlainText(), before);
}

}  // namespace
}  // namespace zeltrak::ui::test
