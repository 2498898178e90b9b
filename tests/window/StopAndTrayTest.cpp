// The stop and what the tray shows, on the window model without any toolkit: a recording
// view, the recording desktop and real datagrams over loopback.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "input/recording/RecordingDesktop.h"
#include "tests/net/EventLoop.h"
#include "tests/net/LoopbackPeer.h"
#include "tests/window/MemoryStore.h"
#include "tests/window/RecordingView.h"
#include "window/TrayLayout.h"
#include "window/WindowModel.h"

namespace zeltrak::window::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using input::StopShortcut;
using net::testing::FreeUdpPort;
using net::testing::LoopbackSender;
using net::testing::TestLoop;

// An OSC string ends in a zero byte and is filled with zeros to a multiple of four. "/CURSOR" has
// 7 characters, so the terminator alone makes 8; "," becomes 4 bytes.
Bytes OscString(const std::string& text) {
  Bytes bytes(text.begin(), text.end());
  bytes.push_back(0);
  while (bytes.size() % 4 != 0) bytes.push_back(0);
  return bytes;
}

// A message without arguments.
Bytes Message(const std::string& address) {
  Bytes bytes = OscString(address);
  const Bytes tags = OscString(",");
  bytes.insert(bytes.end(), tags.begin(), tags.end());
  return bytes;
}

// /CURSOR with two floats, 0.25 and 0.75.
Bytes CursorMessage() {
  Bytes bytes = OscString("/CURSOR");
  const Bytes tags = OscString(",ff");
  bytes.insert(bytes.end(), tags.begin(), tags.end());
  // Floats travel big-endian: 3E 80 00 00 is 0.25 and 3F 40 00 00 is 0.75.
  bytes.insert(bytes.end(), {0x3E, 0x80, 0, 0, 0x3F, 0x40, 0, 0});
  return bytes;
}

std::vector<std::string> Actions(const input::RecordingDesktop& desktop) {
  std::vector<std::string> actions;
  for (const auto& call : desktop.Actions()) actions.push_back(call.ToString());
  return actions;
}

// A login start that keeps its state in memory, as the entry on disk or in the registry would.
class MemoryLoginStart : public LoginStart {
 public:
  bool Enabled() override { return on; }
  std::string Set(bool wanted) override {
    // A failure text set by the test is returned before the state changes, so a refused change
    // leaves the entry as it was. An empty text means success.
    if (!failure.empty()) return failure;
    on = wanted;
    return {};
  }
  bool on = false;
  std::string failure;
};

// The model is declared last and so destroyed first. It holds on to the view, the desktop and the
// store, and its end still calls the grab function, which appends to grabs.
class StopAndTrayTest : public ::testing::Test {
 protected:
  void Open(WindowOptions options = {}) {
    port = FreeUdpPort();
    options.defaultPort = port;
    options.settingsStore = &store;
    // A grab function the test brings is kept. Otherwise this one records each request, nullopt
    // being a release, and answers with grabRefusal, where an empty text means the shortcut was
    // taken.
    if (!options.stopShortcutGrab) {
      options.stopShortcutGrab = [this](const std::optional<StopShortcut>& shortcut) {
        grabs.push_back(shortcut);
        return grabRefusal;
      };
    }
    model = std::make_unique<WindowModel>(view, view, desktop, osc::RegionalSettings{},
                                          std::move(options));
    view.Attach(*model);
    // Set before Start, so that the states reported while starting land in trays too.
    model->SetTrayObserver([this](const TrayState& state) { trays.push_back(state); });
    model->Start();
  }
  bool RunUntil(const std::function<bool()>& done) { return TestLoop().RunUntil(done); }

  input::RecordingDesktop desktop;
  RecordingView view;
  MemoryStore store;
  LoopbackSender sender;
  int port = 0;
  std::vector<std::optional<StopShortcut>> grabs;
  std::string grabRefusal;
  std::vector<TrayState> trays;
  std::unique_ptr<WindowModel> model;
};

