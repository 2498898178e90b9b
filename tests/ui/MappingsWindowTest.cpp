// The Mappings window over the real model of a main window on a recording desktop: real
// datagrams over loopback are listed as they arrive, the editor shows only the fields of its
// action and passes the user's mapping to the model, which acts on the next datagram; what
// the window cannot take is said in its note line and changes nothing.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "input/MappingDefinition.h"
#include "tests/ui/WindowFixture.h"
#include "ui/qt/MappingsWindow.h"
#include "ui/qt/testing/MappingsWindowAccess.h"

namespace zeltrak::ui::qt::test {
namespace {

using input::MappingAction;
using input::MappingDefinition;
using Access = MappingsWindowAccess;

// Every test here starts with the main window open on a free UDP port and the Mappings window
// shown. The tests drive the window's widgets through Access, then compare three sides: the
// widgets, the model's list and the calls recorded by the desktop.
class MappingsWindowTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the bodies may use folder
    // and mappings without checking them again.
    ASSERT_TRUE(folder.isValid());
    port = FreeUdpPort();
    window::WindowOptions options;
    options.defaultPort = port;
    options.cursorControl = true;
    // The mapping file lies in the temporary folder, so each test starts without saved mappings
    // and what it saves goes away with the folder.
    options.mappingsPath = QDir(folder.path()).filePath("mappings.json").toStdString();
    Open(std::move(options));
    form->ShowMappingsWindow();
    mappings = form->findChild<MappingsWindow*>();
    ASSERT_NE(mappings, nullptr);
  }

  // Returns as soon as the datagram is sent. The window takes it in a later turn of the event
  // loop, so a test has to wait with WaitUntil before it looks for an effect.
  void Send(const std::vector<std::uint8_t>& datagram) { sender.SendTo(port, datagram); }

  // The names of the editor's fields that show.
  std::vector<std::string> ShownFields() const {
    std::vector<std::string> names;
    for (QWidget* field : Access::Fields(*mappings)) {
      // isHidden() asks about the field itself and not its ancestors, so the answer does not
      // depend on whether the window around it is on screen. The names keep the order of Fields(),
      // which the expected lists must follow.
      if (!field->isHidden()) names.push_back(field->accessibleName().toStdString());
    }
    return names;
  }

  const std::vector<MappingDefinition>& Model() const { return w.model->Mappings().Mappings(); }

  QTemporaryDir folder;
  // Found among the main window's children in SetUp, hence owned by that window: never delete it
  // here.
  MappingsWindow* mappings = nullptr;
};

bool SameText(const QString& shown, const char* utf8) { return shown == QString::fromUtf8(utf8); }

// An OSC message of one address and float arguments.
std::vector<std::uint8_t> Message(const std::string& address, std::vector<float> values) {
  // For example "/a" with {0.5f} gives 12 bytes: "/a" and two zeros, ",f" and two zeros, then 3F
  // 00 00 00.
  std::vector<std::uint8_t> out;
  const auto text = [&out](const std::string& s) {
    out.insert(out.end(), s.begin(), s.end());
    // The loop body runs before the test, so a text always gets at least one ending zero: "/abc"
    // fills four bytes already and still takes four zeros more. Testing the whole size works
    // because every earlier part ended on a multiple of four.
    do out.push_back(0);
    while (out.size() % 4 != 0);
  };
  text(address);
  // The type tags: a comma and one 'f' for each value, so no values leave just ",".
  text("," + std::string(values.size(), 'f'));
  for (const float value : values) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // OSC numbers are big-endian. Shifting from the top byte down gives that order on any host:
    // 0.25f is 0x3E800000 and goes out as 3E 80 00 00.
    for (int shift = 24; shift >= 0; shift -= 8)
      out.push_back(static_cast<std::uint8_t>(bits >> shift));
  }
  return out;
}

