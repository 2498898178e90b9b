// The window as the start options set it up: chosen senders only, one listening address kept
// across Set Port, "Cursorcontrol" and "OSCMonitor" as given, all from the first datagram.
// Real datagrams from two loopback sources, 127.0.0.2 and 127.0.0.1.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "net/SenderFilter.h"
#include "tests/ui/WindowFixture.h"

namespace zeltrak::ui::qt::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kLocal1 = 0x7F000001;  // 127.0.0.1
constexpr std::uint32_t kLocal2 = 0x7F000002;  // 127.0.0.2
constexpr std::uint32_t kLocal3 = 0x7F000003;  // 127.0.0.3

// /CURSOR ff X 0.5: X is 0.25 or 0.75 by the first byte given.
Bytes CursorTo(std::uint8_t xHigh, std::uint8_t xLow) {
  return {'/', 'C', 'U',   'R',  'S', 'O', 'R',  0,    ',',  'f',
          'f', 0,   xHigh, xLow, 0,   0,   0x3F, 0x00, 0x00, 0x00};
}
const Bytes kQuarter = CursorTo(0x3E, 0x80);        // 0.25
const Bytes kThreeQuarters = CursorTo(0x3F, 0x40);  // 0.75

std::vector<std::string> Moves(const input::RecordingDesktop& desktop) {
  std::vector<std::string> moves;
  for (const auto& call : desktop.Actions()) {
    if (call.kind == input::DesktopCall::Kind::kSetCursorPos) moves.push_back(call.ToString());
  }
  return moves;
}

class StartSettingsTest : public WindowFixture {
 protected:
  void OpenOnFreePort(window::WindowOptions options) {
    port = FreeUdpPort();
    options.defaultPort = port;
    Open(std::move(options));
  }
  bool LogMentions(const QString& text) const { return w.log->PlainText().contains(text); }

  LoopbackSender from2{kLocal2};
};

TEST_F(StartSettingsTest, AllowedSenderActsFromTheFirstDatagramOthersLeaveNoTrace) {
  window::WindowOptions options;
  options.cursorControl = true;
  std::vector<std::uint32_t> asked;
  options.senderCheck = [filter = net::SenderFilter({*net::ParseAddressRange("127.0.0.2")}),
                         &asked](std::uint32_t address) mutable {
    asked.push_back(address);
    return filter.Check(address) == net::SenderFilter::Verdict::kAllowed;
  };
  OpenOnFreePort(std::move(options));
  EXPECT_TRUE(w.cursorControl->isChecked());
  desktop.ClearCalls();

  sender.SendTo(port, kQuarter);       // from 127.0.0.1: refused
  from2.SendTo(port, kThreeQuarters);  // from 127.0.0.2: handled
  ASSERT_TRUE(WaitUntil([&] { return LogMentions(QStringLiteral("from 127.0.0.2")); }));
  sender.SendTo(port, kQuarter);  // refused again, after the allowed one
  Settle();

  EXPECT_EQ(asked, (std::vector<std::uint32_t>{kLocal1, kLocal2, kLocal1}));
  EXPECT_FALSE(LogMentions(QStringLiteral("127.0.0.1"))) << w.log->PlainText().toStdString();
  EXPECT_EQ(Moves(desktop), (std::vector<std::string>{"SetCursorPos(1440, 540)"}));
}

TEST_F(StartSettingsTest, BoundAddressOnlyAlsoAfterSetPort) {
  window::WindowOptions options;
  options.bindAddress = "127.0.0.1";
  OpenOnFreePort(std::move(options));
  ASSERT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
  EXPECT_EQ(w.hostAddress->text(), QStringLiteral("127.0.0.1"));

  const auto reachable = [&](int toPort, std::uint32_t toAddress) {
    const QString marker = QStringLiteral("/P%1").arg(toAddress & 0xFF);
    const std::string text = marker.toStdString();
    Bytes probe(text.begin(), text.end());
    probe.resize(8, 0);
    sender.SendTo(toPort, probe, toAddress);
    if (toAddress == kLocal1) return WaitUntil([&] { return LogMentions(marker); });
    Settle();
    return LogMentions(marker);
  };
  EXPECT_FALSE(reachable(port, kLocal3));
  EXPECT_TRUE(reachable(port, kLocal1));

  const int newPort = FreeUdpPort();
  w.portEntry->setText(QString::number(newPort));
  QTest::mouseClick(w.setPort, Qt::LeftButton);
  ASSERT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
  EXPECT_EQ(w.port->text(), QString::number(newPort));
  EXPECT_FALSE(reachable(newPort, kLocal3));
  EXPECT_TRUE(reachable(newPort, kLocal1));
}

TEST_F(StartSettingsTest, MonitorOffFromTheStart) {
  window::WindowOptions options;
  options.monitor = false;
  options.cursorControl = true;
  OpenOnFreePort(std::move(options));
  EXPECT_FALSE(w.monitor->isChecked());
  const QString before = w.log->PlainText();
  desktop.ClearCalls();

  sender.SendTo(port, kQuarter);
  ASSERT_TRUE(WaitUntil([&] { return !Moves(desktop).empty(); }));
  EXPECT_EQ(Moves(desktop), (std::vector<std::string>{"SetCursorPos(480, 540)"}));
  EXPECT_EQ(w.log->PlainText(), before);
}

}  // namespace
}  // namespace zeltrak::ui::qt::test