TEST_F(StopAndTrayTest, StopUnticksCursorcontrolReleasesWhatIsHeldAndSaysWhy) {
  WindowOptions options;
  options.cursorControl = true;
  Open(std::move(options));
  sender.SendTo(port, Message("/KEY/DOWN/16"));
  sender.SendTo(port, Message("/CURSOR/LEFT/DOWN"));
  // The datagrams arrive through the event loop, so both presses must have happened before the
  // stop has anything to release.
  ASSERT_TRUE(RunUntil([&] { return desktop.Actions().size() == 2; }));
  ASSERT_EQ(model->HeldCount(), 2u);

  model->Stop(StopReason::kShortcut);
  EXPECT_EQ(model->HeldCount(), 0u);
  EXPECT_FALSE(model->CursorSettings().cursorControl);
  EXPECT_FALSE(view.switches.at(Control::kCursorControl));
  // The releases follow the presses in reverse order: the button pressed last goes up first, then
  // key 16.
  EXPECT_EQ(Actions(desktop),
            (std::vector<std::string>{"keybd_event(16, 42, 0)", "mouse_event(MOUSEEVENTF_LEFTDOWN)",
                                      "mouse_event(MOUSEEVENTF_LEFTUP)",
                                      "keybd_event(16, 42, KEYEVENTF_KEYUP)"}));
  EXPECT_EQ(view.note, "Cursorcontrol off: stop shortcut");
  EXPECT_EQ(model->Tray().note, "Cursorcontrol off: stop shortcut");
  EXPECT_FALSE(model->Tray().cursorControl);
  EXPECT_NE(TrayToolTip(model->Tray()).find("Cursorcontrol off: stop shortcut"), std::string::npos);
  // The log is filled from the event loop, unlike the note and the tray, which are already right
  // when Stop returns.
  ASSERT_TRUE(RunUntil([&] { return view.log.find("Cursorcontrol off: stop shortcut") !=
                                    std::string::npos; }));

  // A flood of moves goes on after the stop: nothing reaches the desktop any more. A sender
  // naming the shortcut's own keys presses them (that may stop again) and changes nothing of
  // the shortcut itself.
  const std::size_t before = desktop.Actions().size();
  const std::size_t grabsBefore = grabs.size();
  for (int i = 0; i < 20; ++i) sender.SendTo(port, CursorMessage());
  sender.SendTo(port, Message("/KEY/DOWN/17+16+19"));
  sender.SendTo(port, Message("/KEY/UP/17+16+19"));
  // Three keys down and three up make the 6 new calls. Key commands act with Cursorcontrol off as
  // well; the 20 cursor moves sent before them must add nothing.
  ASSERT_TRUE(RunUntil([&] { return desktop.Actions().size() == before + 6; }));
  for (std::size_t i = before; i < desktop.Actions().size(); ++i) {
    // Finding the prefix at position 0 means the text starts with it, so a SetCursorPos among the
    // new calls would fail here.
    EXPECT_EQ(Actions(desktop)[i].rfind("keybd_event", 0), 0u) << Actions(desktop)[i];
  }
  EXPECT_EQ(model->ActiveStopShortcut(), input::kDefaultStopShortcut);
  EXPECT_EQ(grabs.size(), grabsBefore);

  // Ticked again by the user, the stop's note goes.
  model->CursorControlToggled(true);
  EXPECT_EQ(view.note, "");
  EXPECT_EQ(model->Tray().note, "");
  EXPECT_TRUE(model->Tray().cursorControl);
}

TEST_F(StopAndTrayTest, StopAfterTheEndChangesNothing) {
  Open();
  model->End();
  // Counted after End, because End itself reports a state to the tray.
  const std::size_t trayChanges = trays.size();
  model->Stop(StopReason::kTray);
  EXPECT_EQ(view.note, "");
  EXPECT_EQ(trays.size(), trayChanges);
}