TEST_F(MappingsWindowTest, ShowsOnlyTheFieldsOfTheChosenAction) {
  // The names are compared in order, so a field that moves in the editor fails here as much as one
  // that is missing or left over.
  const struct {
    MappingAction action;
    std::vector<std::string> fields;
  } cases[] = {
      {MappingAction::kCursor, {"X argument", "Y argument", "Range low", "Range high"}},
      {MappingAction::kMove, {"X argument", "Y argument", "Scale", "Dead zone", "Smoothing"}},
      {MappingAction::kButton, {"Argument", "Threshold", "Button"}},
      {MappingAction::kKeys, {"Argument", "Threshold", "Keys"}},
      {MappingAction::kWheel,
       {"Argument", "Range low", "Range high", "Scale", "Each value is a step"}},
      {MappingAction::kHWheel,
       {"Argument", "Range low", "Range high", "Scale", "Each value is a step"}},
      {MappingAction::kText, {"Argument", "Threshold", "Text"}},
  };
  for (const auto& c : cases) {
    // The enum's value serves as the row number, so the combo box must list the actions in the
    // order of MappingAction, and so must kMappingActionNames.
    Access::Action(*mappings)->setCurrentIndex(static_cast<int>(c.action));
    EXPECT_EQ(ShownFields(), c.fields) << input::kMappingActionNames[static_cast<int>(c.action)];
  }
}

TEST_F(MappingsWindowTest, ListsWhatArrivesAndAMappingMadeFromItActsAtOnce) {
  // Bytes that are not UTF-8 show as Windows-1252, as in the log.
  Send(Message("/caf\xe9", {0.5f}));
  Send(Message("/1/fader1", {0.25f}));
  // Fatal, because item(0) and item(1) below would be null in a shorter list. Row 0 is the address
  // that was sent last, which also sorts first.
  ASSERT_TRUE(WaitUntil([&] { return Access::Seen(*mappings)->count() == 2; }));
  // Listed as the sender spells it.
  EXPECT_TRUE(SameText(Access::Seen(*mappings)->item(0)->text(), "/1/fader1   f: 0.25   1 time"))
      << Access::Seen(*mappings)->item(0)->text().toStdString();
  EXPECT_TRUE(SameText(Access::Seen(*mappings)->item(1)->text(), "/caf\u00e9   f: 0.5   1 time"))
      << Access::Seen(*mappings)->item(1)->text().toStdString();

  // Picking a row of the arrived addresses copies its address into the editor; nothing is added to
  // the model until Add is pressed.
  Access::Seen(*mappings)->setCurrentRow(0);
  EXPECT_TRUE(SameText(Access::Address(*mappings)->text(), "/1/fader1"));
  Access::Action(*mappings)->setCurrentIndex(static_cast<int>(MappingAction::kButton));
  // The cast is unchecked: Field() is asked by accessible name, and the caller must know which
  // widget type stands behind that name.
  static_cast<QComboBox*>(Access::Field(*mappings, "Button"))->setCurrentIndex(1);  // right
  // A decimal comma is accepted as well as a point. The value 0.75 is exact in binary, so the
  // model's number can be compared with EXPECT_EQ.
  static_cast<QLineEdit*>(Access::Field(*mappings, "Threshold"))->setText("0,75");
  Access::Add(*mappings)->click();
  // click() runs the handler before it returns, so the model is read at once with no waiting.
  ASSERT_EQ(Model().size(), 1u);
  EXPECT_TRUE(SameText(QString::fromStdString(Model()[0].address), "/1/fader1"));
  EXPECT_EQ(Model()[0].action, MappingAction::kButton);
  EXPECT_EQ(Model()[0].button, input::MouseButton::Right);
  EXPECT_EQ(Model()[0].threshold, 0.75);
  EXPECT_TRUE(Access::Note(*mappings)->text().isEmpty())
      << Access::Note(*mappings)->text().toStdString();

  // Empties the record first, so that the first action found below can only come from the datagram
  // sent next.
  desktop.ClearCalls();
  // 0.8 lies above the threshold of 0.75 and so presses the button; the 0.25 sent earlier lay
  // below it and came before the mapping existed.
  Send(Message("/1/fader1", {0.8f}));
  ASSERT_TRUE(WaitUntil([&] { return !desktop.Actions().empty(); }));
  EXPECT_EQ(desktop.Actions().front().ToString(), "mouse_event(MOUSEEVENTF_RIGHTDOWN)");
  // The row's mark is waited for separately, since the desktop call may be recorded before the
  // window has next read the model.
  ASSERT_TRUE(WaitUntil([&] {
    return Access::Mappings(*mappings)->item(0)->text().startsWith(QString::fromUtf8("\u25B6"));
  }));
  EXPECT_TRUE(SameText(Access::LastActed(*mappings)->text(), "Acted last: /1/fader1"))
      << Access::LastActed(*mappings)->text().toStdString();
}

