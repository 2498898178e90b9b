// The window model without any toolkit: a recording view, the recording desktop and real
// datagrams over loopback. What the model shows, what it does with datagrams and the settings
// as they stand, Set Port, the status lines, the log's bound and the end of the program.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "input/recording/RecordingDesktop.h"
#include "net/HostAddress.h"
#include "net/SenderFilter.h"
#include "net/UDPServer.h"
#include "tests/net/EventLoop.h"
#include "tests/net/LoopbackPeer.h"
#include "tests/window/MemoryStore.h"
#include "tests/window/RecordingView.h"
#include "window/ErrorBoxRule.h"
#include "window/WindowModel.h"

// The mapping cases name only the fields they set.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zeltrak::window::test {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using net::testing::FreeUdpPort;
using net::testing::LoopbackSender;
using net::testing::PortBlocker;
using net::testing::TestLoop;
using net::testing::UdpPortIsFree;

// The box when the port is taken, in English and in German.
std::string PortInUseBox(int port) {
  return "Cannot listen on UDP port " + std::to_string(port) +
         " of every address (0.0.0.0):\r\nCould not bind socket. Address and port are already "
         "in use.";
}
std::string PortInUseBoxGerman(int port) {
  return "UDP-Port " + std::to_string(port) +
         " auf allen Adressen (0.0.0.0) kann nicht ge\u00f6ffnet werden:\r\nSocket konnte nicht "
         "gebunden werden. Adresse und Port werden bereits benutzt.";
}

