// Real datagrams over loopback reach the walker through the window: the trace lines land in
// the monitor log line for line, only while "OSCMonitor" is ticked, and the commands run
// with the window's settings either way.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <string>
#include <vector>

#include "tests/ui/WindowFixture.h"

namespace zeltrak::ui::qt::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// An OSC string: the text, a zero byte, zero padding to a multiple of four.
Bytes OscString(const std::string& text) {
  Bytes bytes(text.begin(), text.end());
  bytes.push_back(0);
  while (bytes.size() % 4 != 0) bytes.push_back(0);
  return bytes;
}

const Bytes kCursorMessage = Concat(
    {OscString("/CURSOR"), OscString(",ff"), {0x3E, 0x80, 0x00, 0x00}, {0x3F, 0x40, 0x00, 0x00}});
const Bytes kBundle = Concat({OscString("#bundle"),
                              {0, 0, 0, 0, 0, 0, 0, 1},
                              {0, 0, 0, 0x14},
                              OscString("/CURSOR/X"),
                              OscString(",f"),
                              {0x3F, 0x00, 0x00, 0x00},
                              {0, 0, 0, 0x14},
                              OscString("/key/down/65"),
                              OscString(",")});
const Bytes kBlobMessage =
    Concat({OscString("/X"), OscString(",b"), {0, 0, 0, 2}, {0x41, 0x42, 0, 0}});

struct WorkedExample {
  const char* name;
  Bytes datagram;
  std::vector<std::string> lines;  // after the header line; UTF-8 as the screen shows them
  std::vector<std::string> actions;
};

class DatagramLogTest : public WindowFixture,
                        public ::testing::WithParamInterface<WorkedExample> {};

TEST_P(DatagramLogTest, MonitorOnShowsEveryLineAndCommandsRun) {
  const WorkedExample& example = GetParam();
  ASSERT_EQ(example.datagram.size() % 4, 0u);
  OpenFormOnFreePort();
  w.cursorControl->setChecked(true);
  desktop.ClearCalls();

  const int expectedLines = 1 + static_cast<int>(example.lines.size());
  ASSERT_TRUE(SendAndWaitForLines(port, example.datagram, expectedLines));

  QStringList expected{QStringLiteral(" ")};
  expected << QStringLiteral("Message, Size: %1 from 127.0.0.1 on port %2")
                  .arg(example.datagram.size(), 3)
                  .arg(sender.Port());
  for (const std::string& line : example.lines) expected << QString::fromStdString(line);
  expected << QString();  // the log ends with a line break
  EXPECT_EQ(LogLines(*w.log), expected);

  std::vector<std::string> actions;
  for (const auto& call : desktop.Actions()) actions.push_back(call.ToString());
  EXPECT_EQ(actions, example.actions);
}

TEST_P(DatagramLogTest, MonitorOffWritesNothingButCommandsStillRun) {
  const WorkedExample& example = GetParam();
  OpenFormOnFreePort();
  w.cursorControl->setChecked(true);
  w.monitor->setChecked(false);
  desktop.ClearCalls();

  ASSERT_NO_THROW(sender.SendTo(port, example.datagram));
  // A key command sent behind it shows, by its key press, that both were handled.
  ASSERT_NO_THROW(sender.SendTo(port, Concat({OscString("/KEY/DOWN/66"), OscString(",")})));
  ASSERT_TRUE(WaitUntil([&] { return desktop.Actions().size() >= example.actions.size() + 1; }));

  EXPECT_EQ(w.log->PlainText(), QStringLiteral(" \n"));
  std::vector<std::string> actions;
  for (const auto& call : desktop.Actions()) actions.push_back(call.ToString());
  std::vector<std::string> expected = example.actions;
  expected.push_back("keybd_event(66, 48, 0)");
  EXPECT_EQ(actions, expected);
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, DatagramLogTest,
    ::testing::Values(
        WorkedExample{"Message",
                      kCursorMessage,
                      {"/CURSOR", "Adresse /CURSOR", "Format-Tag: ,ff", "Float: 0.2500000",
                       "Float: 0.7500000"},
                      // Float 1 and Float 2 of a 1920 x 1080 screen; no integer, no button.
                      {"SetCursorPos(480, 810)"}},
        WorkedExample{"Bundle",
                      kBundle,
                      {"#bundle", "Time-Tag: 30.12.1899 1", "L\xC3\xA4nge 20", "Adresse /CURSOR/X",
                       "Format-Tag: ,f", "Float: 0.5000000", "L\xC3\xA4nge 20", "Format-Tag: ,"},
                      {"SetCursorPos(960, 0)", "keybd_event(65, 30, 0)"}},
        WorkedExample{
            "Blob",
            kBlobMessage,
            {"/X", "Adresse /X", "Format-Tag: ,b", " 0  0  0  2 - .... ", "41 42  0  0 - AB.. "},
            {}}),
    [](const ::testing::TestParamInfo<WorkedExample>& param) { return param.param.name; });

TEST_F(WindowFixture, EmptyAndOversizedDatagramsDoNotStopReception) {
  OpenFormOnFreePort();
  ASSERT_NO_THROW(sender.SendTo(port, {}));
  ASSERT_NO_THROW(sender.SendTo(port, Bytes(9000, 0x41)));
  ASSERT_TRUE(SendAndWaitForLines(port, kCursorMessage, 6));

  const QStringList lines = LogLines(*w.log);
  ASSERT_EQ(lines.size(), 8) << lines.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(lines[1],
            QStringLiteral("Message, Size:  20 from 127.0.0.1 on port %1").arg(sender.Port()));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(WindowFixture, MonitorLinesOfManyDatagramsKeepArrivalOrder) {
  OpenFormOnFreePort();
  constexpr int kDatagrams = 300;
  for (int i = 0; i < kDatagrams; ++i) {
    ASSERT_NO_THROW(sender.SendTo(port, OscString("/n" + std::to_string(i))));
  }
  ASSERT_TRUE(WaitUntil([&] { return LogLines(*w.log).size() >= 2 + 4 * kDatagrams; }));
  const QStringList lines = LogLines(*w.log);
  ASSERT_EQ(lines.size(), 2 + 4 * kDatagrams);
  for (int i = 0; i < kDatagrams; ++i) {
    ASSERT_EQ(lines[2 + 4 * i], QStringLiteral("/n%1").arg(i));
    ASSERT_EQ(lines[3 + 4 * i], QStringLiteral("Adresse /n%1").arg(i));
  }
}

}  // namespace
}  // namespace zeltrak::ui::qt::test