TEST_F(MappingsWindowTest, WhatCannotBeTakenIsSaidInTheWindowAndChangesNothing) {
  // Each case spoils one input and leaves the others valid, so a refusal can be put down to that
  // input alone.
  const struct {
    const char* what;
    const char* address;
    const char* field;
    const char* typed;
  } cases[] = {
      {"no address", "", "Threshold", "0.5"},
      {"a threshold that is no number", "/2/push1", "Threshold", "half"},
      {"an argument that is no whole number", "/2/push1", "Argument", "1.5"},
      {"an address of the built-in commands", "/CURSOR/LEFT", "Threshold", "0.5"},
  };
  for (const auto& c : cases) {
    Access::Address(*mappings)->setText(c.address);
    Access::Action(*mappings)->setCurrentIndex(static_cast<int>(MappingAction::kButton));
    // Valid values go in first and the case's own text last, over one of them. This also wipes out
    // what the previous round typed: without it "half" would still stand in Threshold when the bad
    // argument is tried.
    static_cast<QLineEdit*>(Access::Field(*mappings, "Threshold"))->setText("0.5");
    static_cast<QLineEdit*>(Access::Field(*mappings, "Argument"))->setText("1");
    static_cast<QLineEdit*>(Access::Field(*mappings, c.field))->setText(c.typed);
    Access::Add(*mappings)->click();
    // The model is shared by all rounds, so a mapping wrongly taken in one round makes the later
    // ones fail too; the first message names the culprit.
    EXPECT_TRUE(Model().empty()) << c.what;
    EXPECT_FALSE(Access::Note(*mappings)->text().isEmpty()) << c.what;
    // Cleared by hand, so the next round passes only if its own refusal writes a new note.
    Access::Note(*mappings)->clear();
  }
}

TEST_F(MappingsWindowTest, ChangeKeepsWhatTheEditorDoesNotShowAndTheSwitchFollowsThePick) {
  // This mapping goes straight into the model, past the editor, to show that the window also picks
  // up changes it did not make itself.
  MappingDefinition move;
  move.address = "/accxyz";
  move.action = MappingAction::kMove;
  move.x = 1;
  move.y = 2;
  move.smoothing = 0.5;
  // Add's result tests false when the mapping was taken, hence ASSERT_FALSE for success.
  ASSERT_FALSE(w.model->Mappings().Add(move));
  ASSERT_TRUE(WaitUntil([&] { return Access::Mappings(*mappings)->count() == 1; }));

  Access::Mappings(*mappings)->setCurrentRow(0);
  EXPECT_EQ(static_cast<QLineEdit*>(Access::Field(*mappings, "Smoothing"))->text().toStdString(),
            "0.5");
  // The test never set enabled on this mapping, so the tick also shows that a new definition is on
  // by default.
  EXPECT_TRUE(Access::PickedOn(*mappings)->isChecked());
  Access::PickedOn(*mappings)->click();
  // One click has to reach both the model and the box in the list's row, which is checked next.
  ASSERT_FALSE(Model()[0].enabled);
  EXPECT_EQ(Access::Mappings(*mappings)->item(0)->checkState(), Qt::Unchecked);

  // The action changes to cursor, which shows no smoothing: the value stays, and so does "off".
  Access::Action(*mappings)->setCurrentIndex(static_cast<int>(MappingAction::kCursor));
  // Change rewrites the picked mapping in place: the size stays 1, and fields hidden for the new
  // action come from the old definition rather than from defaults.
  Access::Change(*mappings)->click();
  ASSERT_EQ(Model().size(), 1u);
  EXPECT_EQ(Model()[0].action, MappingAction::kCursor);
  EXPECT_EQ(Model()[0].smoothing, 0.5);
  EXPECT_FALSE(Model()[0].enabled);

  // The list's own check box switches it on again, and Space on the picked row off.
  Access::Mappings(*mappings)->item(0)->setCheckState(Qt::Checked);
  EXPECT_TRUE(Model()[0].enabled);
  EXPECT_TRUE(Access::PickedOn(*mappings)->isChecked());
  // The key goes to the list, where it acts on the current row. That works only if the row is
  // still current after the changes above.
  QTest::keyClick(Access::Mappings(*mappings), Qt::Key_Space);
  EXPECT_FALSE(Model()[0].enabled);
  EXPECT_FALSE(Access::PickedOn(*mappings)->isChecked());

  Access::Remove(*mappings)->click();
  EXPECT_TRUE(Model().empty());
  EXPECT_EQ(Access::Mappings(*mappings)->count(), 0);
}