Bytes OscString(const std::string& text) {
  Bytes bytes(text.begin(), text.end());
  bytes.push_back(0);
  while (bytes.size() % 4 != 0) bytes.push_back(0);
  return bytes;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// /CURSOR with 0.25, 0.75 and 0.5.
const Bytes kCursorThree = Concat({OscString("/CURSOR"),
                                   OscString(",fff"),
                                   {0x3E, 0x80, 0, 0},
                                   {0x3F, 0x40, 0, 0},
                                   {0x3F, 0x00, 0, 0}});

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (const char c : text) {
    if (c == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

std::vector<std::string> Actions(const input::RecordingDesktop& desktop) {
  std::vector<std::string> actions;
  for (const auto& call : desktop.Actions()) actions.push_back(call.ToString());
  return actions;
}

class WindowModelTest : public ::testing::Test {
 protected:
  void Open(WindowOptions options = {}) {
    if (port == 0) port = FreeUdpPort();
    if (options.defaultPort == WindowOptions{}.defaultPort) options.defaultPort = port;
    model = std::make_unique<WindowModel>(view, view, desktop, osc::RegionalSettings{},
                                          std::move(options));
    view.Attach(*model);
    model->SetListenerObserver([this](int bound) { told.push_back(bound); });
    model->Start();
  }
  bool RunUntil(const std::function<bool()>& done) { return TestLoop().RunUntil(done); }
  // Sends a datagram and runs the loop until the log has at least `lines` more lines.
  bool SendAndWaitForLines(int toPort, const Bytes& bytes, std::size_t lines) {
    const std::size_t before = Lines(view.log).size();
    sender.SendTo(toPort, bytes);
    return RunUntil([&] { return Lines(view.log).size() >= before + lines; });
  }

  // The model goes first: the desktop and the view outlive it.
  input::RecordingDesktop desktop;
  RecordingView view;
  LoopbackSender sender;
  int port = 0;
  std::vector<int> told;  // what the listener observer was told
  std::unique_ptr<WindowModel> model;
};

TEST_F(WindowModelTest, StartShowsWhereItListensAndSelectsTheDefaults) {
  desktop.SetMonitorCount(2);
  desktop.SetScreenSize(1280, 1024);
  Open();

  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  EXPECT_TRUE(view.boxes.empty());
  EXPECT_EQ(view.Text(Control::kHostName), host);
  const std::string address = view.Text(Control::kHostAddress);
  EXPECT_EQ(std::count(address.begin(), address.end(), '.'), 3) << address;
  EXPECT_EQ(view.Text(Control::kPort), std::to_string(port));
  EXPECT_EQ(view.Text(Control::kPortEntry), std::to_string(port));
  EXPECT_EQ(view.Text(Control::kBufferSize), "8192");
  EXPECT_EQ(view.Text(Control::kScreen), "2 - 1280  x 1024");
  EXPECT_EQ(view.texts.count(Control::kMouse), 0u);  // until the first tick
  EXPECT_EQ(view.choices,
            (std::map<Control, int>{
                {Control::kXSource, 0}, {Control::kYSource, 1}, {Control::kLeftSource, 5}}));
  EXPECT_EQ(view.switches,
            (std::map<Control, bool>{{Control::kCursorControl, false}, {Control::kMonitor, true}}));
  EXPECT_EQ(model->ListeningPort(), port);
  EXPECT_FALSE(UdpPortIsFree(port));
  EXPECT_EQ(told, std::vector<int>{port});
  EXPECT_EQ(view.log, " \n");
}

TEST_F(WindowModelTest, DatagramsAreHandledWithTheSettingsAsTheyStandNow) {
  Open();
  model->CursorControlToggled(true);
  model->SourceChosen(Control::kXSource, 2);  // "Float 3"
  desktop.ClearCalls();

  ASSERT_TRUE(SendAndWaitForLines(port, kCursorThree, 7));
  const std::vector<std::string> expected = {
      " ",
      "Message, Size:  28 from 127.0.0.1 on port " + std::to_string(sender.Port()),
      "/CURSOR",
      "Adresse /CURSOR",
      "Format-Tag: ,fff",
      "Float: 0.2500000",
      "Float: 0.7500000",
      "Float: 0.5000000",
      ""};
  EXPECT_EQ(Lines(view.log), expected);
  EXPECT_EQ(Actions(desktop), std::vector<std::string>{"SetCursorPos(960, 810)"});

  // Monitor off: no line more, the command still runs, now with the Y source changed too.
  model->MonitorToggled(false);
  model->SourceChosen(Control::kYSource, 0);  // "Float 1"
  sender.SendTo(port, kCursorThree);
  ASSERT_TRUE(RunUntil([&] { return desktop.Actions().size() == 2; }));
  TestLoop().RunFor(100ms);
  EXPECT_EQ(Lines(view.log), expected);
  EXPECT_EQ(Actions(desktop).back(), "SetCursorPos(960, 270)");
}

TEST_F(WindowModelTest, SetPortMovesTheListenerOnlyForAPortNumber) {
  Open();
  const int first = port;
  const int second = FreeUdpPort();
  struct Case {
    std::string typed;
    int listening;    // the port listened on afterwards
    std::string box;  // what the error box says; nothing for a port number
  };
  const std::string notWhole = " is not a port number: not a whole number. The listener stays as "
                               "it is.";
  const std::string outside = " is not a port number: ports go from 0 to 65535. The listener "
                              "stays as it is.";
  const Case cases[] = {
      // A trailing blank: refused.
      {std::to_string(first) + " ", first, "\"" + std::to_string(first) + " \"" + notWhole},
      {"Edit1", first, "\"Edit1\"" + notWhole},
      {"7000Ab", first, "\"7000Ab\"" + notWhole},
      {"", first, "\"\"" + notWhole},
      {"65536", first, "65536" + outside},
      {"-1", first, "-1" + outside},
      {"  +" + std::to_string(second), second, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    view.boxes.clear();
    model->SetPortClicked(c.typed);
    if (c.box.empty()) {
      EXPECT_TRUE(view.boxes.empty());
    } else {
      EXPECT_EQ(view.boxes, std::vector<std::string>{c.box});
    }
    EXPECT_EQ(model->ListeningPort(), c.listening);
    EXPECT_EQ(view.Text(Control::kPort), std::to_string(c.listening));
    EXPECT_EQ(view.Text(Control::kPortEntry), std::to_string(first));  // never rewritten
  }
  EXPECT_TRUE(UdpPortIsFree(first));
  EXPECT_TRUE(SendAndWaitForLines(second, OscString("/moved"), 4));
  EXPECT_EQ(told, (std::vector<int>{first, 0, second}));
}

TEST_F(WindowModelTest, PortInUseGoesToTheErrorBoxAndAnotherSetPortRecovers) {
  PortBlocker busy(0);
  port = busy.Port();
  Open();
  const std::string kPortInUse = PortInUseBox(busy.Port());
  ASSERT_EQ(view.boxes, std::vector<std::string>{kPortInUse});
  // Every step before the activation ran; the Port line shows no port that is not bound.
  EXPECT_EQ(view.Text(Control::kPort), "not bound");
  EXPECT_EQ(view.choices.at(Control::kLeftSource), 5);
  EXPECT_EQ(model->ListeningPort(), 0);

  const int free = FreeUdpPort();
  model->SetPortClicked(std::to_string(free));
  EXPECT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(model->ListeningPort(), free);

  // In use on Set Port: the old port is let go, so the Port line says nothing is bound.
  model->SetPortClicked(std::to_string(busy.Port()));
  EXPECT_EQ(view.boxes, (std::vector<std::string>{kPortInUse, kPortInUse}));
  EXPECT_EQ(view.Text(Control::kPort), "not bound");
  EXPECT_EQ(model->ListeningPort(), 0);
  EXPECT_TRUE(UdpPortIsFree(free));
  EXPECT_EQ(told, (std::vector<int>{free, 0}));
}

TEST_F(WindowModelTest, GermanSpeakingUsersReadTheGermanTexts) {
  PortBlocker busy(0);
  port = busy.Port();
  WindowOptions options;
  options.language = locale::Language::kGerman;
  Open(std::move(options));
  EXPECT_EQ(view.boxes, std::vector<std::string>{PortInUseBoxGerman(busy.Port())});
  EXPECT_EQ(view.Text(Control::kPort), "nicht gebunden");
  model->SetPortClicked("7000Ab");
  ASSERT_EQ(view.boxes.size(), 2u);
  EXPECT_EQ(view.boxes[1],
            "\u201e7000Ab\u201c ist keine Portnummer: keine ganze Zahl. Der Empf\u00e4nger bleibt, "
            "wie er ist.");
}

TEST_F(WindowModelTest, StatusLinesFollowTheDesktopAndARefusalShowsOneBox) {
  desktop.SetMouseWheelPresent(false);
  desktop.PlaceCursor({-300, 45});
  Open();
  model->RefreshStatus();
  EXPECT_EQ(view.Text(Control::kMouse), "0 - -300 45");
  model->WheelTurned();
  desktop.SetScreenSize(800, 600);
  model->RefreshStatus();
  EXPECT_EQ(view.Text(Control::kScreen), "1 - 800  x 600");
  EXPECT_EQ(view.Text(Control::kMouse), "1 - -300 45");

  desktop.SetCursorReadFailure(true, 5, "Zugriff verweigert. \r\n");
  desktop.SetScreenSize(1024, 768);
  for (int tick = 0; tick < 5; ++tick) model->RefreshStatus();
  // In English; the system's own words stay as the system gave them.
  EXPECT_EQ(view.boxes, std::vector<std::string>{"System Error.  Code: 5.\r\nZugriff verweigert."});
  EXPECT_EQ(view.Text(Control::kScreen), "1 - 1024  x 768");
  EXPECT_EQ(view.Text(Control::kMouse), "1 - -300 45");  // kept from the last good tick

  desktop.SetCursorReadFailure(false);
  model->RefreshStatus();
  desktop.SetCursorReadFailure(true, 0, "");
  model->RefreshStatus();
  ASSERT_EQ(view.boxes.size(), 2u);
  EXPECT_EQ(view.boxes[1], "A call to an operating system function failed.");
}

TEST_F(WindowModelTest, LinesFollowTheTextAsTheControlHoldsIt) {
  const struct {
    std::string start;
    std::string expected;
  } cases[] = {
      {"", "first\n\nlast\n"},
      {" \n", " \nfirst\n\nlast\n"},
      // Behind typed text the empty line only ends "first" with a break.
      {" \ntyped", " \ntyped\nfirst\nlast\n"},
  };
  Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    view.log = c.start;
    for (const char* line : {"first", "", "last"}) model->Log().AddLine(line);
    model->Log().Flush();
    EXPECT_EQ(view.log, c.expected);
  }
  // Bytes from the wire are Windows-1252; CR and LF stay inside their line.
  view.log.clear();
  model->Log().AddLine("L\xE4nge a\rb\nc");
  model->Log().Flush();
  EXPECT_EQ(view.log,
            "L\xC3\xA4nge a\xE2\x90\x8D"
            "b\xE2\x90\x8A"
            "c\n");
}

TEST_F(WindowModelTest, TheLogKeepsTheNewestLinesInFewEdits) {
  WindowOptions options;
  options.logPacing.linesPerEdit = 50000;
  options.logPacing.bytesPerEdit = std::size_t{1} << 30;  // edits counted by lines alone
  options.logPacing.msPerTurn = 60000;
  options.logPacing.trimSlack = 1000;
  Open(std::move(options));
  WindowModel& m = *model;
  view.log.clear();
  // The queue keeps what the log keeps, so the log outgrows its bound in two takes.
  for (int i = 0; i < kMonitorLogMaxLines; ++i) m.Log().AddLine(std::to_string(i));
  m.Log().Flush();
  for (int i = kMonitorLogMaxLines; i < kMonitorLogMaxLines + 500; ++i) {
    m.Log().AddLine(std::to_string(i));
  }
  m.Log().Flush();
  // Within the slack nothing is trimmed yet.
  EXPECT_EQ(view.LogLineCount(), kMonitorLogMaxLines + 501);
  EXPECT_EQ(view.trims, 0);
  for (int i = 0; i < 1000; ++i) m.Log().AddLine("more " + std::to_string(i));
  m.Log().Flush();
  EXPECT_EQ(view.trims, 1);
  const std::vector<std::string> lines = Lines(view.log);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kMonitorLogMaxLines) + 1);
  EXPECT_EQ(lines.front(), "1500");
  EXPECT_EQ(lines[lines.size() - 2], "more 999");
  EXPECT_EQ(view.edits, 4);  // 50,000 lines an edit

  // More queued than the log keeps: what it showed is replaced, the newest lines stay.
  for (int i = 0; i < 2 * kMonitorLogMaxLines; ++i) m.Log().AddLine("n" + std::to_string(i));
  m.Log().Flush();
  const std::vector<std::string> replaced = Lines(view.log);
  ASSERT_EQ(replaced.size(), static_cast<std::size_t>(kMonitorLogMaxLines) + 1);
  EXPECT_EQ(replaced.front(), "n" + std::to_string(kMonitorLogMaxLines));
}

TEST_F(WindowModelTest, EndStopsListeningAndReleasesWhatZeltrakHolds) {
  WindowOptions options;
  options.cursorControl = true;
  Open(std::move(options));
  sender.SendTo(port, Concat({OscString("/KEY/DOWN/65"), OscString(",")}));
  sender.SendTo(port, Concat({OscString("/CURSOR/LEFT/DOWN"), OscString(",")}));
  ASSERT_TRUE(RunUntil([&] { return desktop.Actions().size() == 2; }));
  EXPECT_EQ(model->HeldCount(), 2u);

  model->End();
  EXPECT_EQ(model->HeldCount(), 0u);
  EXPECT_EQ(Actions(desktop),
            (std::vector<std::string>{"keybd_event(65, 30, 0)", "mouse_event(MOUSEEVENTF_LEFTDOWN)",
                                      "mouse_event(MOUSEEVENTF_LEFTUP)",
                                      "keybd_event(65, 30, KEYEVENTF_KEYUP)"}));
  EXPECT_TRUE(UdpPortIsFree(port));
  EXPECT_EQ(told, (std::vector<int>{port, 0}));
  model->End();  // once only
  EXPECT_EQ(told.size(), 2u);
}

TEST_F(WindowModelTest, MappingsActAfterTheCommandsAndAreReleasedAtTheEnd) {
  WindowOptions options;
  options.cursorControl = true;
  Open(std::move(options));
  // The same button from a command and from a mapping on one address each; a mapping on a
  // command's own address stays out of the table.
  model->MappingTable().SetMappings(
      {{.address = "/2/push1", .action = input::MappingAction::kButton,
        .button = input::MouseButton::Right},
       {.address = "/cursor/right", .action = input::MappingAction::kButton},
       {.address = "/*/push1", .action = input::MappingAction::kKeys, .keys = "65"}},
      model->MappingDesktop());
  EXPECT_EQ(model->MappingsActivity().acts, 0u);

  sender.SendTo(port, Concat({OscString("/CURSOR/RIGHT/DOWN"), OscString(",")}));
  sender.SendTo(port, Concat({OscString("/2/push1"), OscString(",f"), {0x3F, 0x80, 0, 0}}));
  ASSERT_TRUE(RunUntil([&] { return desktop.Actions().size() == 3; }));
  EXPECT_EQ(model->MappingsActivity().last, std::optional<std::size_t>{2});
  EXPECT_EQ(model->MappingsActivity().acts, 1u);

  model->End();
  EXPECT_EQ(Actions(desktop),
            (std::vector<std::string>{"mouse_event(MOUSEEVENTF_RIGHTDOWN)",
                                      "mouse_event(MOUSEEVENTF_RIGHTDOWN)",
                                      "keybd_event(65, 30, 0)",
                                      "keybd_event(65, 30, KEYEVENTF_KEYUP)",
                                      "mouse_event(MOUSEEVENTF_RIGHTUP)"}));
}

TEST_F(WindowModelTest, AnInvalidMappingFileIsSaidOnceAndLeftAsItIs) {
  std::string pattern = (std::filesystem::temp_directory_path() / "window-map-XXXXXX").string();
  const std::string folder = mkdtemp(pattern.data());
  const std::string path = folder + "/mappings.json";
  const std::string broken = "{\"mappings\": [{\"address\": \"/2/push1\", \"action\": 5}]}";
  std::ofstream(path, std::ios::binary) << broken;
  WindowOptions options;
  options.mappingsPath = path;
  Open(std::move(options));
  const std::string note = model->Mappings().FileNote();
  ASSERT_FALSE(note.empty());
  EXPECT_NE(note.find(path + ", line 1, column 39: \"action\" must be a string"), std::string::npos)
      << note;
  ASSERT_TRUE(RunUntil([&] { return view.log.find(note) != std::string::npos; }));

  // Every message is listed, with Cursorcontrol unticked too; the note stays the one.
  ASSERT_TRUE(SendAndWaitForLines(port, Concat({OscString("/2/push1"), OscString(",f"),
                                                {0x3F, 0x80, 0, 0}}),
                                  4));
  ASSERT_EQ(model->Mappings().Seen().size(), 1u);
  // As the sender spells it.
  EXPECT_EQ(model->Mappings().Seen()[0].address, "/2/push1");
  EXPECT_EQ(model->Mappings().Seen()[0].lastValues, "1");
  ASSERT_FALSE(model->Mappings().Add(
      {.address = "/2/push1", .action = input::MappingAction::kButton}));
  model->End();
  EXPECT_EQ(view.log.find(note), view.log.rfind(note));
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ(bytes.str(), broken);
  std::filesystem::remove_all(folder);
}

TEST_F(WindowModelTest, ReferenceWindowsArePlacedAtTheirFirstShowOnly) {
  Open();
  model->ReferenceClicked(Reference::kKeycodes);
  model->ReferenceClicked(Reference::kAscii);
  model->ReferenceClicked(Reference::kKeycodes);
  EXPECT_EQ(view.shows, (std::vector<std::pair<Reference, bool>>{{Reference::kKeycodes, true},
                                                                 {Reference::kAscii, true},
                                                                 {Reference::kKeycodes, false}}));
}

TEST_F(WindowModelTest, StringsShowAsUtf8WhereTheyAreAndOtherBytesAsBefore) {
  Open();
  view.log.clear();
  // One datagram: a UTF-8 string, a Windows-1252 one, and UTF-8 bytes left for the dump.
  const Bytes datagram = Concat({OscString("/label"), OscString(",ss"),
                                 OscString("Gr\xC3\xBC\xC3\x9F" "e aus M\xC3\xBCnchen"),
                                 OscString("Gr\xFC\xDF" "e"), {0xC3, 0xBC, 0x41, 0x42}});
  ASSERT_TRUE(SendAndWaitForLines(port, datagram, 7));
  model->Log().Flush();
  const std::vector<std::string> lines = Lines(view.log);
  ASSERT_GE(lines.size(), 7u);
  // Sizes as received; each string shown as its sender meant it; the dump one byte a character.
  EXPECT_EQ(lines[0].substr(0, 19), "Message, Size:  48 ");
  EXPECT_EQ(lines[4], "String: Gr\u00fc\u00dfe aus M\u00fcnchen");
  EXPECT_EQ(lines[5], "String: Gr\u00fc\u00dfe");
  EXPECT_EQ(lines[6], "C3 BC 41 42 - \u00c3\u00bcAB ");
}

TEST_F(WindowModelTest, ARefusedSenderIsNamedOnceInTheLog) {
  WindowOptions options;
  options.allow = {net::AddressRange{0x7F000002u, 32}};  // 127.0.0.2 only; the test sends as .1
  Open(std::move(options));
  view.log.clear();
  sender.SendTo(port, OscString("/refused"));
  sender.SendTo(port, OscString("/refused"));
  ASSERT_TRUE(RunUntil([&] { return !view.log.empty(); }));
  model->Log().Flush();
  EXPECT_EQ(view.log, "Refused datagrams from 127.0.0.1 (not in --allow)\n");
}

// This machine's own network address is no loopback address: a sender bound to it is a sender
// "on another address" as far as the model can tell, without a namespace of the test's own.
std::optional<std::uint32_t> NetworkAddress() {
  for (const net::InterfaceAddress& address : net::InterfaceAddresses()) {
    if (address.up && !net::IsLoopback(address.address)) return address.address;
  }
  return std::nullopt;
}

TEST_F(WindowModelTest, ASenderOnAnotherAddressActsOnlyOnceAllowed) {
  const std::optional<std::uint32_t> own = NetworkAddress();
  if (!own) GTEST_SKIP() << "no network interface with an address that is not loopback";
  const std::string ownText = net::IPv4Text(*own);
  MemoryStore store;
  WindowOptions options;
  options.settingsStore = &store;
  // No resolver in a test: the lookup answers at once, on its own thread as the real one does.
  options.hostNameLookup = [](std::uint32_t) { return std::string("phone.lan"); };
  Open(std::move(options));
  ASSERT_TRUE(model->AsksSenders());
  view.log.clear();
  desktop.ClearCalls();
  LoopbackSender remote(*own);
  const Bytes keyDown = Concat({OscString("/KEY/DOWN/65"), OscString(",")});
  const Bytes keyUp = Concat({OscString("/KEY/UP/65"), OscString(",")});
  const std::string asked = ownText + ':' + std::to_string(remote.Port());

  remote.SendTo(port, keyDown, *own);
  remote.SendTo(port, keyUp, *own);
  ASSERT_TRUE(RunUntil([&] { return view.question.find("phone.lan") != std::string::npos; }))
      << view.question;
  EXPECT_EQ(view.question, asked + " (phone.lan) wants to steer this desktop");
  EXPECT_EQ(view.more, "");
  // Loopback acts meanwhile; the waiting sender's datagrams were neither acted on nor traced.
  sender.SendTo(port, keyUp);
  ASSERT_TRUE(RunUntil([&] { return desktop.Actions().size() == 1; }));
  model->Log().Flush();
  EXPECT_EQ(Actions(desktop), std::vector<std::string>{"keybd_event(65, 30, KEYEVENTF_KEYUP)"});
  EXPECT_EQ(view.log.find("from " + ownText), std::string::npos) << view.log;
  EXPECT_NE(view.log.find(asked + " wants to steer this desktop: its datagrams are dropped"),
            std::string::npos)
      << view.log;

  model->SenderAnswered(SenderDecision::kAllowed);
  EXPECT_EQ(view.question, "");
  EXPECT_EQ(store.values["senders"], "1");
  EXPECT_EQ(store.values["sender/0"].rfind(ownText + " allow ", 0), 0u) << store.values["sender/0"];
  EXPECT_EQ(view.sendersChanges, 1);
  desktop.ClearCalls();
  remote.SendTo(port, keyDown, *own);
  remote.SendTo(port, keyUp, *own);
  ASSERT_TRUE(RunUntil([&] { return desktop.Actions().size() == 2; }));
  EXPECT_EQ(Actions(desktop), (std::vector<std::string>{"keybd_event(65, 30, 0)",
                                                        "keybd_event(65, 30, KEYEVENTF_KEYUP)"}));

  // Denied from the Senders window: refused again, and not asked about.
  model->SenderDecided(*own, SenderDecision::kDenied);
  desktop.ClearCalls();
  remote.SendTo(port, keyDown, *own);
  sender.SendTo(port, keyUp);
  ASSERT_TRUE(RunUntil([&] { return desktop.Actions().size() == 1; }));
  TestLoop().RunFor(50ms);
  EXPECT_EQ(Actions(desktop), std::vector<std::string>{"keybd_event(65, 30, KEYEVENTF_KEYUP)"});
  EXPECT_EQ(view.question, "");
  // The end writes when each sender was last seen, into the store, which goes with this test.
  model.reset();
  EXPECT_EQ(store.values["sender/0"].rfind(ownText + " deny ", 0), 0u) << store.values["sender/0"];
}

TEST_F(WindowModelTest, KeysFromCommandsNeverReachZeltraksOwnWindow) {
  Open();
  view.log.clear();
  desktop.ClearCalls();
  view.ownWindowActive = true;
  for (int i = 0; i < 3; ++i) {
    sender.SendTo(port, Concat({OscString("/KEY/DOWN/32"), OscString(",")}));
    sender.SendTo(port, Concat({OscString("/KEY/UP/32"), OscString(",")}));
  }
  // The releases pass, so nothing Zeltrak pressed before stays down; the presses do not.
  ASSERT_TRUE(RunUntil([&] { return desktop.Actions().size() == 3; }));
  TestLoop().RunFor(50ms);
  EXPECT_EQ(Actions(desktop), std::vector<std::string>(3, "keybd_event(32, 57, KEYEVENTF_KEYUP)"));
  EXPECT_EQ(model->HeldCount(), 0u);
  EXPECT_EQ(model->KeysKeptFromOwnWindows(), 3u);
  model->Log().Flush();
  const std::string note = "Key commands dropped while a Zeltrak window has the keyboard focus";
  const std::size_t first = view.log.find(note);
  ASSERT_NE(first, std::string::npos) << view.log;
  EXPECT_EQ(view.log.find(note, first + 1), std::string::npos) << "noted more than once";

  view.ownWindowActive = false;
  desktop.ClearCalls();
  sender.SendTo(port, Concat({OscString("/KEY/DOWN/32"), OscString(",")}));
  ASSERT_TRUE(RunUntil([&] { return desktop.Actions().size() == 1; }));
  EXPECT_EQ(Actions(desktop), std::vector<std::string>{"keybd_event(32, 57, 0)"});
}

// What the user sets in the window comes back at the next start; what was given at start wins;
// Cursorcontrol never comes back.
TEST_F(WindowModelTest, SettingsAreRememberedForTheNextStart) {
  MemoryStore store;
  const int remembered = FreeUdpPort();
  {
    WindowOptions options;
    options.settingsStore = &store;
    Open(std::move(options));
    model->SetPortClicked(std::to_string(remembered));
    model->MonitorToggled(false);
    model->CursorControlToggled(true);
    model->SourceChosen(Control::kXSource, 5);
    model->SourceChosen(Control::kYSource, 6);
    model->SourceChosen(Control::kLeftSource, 9);
    model->WindowPlaced({30, 40, 350, 500});
    model.reset();
  }
  struct Case {
    const char* what;
    bool portGiven;
    bool monitorGiven;
    bool reset;
    bool portBack, monitorBack;
  };
  const Case cases[] = {
      {"plain start", false, false, false, true, true},
      {"--port and --no-monitor given", true, true, false, false, false},
      {"--reset-settings", false, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowOptions options;
    options.settingsStore = &store;
    options.portGiven = c.portGiven;
    options.defaultPort = c.portGiven ? FreeUdpPort() : port;
    options.monitorGiven = c.monitorGiven;
    options.monitor = !c.monitorGiven;
    options.resetSettings = c.reset;
    view.switches.clear();
    view.choices.clear();
    model = std::make_unique<WindowModel>(view, view, desktop, osc::RegionalSettings{}, options);
    view.Attach(*model);
    model->Start();
    EXPECT_EQ(model->ListeningPort() == remembered, c.portBack);
    EXPECT_EQ(view.switches.at(Control::kMonitor), c.monitorBack ? false : !c.monitorGiven);
    EXPECT_FALSE(view.switches.at(Control::kCursorControl));
    EXPECT_FALSE(model->CursorSettings().cursorControl);
    EXPECT_EQ(view.choices.at(Control::kXSource), c.reset ? 0 : 5);
    EXPECT_EQ(view.choices.at(Control::kLeftSource), c.reset ? 5 : 9);
    EXPECT_EQ(model->RememberedPlace().has_value(), !c.reset);
    model.reset();
  }
}

// A store whose writes are not kept, as in a read-only settings folder.
class RefusingStore : public MemoryStore {
 public:
  std::optional<std::string> WriteFailure() override {
    return "/home/ana/.config/zeltrak: Read-only file system";
  }
};

// Settings that cannot be kept are said once, in the user's language, and the window works on.
TEST_F(WindowModelTest, SettingsThatCannotBeSavedAreSaidOnce) {
  struct Case {
    locale::Language language;
    const char* note;
  };
  const Case cases[] = {
      {locale::Language::kEnglish,
       "The settings cannot be saved (/home/ana/.config/zeltrak: Read-only file system). "
       "Zeltrak works on with them, but they will not be there at the next start.\n"},
      {locale::Language::kGerman,
       "Die Einstellungen k\u00f6nnen nicht gespeichert werden (/home/ana/.config/zeltrak: "
       "Read-only file system). Zeltrak arbeitet mit ihnen weiter, beim n\u00e4chsten Start "
       "sind sie aber nicht mehr da.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.language));
    RefusingStore store;
    WindowOptions options;
    options.settingsStore = &store;
    options.language = c.language;
    Open(std::move(options));
    view.log.clear();
    const int moved = FreeUdpPort();
    model->SetPortClicked(std::to_string(moved));
    model->MonitorToggled(false);
    model->SourceChosen(Control::kXSource, 3);
    model->Log().Flush();
    EXPECT_EQ(view.log, c.note);
    EXPECT_EQ(model->ListeningPort(), moved) << "Set Port works on";
    EXPECT_FALSE(model->MonitorOn());
    EXPECT_TRUE(view.boxes.empty());
    model.reset();
  }
}

TEST(ErrorBoxRule, EveryEscapingErrorIsShownOnceWithTheFullStopRule) {
  std::vector<std::string> shown;
  const auto show = [&](const std::string& text) { shown.push_back(text); };
  RunGuarded([] { throw std::runtime_error("Zugriff verweigert"); }, show);
  RunGuarded([] { throw 42; }, show);
  RunGuarded([] {}, show);
  EXPECT_EQ(shown, (std::vector<std::string>{"Zugriff verweigert.", "Unbekannter Fehler."}));
}

}  // namespace
}  // namespace zeltrak::window::test