TEST_F(StopAndTrayTest, TheShortcutComesFromTheStartTheUserAndWhatWasRemembered) {
  const StopShortcut ctrlAltS{input::kStopCtrl | input::kStopAlt, 'S'};
  // One start of the program: what the store holds, what the command line gave, and what must come
  // of it. With given set, an empty givenShortcut stands for "none"; without it, givenShortcut
  // plays no part.
  struct Case {
    const char* what;
    std::optional<std::string> rememberedText;
    std::optional<std::string> rememberedOn;
    bool given;
    std::optional<StopShortcut> givenShortcut;
    std::optional<StopShortcut> inForce;
    const char* shown;
  };
  // What is given at the start beats what was remembered, even a remembered "false". A shortcut
  // that is off still shows its keys, so the switch can bring them back. Damaged values fall back
  // to the default, switched on.
  const Case cases[] = {
      {"first start", std::nullopt, std::nullopt, false, std::nullopt,
       input::kDefaultStopShortcut, "Ctrl+Shift+Pause"},
      {"remembered", "Ctrl+Alt+S", "true", false, std::nullopt, ctrlAltS, "Ctrl+Alt+S"},
      {"remembered off", "Ctrl+Alt+S", "false", false, std::nullopt, std::nullopt, "Ctrl+Alt+S"},
      {"damaged", "Ctrl+Alt+F2", "yes", false, std::nullopt, input::kDefaultStopShortcut,
       "Ctrl+Shift+Pause"},
      {"--stop-shortcut none", "Ctrl+Alt+S", "true", true, std::nullopt, std::nullopt,
       "Ctrl+Alt+S"},
      {"--stop-shortcut Ctrl+Alt+S", std::nullopt, "false", true, ctrlAltS, ctrlAltS,
       "Ctrl+Alt+S"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store.values.clear();
    if (c.rememberedText) store.values["stopShortcut"] = *c.rememberedText;
    if (c.rememberedOn) store.values["stopShortcutOn"] = *c.rememberedOn;
    const auto storedBefore = store.values;
    grabs.clear();
    WindowOptions options;
    options.stopShortcutGiven = c.given;
    options.stopShortcut = c.givenShortcut;
    Open(std::move(options));
    EXPECT_EQ(model->ActiveStopShortcut(), c.inForce);
    // The grab function is called once at a start even when the shortcut is off, then with
    // nullopt.
    ASSERT_EQ(grabs.size(), 1u);
    EXPECT_EQ(grabs[0], c.inForce);
    EXPECT_EQ(view.stopShortcutText, c.shown);
    EXPECT_EQ(view.stopShortcutOn, c.inForce.has_value());
    EXPECT_EQ(store.values, storedBefore) << "a start writes nothing";
    // Ended inside the loop, so the release is counted for this case and the next Open finds no
    // earlier model still running.
    model.reset();
    ASSERT_EQ(grabs.size(), 2u) << "the end lets the grab go";
    EXPECT_EQ(grabs[1], std::nullopt);
  }
}

TEST_F(StopAndTrayTest, TheUserChangesTheShortcutAndTurnsItOff) {
  Open();
  const StopShortcut ctrlShiftF12{input::kStopCtrl | input::kStopShift, 0x7B};
  // Typed in lower case on purpose: the text is read whatever its case, then shown and stored in
  // the one spelling "Ctrl+Shift+F12".
  model->StopShortcutEntered("ctrl+shift+f12");
  EXPECT_EQ(model->ActiveStopShortcut(), ctrlShiftF12);
  EXPECT_EQ(grabs.back(), ctrlShiftF12);
  EXPECT_EQ(view.stopShortcutText, "Ctrl+Shift+F12");
  EXPECT_EQ(store.values["stopShortcut"], "Ctrl+Shift+F12");
  EXPECT_EQ(store.values["stopShortcutOn"], "true");

  // No shortcut: the box says why, and the one in force stays, grabbed as it was.
  const std::size_t grabCount = grabs.size();
  model->StopShortcutEntered("Ctrl+Alt+F3");
  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_NE(view.boxes[0].find("'Ctrl+Alt+F3' is no stop shortcut"), std::string::npos)
      << view.boxes[0];
  EXPECT_EQ(model->ActiveStopShortcut(), ctrlShiftF12);
  EXPECT_EQ(view.stopShortcutText, "Ctrl+Shift+F12");
  EXPECT_EQ(grabs.size(), grabCount);

  // Off by its switch, and on again with the same keys.
  model->StopShortcutSwitched(false);
  EXPECT_EQ(model->ActiveStopShortcut(), std::nullopt);
  EXPECT_EQ(grabs.back(), std::nullopt);
  EXPECT_EQ(store.values["stopShortcutOn"], "false");
  model->StopShortcutSwitched(false);  // the view's echo
  // Switching off made exactly one grab call; the repeated switch found nothing to change and made
  // none.
  EXPECT_EQ(grabs.size(), grabCount + 1);
  model->StopShortcutSwitched(true);
  EXPECT_EQ(grabs.back(), ctrlShiftF12);

  // "none" typed turns it off too, keeping the keys for the switch.
  model->StopShortcutEntered("none");
  EXPECT_EQ(model->ActiveStopShortcut(), std::nullopt);
  // The stored keys stay "Ctrl+Shift+F12" and are not overwritten with "none", which would leave
  // the switch nothing to turn on again.
  EXPECT_EQ(store.values["stopShortcut"], "Ctrl+Shift+F12");
  EXPECT_EQ(view.stopShortcutText, "Ctrl+Shift+F12");
}

TEST_F(StopAndTrayTest, AShortcutThatCannotBeTakenIsSaidInTheLog) {
  // Set before Open, since the start already asks for the default shortcut.
  grabRefusal = "another program holds it";
  Open();
  ASSERT_TRUE(RunUntil([&] {
    return view.log.find("the stop shortcut Ctrl+Shift+Pause cannot be taken: another program "
                         "holds it") != std::string::npos;
  }));
  model.reset();

  // Without a grab (a desktop with no global shortcut) the shortcut is still set and shown.
  RecordingView bare;
  // Built by hand and not through Open, which would put the recording grab into the empty option.
  WindowOptions options;
  options.defaultPort = FreeUdpPort();
  WindowModel withoutGrab(bare, bare, desktop, osc::RegionalSettings{}, options);
  bare.Attach(withoutGrab);
  withoutGrab.Start();
  withoutGrab.StopShortcutEntered("Ctrl+Alt+S");
  EXPECT_EQ(bare.stopShortcutText, "Ctrl+Alt+S");
  // The log holds its start text and nothing else: having no grab function is no refusal and is
  // not reported.
  EXPECT_EQ(bare.log, std::string(kLogStartText));
}

TEST_F(StopAndTrayTest, TheTrayFollowsTheListenerCursorcontrolAndTheSender) {
  Open();
  ASSERT_FALSE(trays.empty());
  EXPECT_TRUE(model->Tray().listening);
  EXPECT_EQ(model->Tray().port, port);
  EXPECT_EQ(LookOf(model->Tray()), TrayLook::kListening);
  EXPECT_EQ(TrayToolTip(model->Tray()),
            "Zeltrak\nListening on UDP port " + std::to_string(port) +
                "\nCursorcontrol off\nNo sender yet");

  // From the tray's menu: the window's box follows.
  model->SetCursorControl(true);
  EXPECT_TRUE(view.switches.at(Control::kCursorControl));
  EXPECT_TRUE(model->CursorSettings().cursorControl);
  EXPECT_EQ(LookOf(model->Tray()), TrayLook::kSteering);

  // Many datagrams from one sender tell the tray once.
  const std::size_t before = trays.size();
  for (int i = 0; i < 5; ++i) sender.SendTo(port, Message("/NOTHING"));
  ASSERT_TRUE(RunUntil([&] { return view.log.find("/NOTHING") != std::string::npos; }));
  // The sender is waited for separately, so the check does not depend on whether the log or the
  // tray is updated first.
  ASSERT_TRUE(RunUntil([&] { return !model->Tray().lastSender.empty(); }));
  EXPECT_EQ(model->Tray().lastSender, "127.0.0.1");
  EXPECT_EQ(trays.size(), before + 1);

  model->End();
  // The end reports a last state to the observer, so an icon still on show does not go on claiming
  // to listen.
  EXPECT_FALSE(trays.back().listening);
  EXPECT_EQ(LookOf(trays.back()), TrayLook::kNotListening);
  EXPECT_NE(TrayToolTip(trays.back()).find("Not listening"), std::string::npos);
}

TEST_F(StopAndTrayTest, KeepRunningIsRememberedAndStartAtLoginSaysWhereItFails) {
  MemoryLoginStart login;
  WindowOptions options;
  options.loginStart = &login;
  Open(std::move(options));
  EXPECT_FALSE(model->KeepRunning());
  model->KeepRunningToggled(true);
  EXPECT_EQ(store.values["keepRunning"], "true");
  model->StartAtLoginToggled(true);
  EXPECT_TRUE(model->StartAtLogin());
  login.failure = "the autostart folder cannot be written";
  model->StartAtLoginToggled(false);
  // The refused change left the entry on, and the model reports what the entry says, not what the
  // user asked for.
  EXPECT_TRUE(model->StartAtLogin());
  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_NE(view.boxes[0].find("the autostart folder cannot be written"), std::string::npos);
  model.reset();

  // The same store but no login start this time: keepRunning comes back from the settings, while
  // starting at login is neither offered nor on.
  Open();
  EXPECT_TRUE(model->KeepRunning());
  EXPECT_FALSE(model->CanStartAtLogin());
  EXPECT_FALSE(model->StartAtLogin());
}

// The added controls lie in the free places of the Function group: they cover no designed control
// and stay inside the window's designed width.
TEST(TrayLayout, AddedControlsCoverNoDesignedControl) {
  for (const TrayControlDesign& added : kTrayDesign) {
    // Compares the right edge, left plus width; ending exactly at 340 is still inside.
    EXPECT_LE(added.left + added.width, 340) << added.text;
    for (const ControlDesign& designed : kMainWindowDesign) {
      if (!designed.inFunctionGroup) continue;
      // Two rectangles are apart when one ends before the other begins, across or down. Touching
      // edges count as apart: a control from 10 with width 50 ends at 60, and another may start at
      // 60.
      const bool apart = added.left + added.width <= designed.left ||
                         designed.left + designed.width <= added.left ||
                         added.top + added.height <= designed.top ||
                         designed.top + designed.height <= added.top;
      EXPECT_TRUE(apart) << added.text << " covers " << designed.text;
    }
  }
}

}  // namespace
}  // namespace zeltrak::window::test