// A mapping that is off gets a box to tick like the others, and ticking it switches it on.
TEST_F(MappingsWindowTest, AMappingSwitchedOffShowsABoxToTick) {
  MappingDefinition off;
  off.address = "/2/push1";
  off.action = MappingAction::kButton;
  off.enabled = false;
  ASSERT_FALSE(w.model->Mappings().Add(off));
  ASSERT_TRUE(WaitUntil([&] { return Access::Mappings(*mappings)->count() == 1; }));
  QListWidgetItem* row = Access::Mappings(*mappings)->item(0);
  // An item that never got a check state draws no box, yet its checkState() still reads as
  // Unchecked. Only the validity of the role's data tells a missing box from an empty one, so it
  // is tested first.
  ASSERT_TRUE(row->data(Qt::CheckStateRole).isValid());
  EXPECT_EQ(row->checkState(), Qt::Unchecked);
  // No event loop runs between fetching the row and this call, so the window's timer cannot
  // replace the item while the pointer is held.
  row->setCheckState(Qt::Checked);
  EXPECT_TRUE(Model()[0].enabled);
}

TEST_F(MappingsWindowTest, ReadsTheModelOnlyWhileShown) {
  EXPECT_TRUE(Access::PollTimer(*mappings)->isActive());
  // Hiding must stop the timer, not just the drawing, so that a window out of sight does no work.
  mappings->hide();
  EXPECT_FALSE(Access::PollTimer(*mappings)->isActive());
  // A second show is the same window, reading again.
  form->ShowMappingsWindow();
  EXPECT_EQ(form->findChildren<MappingsWindow*>().size(), 1);
  EXPECT_TRUE(Access::PollTimer(*mappings)->isActive());
}

// A main window whose mapping file and presets' folder lie in a folder of the test's own.
class MappingFilesTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir().mkpath(Path("presets")));
    // The first mapping names no button and the second names the right one, so the preset covers
    // both the short and the full form.
    Write(Path("presets/pad.json"),
          R"({"version": 1, "name": "Pad", "layout": "A pad of two buttons", "mappings": [
              {"address": "/pad/1", "action": "button"},
              {"address": "/pad/2", "action": "button", "button": "right"}]})");
  }
  QString Path(const char* name) const { return QDir(folder.path()).filePath(name); }
  // The ASSERT leaves only this helper on failure, not the calling test, and it compiles only
  // because the helper returns void. Opening with WriteOnly empties an existing file first.
  static void Write(const QString& path, const char* text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  // A missing file reads as an empty string. The file is opened without text translation, so
  // comparisons are byte for byte.
  static std::string Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
  }
  // Write the files before calling this, as the tests do: the mapping file and the presets must be
  // in place when the main window opens. The result is null if no Mappings window was made, so
  // callers assert on it.
  MappingsWindow* OpenMappings() {
    window::WindowOptions options;
    options.defaultPort = FreeUdpPort();
    options.mappingsPath = Path("mappings.json").toStdString();
    options.presetsFolder = Path("presets").toStdString();
    Open(std::move(options));
    form->ShowMappingsWindow();
    return form->findChild<MappingsWindow*>();
  }

  QTemporaryDir folder;
};

