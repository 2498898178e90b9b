#pragma once
// A main window on a recording desktop, listening on a free loopback port, with the error box
// replaced by a recorder.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QThread>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "input/recording/RecordingDesktop.h"
#include "net/UDPServer.h"
#include "osc/RegionalSettings.h"
#include "tests/net/LoopbackPeer.h"
#include "ui/qt/ErrorBox.h"
#include "ui/qt/MainWindow.h"
#include "ui/qt/testing/MainWindowAccess.h"

namespace zeltrak::ui::qt::test {

using net::testing::FreeUdpPort;
using net::testing::LoopbackSender;
using net::testing::PortBlocker;
using net::testing::UdpPortIsFree;

struct ShownBox {
  QString caption;
  QString text;
};

// Runs the event loop until the condition holds or the time is up; true when it held.
template <typename Condition>
bool WaitUntil(Condition condition, int timeoutMs = 3000) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return true;
}

// Lets queued events run for a while, for checks that something does NOT happen.
inline void Settle(int ms = 300) {
  WaitUntil([] { return false; }, ms);
}

inline QStringList LogLines(const LogTextArea& memo) {
  return memo.PlainText().split(QLatin1Char('\n'));
}

class WindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SetErrorBoxHook([this](const QString& caption, const QString& text) {
      boxes.push_back({caption, text});
    });
  }
  void TearDown() override {
    form.reset();
    SetErrorBoxHook(nullptr);
  }

  void Open(window::WindowOptions options) {
    form = std::make_unique<MainWindow>(desktop, settings, std::move(options));
    w = MainWindowAccess::Controls(*form);
  }
  void OpenForm(int startPort) {
    window::WindowOptions options;
    options.defaultPort = startPort;
    Open(std::move(options));
  }
  void OpenFormOnFreePort() {
    port = FreeUdpPort();
    OpenForm(port);
  }

  // Sends a datagram and waits until the log has at least `lines` more lines.
  bool SendAndWaitForLines(int toPort, const std::vector<std::uint8_t>& bytes, int lines) {
    const int before = static_cast<int>(LogLines(*w.log).size());
    sender.SendTo(toPort, bytes);  // throws when the system refuses it
    return WaitUntil([&] { return LogLines(*w.log).size() >= before + lines; });
  }

  input::RecordingDesktop desktop;
  osc::RegionalSettings settings;  // "." and day.month.year
  LoopbackSender sender;
  int port = 0;
  std::vector<ShownBox> boxes;
  std::unique_ptr<MainWindow> form;
  MainWindowControls w{};  // the window's controls, its model and its status timer
};

}  // namespace zeltrak::ui::qt::test
