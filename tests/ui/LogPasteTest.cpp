// Pasting into the monitor log: text from the clipboard goes in, a paste that brings no data
// is ignored (Qt's text control crashes on one under X11, see the end-to-end paste test).

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <memory>

#include "tests/ui/WindowFixture.h"

namespace zeltrak::ui::qt::test {
namespace {

TEST(LogTextAreaTest, OnlyAPasteWithTextBringsAnything) {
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
  EXPECT_FALSE(LogTextArea::BringsText(nullptr));
  EXPECT_FALSE(LogTextArea::BringsText(&empty));
  EXPECT_FALSE(LogTextArea::BringsText(withText(QString()).get()));
  EXPECT_FALSE(LogTextArea::BringsText(withHtmlOnly().get()));
  EXPECT_TRUE(LogTextArea::BringsText(withText(QStringLiteral("x")).get()));
}

class LogPasteTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    OpenFormOnFreePort();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    w.log->setFocus();
    QTest::keyClick(w.log, Qt::Key_End, Qt::ControlModifier);
  }
  void TearDown() override {
    QGuiApplication::clipboard()->clear();
    WindowFixture::TearDown();
  }
  void PressCtrlV() { QTest::keyClick(w.log, Qt::Key_V, Qt::ControlModifier); }
};

TEST_F(LogPasteTest, TextFromTheClipboardIsPasted) {
  QGuiApplication::clipboard()->setText(QStringLiteral("pasted text"));
  PressCtrlV();
  EXPECT_EQ(w.log->PlainText(), QStringLiteral(" \npasted text"));
}

TEST_F(LogPasteTest, APasteWithoutDataChangesNothing) {
  const QString before = w.log->PlainText();
  QGuiApplication::clipboard()->clear();
  PressCtrlV();
  QGuiApplication::clipboard()->setMimeData(new QMimeData);  // a clipboard owner with no formats
  PressCtrlV();
  QTest::keyClick(w.log, Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(w.log->PlainText(), before);
}

}  // namespace
}  // namespace zeltrak::ui::qt::test