TEST_F(MappingFilesTest, APresetReplacesTheMappingsAndIsSaved) {
  MappingsWindow* mappings = OpenMappings();
  ASSERT_NE(mappings, nullptr);
  ASSERT_EQ(Access::Preset(*mappings)->count(), 1);
  EXPECT_EQ(Access::Preset(*mappings)->currentText().toStdString(), "Pad");
  EXPECT_EQ(Access::PresetLayout(*mappings)->text().toStdString(), "For: A pad of two buttons");
  Access::LoadPreset(*mappings)->click();  // nothing to replace: nothing asked
  ASSERT_EQ(Access::Mappings(*mappings)->count(), 2);
  EXPECT_TRUE(Access::Mappings(*mappings)->item(1)->text().contains("/pad/2 \u2192 button right"))
      << Access::Mappings(*mappings)->item(1)->text().toStdString();
  // No mapping file existed before the preset was loaded, so finding the address proves that
  // loading also saved.
  EXPECT_NE(Read(Path("mappings.json")).find("/pad/2"), std::string::npos);
}

TEST_F(MappingFilesTest, AnUnusableFileIsSaidInTheWindowAndLeftAsItIs) {
  const char* unusable = R"({"version": 1, "mappings": [{"address": "/x", "action": "clik"}]})";
  Write(Path("mappings.json"), unusable);
  MappingsWindow* mappings = OpenMappings();
  ASSERT_NE(mappings, nullptr);
  // The note must quote the word that could not be read, so the user can find it in the file.
  EXPECT_TRUE(Access::Note(*mappings)->text().contains("clik"))
      << Access::Note(*mappings)->text().toStdString();
  EXPECT_EQ(Access::Mappings(*mappings)->count(), 0);

  // Whatever the user does then, the file stays byte for byte.
  Access::Address(*mappings)->setText("/pad/3");
  // Both ways of changing the mappings are tried, because either of them would normally save over
  // the file.
  Access::Add(*mappings)->click();
  Access::LoadPreset(*mappings)->click();
  EXPECT_EQ(Read(Path("mappings.json")), unusable);
  EXPECT_FALSE(Access::Note(*mappings)->text().isEmpty());
}

// The main window's button: in its own place in the Function group, after Clear in the Tab
// order (the designed order stays as it is), one window however often it is pressed.
TEST_F(WindowFixture, TheMappingsButtonOpensOneWindowAndTakesNoDesignedPlace) {
  OpenFormOnFreePort();
  form->show();
  QPushButton* button = nullptr;
  // The button is looked up by its accessible name within the group, so renaming it for screen
  // readers breaks this test.
  for (QPushButton* candidate : w.functionGroup->findChildren<QPushButton*>()) {
    if (candidate->accessibleName() == "Mappings") button = candidate;
  }
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->geometry(), QRect(224, 72, 106, 21));
  for (QWidget* designed :
       {static_cast<QWidget*>(w.xSource), static_cast<QWidget*>(w.cursorControl),
        static_cast<QWidget*>(w.monitor)}) {
    EXPECT_FALSE(button->geometry().intersects(designed->geometry()));
  }
  QWidget* next = w.clear->nextInFocusChain();
  // The focus chain also holds widgets that Tab passes over, such as labels; they are skipped
  // until one accepts Tab focus.
  while (next != nullptr && (next->focusPolicy() & Qt::TabFocus) == 0)
    next = next->nextInFocusChain();
  EXPECT_EQ(next, button);

  EXPECT_EQ(form->findChild<MappingsWindow*>(), nullptr);  // made at its first show
  button->click();
  button->click();
  const QList<MappingsWindow*> shown = form->findChildren<MappingsWindow*>();
  // The first click makes the window and the second must find it again, so one child remains.
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown.front()->isVisible());
}

}  // namespace
}  // namespace zeltrak::ui::qt::test
