// The Qt views of the stop and the tray over the real main window (offscreen platform): the
// stop shortcut's row, a stop shown on the Cursorcontrol box, and the tray icon's menu, which
// switches Cursorcontrol both ways.

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "tests/ui/WindowFixture.h"
#include "ui/qt/TrayIcon.h"

namespace zeltrak::ui::qt::test {
namespace {

QLineEdit* StopEntry(MainWindow& form) {
  for (QLineEdit* entry : form.findChildren<QLineEdit*>()) {
    if (entry->accessibleName() == QStringLiteral("Stop shortcut")) return entry;
  }
  return nullptr;
}

QCheckBox* StopSwitch(MainWindow& form) {
  for (QCheckBox* box : form.findChildren<QCheckBox*>()) {
    if (box->text() == QStringLiteral("Stop:")) return box;
  }
  return nullptr;
}

// Types a text into the entry as the user does, and Return.
void Type(QLineEdit& entry, const QString& text) {
  entry.setFocus();
  entry.selectAll();
  QTest::keyClicks(&entry, text);
  QTest::keyClick(&entry, Qt::Key_Return);
}

TEST_F(WindowFixture, TheStopShortcutsRowTakesTypedShortcutsAndItsSwitch) {
  OpenFormOnFreePort();
  QLineEdit* entry = StopEntry(*form);
  QCheckBox* toggle = StopSwitch(*form);
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(entry->text(), QStringLiteral("Ctrl+Shift+Pause"));
  EXPECT_TRUE(toggle->isChecked());

  Type(*entry, QStringLiteral("ctrl+alt+s"));
  EXPECT_EQ(entry->text(), QStringLiteral("Ctrl+Alt+S"));
  EXPECT_EQ(w.model->ActiveStopShortcut(),
            (input::StopShortcut{input::kStopCtrl | input::kStopAlt, 'S'}));
  EXPECT_TRUE(boxes.empty());

  Type(*entry, QStringLiteral("Ctrl+Alt+F2"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("text console"))) << boxes[0].text.toStdString();
  EXPECT_EQ(entry->text(), QStringLiteral("Ctrl+Alt+S"));

  toggle->click();
  EXPECT_EQ(w.model->ActiveStopShortcut(), std::nullopt);
  EXPECT_FALSE(entry->isEnabled());
  toggle->click();
  EXPECT_EQ(w.model->ActiveStopShortcut(),
            (input::StopShortcut{input::kStopCtrl | input::kStopAlt, 'S'}));
}

TEST_F(WindowFixture, AStopUnticksTheBoxAndItsTooltipSaysWhy) {
  OpenFormOnFreePort();
  w.cursorControl->click();
  ASSERT_TRUE(w.model->CursorSettings().cursorControl);
  form->Model().Stop(window::StopReason::kShortcut);
  EXPECT_FALSE(w.cursorControl->isChecked());
  EXPECT_FALSE(w.model->CursorSettings().cursorControl);
  EXPECT_EQ(w.cursorControl->toolTip(), QStringLiteral("Cursorcontrol off: stop shortcut"));
  w.cursorControl->click();
  EXPECT_EQ(w.cursorControl->toolTip(), QString());
}

TEST_F(WindowFixture, TheTrayMenuSwitchesCursorcontrolBothWays) {
  OpenFormOnFreePort();
  TrayIcon tray(*form);
  QStringList names;
  QAction* cursorControl = nullptr;
  QAction* mappings = nullptr;
  for (QAction* action : tray.Menu().actions()) {
    if (action->isSeparator()) continue;
    names << action->text();
    if (action->text() == QStringLiteral("Cursorcontrol")) cursorControl = action;
    if (action->text() == QStringLiteral("Mappings")) mappings = action;
  }
  EXPECT_EQ(names, (QStringList{"Show window", "Cursorcontrol", "Mappings", "Quit"}));
  ASSERT_NE(cursorControl, nullptr);
  ASSERT_NE(mappings, nullptr);
  EXPECT_TRUE(cursorControl->isCheckable());
  EXPECT_FALSE(cursorControl->isChecked());

  cursorControl->trigger();
  EXPECT_TRUE(w.cursorControl->isChecked());
  EXPECT_TRUE(w.model->CursorSettings().cursorControl);
  w.cursorControl->click();
  EXPECT_FALSE(cursorControl->isChecked());

  // The hook the Mappings window connects to.
  EXPECT_FALSE(mappings->isEnabled());
  int opened = 0;
  tray.SetMappingsHook([&] { ++opened; });
  EXPECT_TRUE(mappings->isEnabled());
  mappings->trigger();
  EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace zeltrak::ui::qt::test
