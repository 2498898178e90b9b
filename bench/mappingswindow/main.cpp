// What an open Mappings window costs while a controller floods Zeltrak with addresses of its
// own. Per 250 ms tick at 100,000 datagrams a second, the window model handles 25,000
// datagrams over 256 distinct addresses (the most the seen list keeps), a few of them mapped;
// with the Mappings window shown, its timer's work (reading the model and redrawing every row
// that changed) follows each tick, and the event loop turns so the repaint is counted too.
// The peer is the handling of the same tick's datagrams, in the same run, alternating.
// Prints the figures and exits 1 when the goal is missed.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "input/MappingDefinition.h"
#include "input/recording/RecordingDesktop.h"
#include "ui/qt/ErrorBox.h"
#include "ui/qt/MainWindow.h"
#include "ui/qt/MappingsWindow.h"
#include "ui/qt/testing/MainWindowAccess.h"
#include "ui/qt/testing/MappingsWindowAccess.h"
#include "window/WindowModel.h"

namespace {

constexpr int kAddresses = 256;
constexpr int kPerTick = 25000;  // 100,000 a second, a 250 ms tick
constexpr int kRounds = 41;      // per side, alternating
// A shown window may add at most a quarter of what handling the tick's datagrams costs.
constexpr double kGoal = 1.25;

int FreeUdpPort() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local);
  socklen_t length = sizeof local;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
  ::close(fd);
  return ntohs(local.sin_port);
}

void AddText(std::vector<std::uint8_t>& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
  do out.push_back(0);
  while (out.size() % 4 != 0);
}

// "/ctl/<n>/fader ,f v": a fader of each of 256 controls; the value moves with every datagram.
std::vector<std::uint8_t> Datagram(int control, float value) {
  std::vector<std::uint8_t> out;
  AddText(out, "/ctl/" + std::to_string(control) + "/fader");
  AddText(out, ",f");
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(bits >> shift));
  return out;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  zeltrak::ui::qt::SetErrorBoxHook([](const QString&, const QString& text) {
    std::printf("error box: %s\n", text.toStdString().c_str());
  });
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  zeltrak::input::RecordingDesktop desktop;
  zeltrak::window::WindowOptions options;
  options.defaultPort = FreeUdpPort();
  options.monitor = false;  // the log's own cost is bench_monitorlog's
  options.cursorControl = true;
  zeltrak::ui::qt::MainWindow form(desktop, {}, options);
  zeltrak::window::WindowModel& model = *zeltrak::ui::qt::MainWindowAccess::Controls(form).model;
  // A wheel on every 32nd control: the activity mark moves from tick to tick.
  for (int control = 0; control < kAddresses; control += 32) {
    zeltrak::input::MappingDefinition wheel;
    wheel.address = "/ctl/" + std::to_string(control) + "/fader";
    wheel.action = zeltrak::input::MappingAction::kWheel;
    if (const auto refused = model.Mappings().Add(wheel)) {
      std::printf("mapping refused: %s\n", refused->c_str());
      return 1;
    }
  }
  form.show();
  form.ShowMappingsWindow();
  auto* mappings = form.findChild<zeltrak::ui::qt::MappingsWindow*>();
  // The bench turns the window's timer itself, once per tick, so both sides do the same work.
  zeltrak::ui::qt::MappingsWindowAccess::PollTimer(*mappings)->stop();
  mappings->hide();
  QApplication::processEvents();

  std::vector<std::vector<std::uint8_t>> datagrams;
  for (int i = 0; i < kPerTick; ++i) {
    datagrams.push_back(Datagram(i % kAddresses, static_cast<float>(i % 1000) / 1000.0f));
  }
  const auto tick = [&](bool shown) {
    QElapsedTimer clock;
    clock.start();
    for (const std::vector<std::uint8_t>& datagram : datagrams) {
      model.HandleDatagram(datagram.data(), datagram.size(), "127.0.0.1", 50000);
    }
    model.EndOfBatch();
    if (shown) zeltrak::ui::qt::MappingsWindowAccess::Poll(*mappings);
    QApplication::processEvents();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
  };

  tick(false);  // every address listed before the first measured tick
  std::vector<double> closed;
  std::vector<double> windowWork;
  for (int round = 0; round < kRounds; ++round) {
    closed.push_back(tick(false));
    // Shown: the same datagrams (every row changes), then the window's work alone is timed.
    mappings->show();
    QApplication::processEvents();
    zeltrak::ui::qt::MappingsWindowAccess::PollTimer(*mappings)->stop();
    for (const std::vector<std::uint8_t>& datagram : datagrams) {
      model.HandleDatagram(datagram.data(), datagram.size(), "127.0.0.1", 50000);
    }
    model.EndOfBatch();
    QElapsedTimer clock;
    clock.start();
    zeltrak::ui::qt::MappingsWindowAccess::Poll(*mappings);
    QApplication::processEvents();
    windowWork.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    mappings->hide();
    QApplication::processEvents();
  }
  const double handling = Median(closed);
  const double work = Median(windowWork);
  const double ratio = (handling + work) / handling;
  std::printf(
      "tick of %d datagrams over %d addresses (median of %d): handled with the window closed "
      "%.2f ms; the shown window's read and redraw %.2f ms; shown against closed %.3fx (goal <= "
      "%.2fx); %d rows listed\n",
      kPerTick, kAddresses, kRounds, handling, work, ratio, kGoal,
      zeltrak::ui::qt::MappingsWindowAccess::Seen(*mappings)->count());
  const bool ok = ratio <= kGoal;
  std::printf("%s\n", ok ? "all goals met" : "GOAL MISSED");
  form.End();
  return ok ? 0 : 1;
}
