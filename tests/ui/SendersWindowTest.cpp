// The senders on Qt: the Senders window lists what was decided and changes or forgets a
// decision, remembered at once; the question never takes the keyboard focus and has no button
// that Enter or Space would press.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "net/SenderFilter.h"
#include "tests/ui/WindowFixture.h"
#include "window/SenderConsent.h"

namespace zeltrak::ui::qt::test {
namespace {

// The settings in a map, where the program has its file (exercised end to end).
class MemoryStore : public window::SettingsStore {
 public:
  std::optional<std::string> Read(std::string_view key) override {
    const auto found = values.find(std::string(key));
    if (found == values.end()) return std::nullopt;
    return found->second;
  }
  void Write(std::string_view key, std::string_view value) override {
    values[std::string(key)] = std::string(value);
  }
  void Forget() override { values.clear(); }
  std::map<std::string, std::string> values;
};

QPushButton* ButtonNamed(QWidget* parent, const QString& text) {
  for (QPushButton* button : parent->findChildren<QPushButton*>()) {
    if (button->text() == text) return button;
  }
  return nullptr;
}

QStringList Row(QTableWidget* table, int row) {
  QStringList cells;
  for (int column = 0; column < table->columnCount(); ++column) {
    cells << (table->item(row, column) ? table->item(row, column)->text() : QString());
  }
  return cells;
}

class SendersWindowTest : public WindowFixture {
 protected:
  void OpenWithStore() {
    window::WindowOptions options;
    options.defaultPort = FreeUdpPort();
    options.settingsStore = &store;
    Open(std::move(options));
  }
  MemoryStore store;
};

TEST_F(SendersWindowTest, ListsChangesAndForgetsDecisions) {
  store.values = {{"senders", "2"},
                  {"sender/0", "10.0.0.5 allow 0"},
                  {"sender/1", "192.168.7.9 deny 0"}};
  OpenWithStore();
  QPushButton* open = SendersAccess::Button(*form);
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->text(), "Senders");
  // Its place beside the Y-Coordinate list, inside the Function group.
  EXPECT_EQ(open->geometry(), QRect(224, 104, 106, 21));
  EXPECT_EQ(open->parentWidget(), w.functionGroup);

  QTest::mouseClick(open, Qt::LeftButton);
  SendersWindow* senders = SendersAccess::Window(*form);
  ASSERT_NE(senders, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return senders->isVisible(); }));
  auto* table = senders->findChild<QTableWidget*>();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->rowCount(), 2);
  EXPECT_EQ(Row(table, 0), (QStringList{"10.0.0.5", "allowed", "never"}));
  EXPECT_EQ(Row(table, 1), (QStringList{"192.168.7.9", "denied", "never"}));

  table->selectRow(0);
  QTest::mouseClick(ButtonNamed(senders, "Deny"), Qt::LeftButton);
  EXPECT_EQ(Row(table, 0), (QStringList{"10.0.0.5", "denied", "never"}));
  EXPECT_EQ(store.values["sender/0"], "10.0.0.5 deny 0");

  table->selectRow(1);
  QTest::mouseClick(ButtonNamed(senders, "Allow"), Qt::LeftButton);
  EXPECT_EQ(store.values["sender/1"], "192.168.7.9 allow 0");
  QTest::mouseClick(ButtonNamed(senders, "Remove"), Qt::LeftButton);
  ASSERT_EQ(table->rowCount(), 1);
  EXPECT_EQ(Row(table, 0), (QStringList{"10.0.0.5", "denied", "never"}));
  EXPECT_EQ(store.values["senders"], "1");

  // Nothing chosen: the buttons do nothing.
  table->clearSelection();
  QTest::mouseClick(ButtonNamed(senders, "Remove"), Qt::LeftButton);
  EXPECT_EQ(table->rowCount(), 1);
}

TEST_F(SendersWindowTest, QuestionLeavesTheFocusAndKeysAlone) {
  OpenWithStore();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  w.portEntry->setFocus();
  ASSERT_TRUE(WaitUntil([&] { return w.portEntry->hasFocus(); }));

  SendersAccess::ShowQuestion(*form, "10.0.0.5:9000 wants to steer this desktop",
                              "2 more waiting");
  SenderQuestion* question = SendersAccess::Question(*form);
  ASSERT_TRUE(question->isVisible());
  QStringList texts;
  for (const QLabel* label : question->findChildren<QLabel*>()) texts << label->text();
  texts.sort();
  EXPECT_EQ(texts, (QStringList{"10.0.0.5:9000 wants to steer this desktop", "2 more waiting"}));
  // Over the log's lower part, the window's full width.
  EXPECT_EQ(question->geometry().bottom(), form->height() - 1);
  EXPECT_EQ(question->width(), form->width());
  EXPECT_TRUE(w.portEntry->hasFocus());
  for (const char* text : {"Allow", "Deny"}) {
    QPushButton* button = ButtonNamed(question, text);
    ASSERT_NE(button, nullptr) << text;
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << text;
    EXPECT_FALSE(button->isDefault() || button->autoDefault()) << text;
  }
  // Typing on: Enter and Space go to the entry, the question stays.
  QTest::keyClick(w.portEntry, Qt::Key_Return);
  QTest::keyClick(w.portEntry, Qt::Key_Space);
  EXPECT_TRUE(question->isVisible());
  EXPECT_TRUE(w.portEntry->hasFocus());

  SendersAccess::ShowQuestion(*form, "", "");
  EXPECT_FALSE(question->isVisible());
}

}  // namespace
}  // namespace zeltrak::ui::qt::test
