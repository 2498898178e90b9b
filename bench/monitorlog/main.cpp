// The monitor log under load: batched appends against one appendPlainText per line, one take
// at the end of a full log against the same take into a QPlainTextEdit, the window's answer
// time while a flood of datagrams arrives, and memory after a million lines.
// Prints its figures and exits non-zero when a goal is missed.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "input/recording/RecordingDesktop.h"
#include "net/UDPServer.h"
#include "ui/qt/ErrorBox.h"
#include "ui/qt/LogTextArea.h"
#include "ui/qt/MainWindow.h"
#include "ui/qt/testing/MainWindowAccess.h"
#include "window/MonitorLog.h"
#include "window/WindowModel.h"

namespace {

using zeltrak::window::MonitorLog;

// The log's model over a text area, paced by the area's Qt timer.
struct LogOnTextArea {
  explicit LogOnTextArea(zeltrak::ui::qt::LogTextArea& memo) : view(memo), log(view) {
    view.SetTimerDue([this] { log.FrameDue(); });
  }
  zeltrak::ui::qt::LogTextArea& view;
  MonitorLog log;
};

// Lines as the walker writes them for a "/cursor ff" datagram.
std::vector<std::string> TraceLines(int count) {
  static const char* const kShapes[] = {"Message, Size:  20 from 127.0.0.1 on port 51234",
                                        "/cursor",
                                        "Adresse /cursor",
                                        "Format-Tag: ,ff",
                                        "Float: 0.2500000",
                                        "Float: 0.7500000"};
  std::vector<std::string> lines;
  lines.reserve(count);
  for (int i = 0; i < count; ++i) lines.emplace_back(kShapes[i % 6]);
  return lines;
}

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

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      long kib = 0;
      status >> kib;
      return kib;
    }
    status.ignore(1 << 16, '\n');
  }
  return -1;
}

// Appends `lines` to a shown log, either one appendPlainText each to a QPlainTextEdit or
// through the batching writer into the log's own text area in batches of `batch`; returns
// milliseconds.
double AppendMs(const std::vector<std::string>& lines, bool batched, int batch) {
  QPlainTextEdit plain;
  zeltrak::ui::qt::LogTextArea area;
  QAbstractScrollArea& shown = batched ? static_cast<QAbstractScrollArea&>(area) : plain;
  shown.resize(350, 400);
  shown.show();
  plain.setPlainText(QStringLiteral(" \n"));
  area.SetPlainText(QStringLiteral(" \n"));
  LogOnTextArea onMemo(area);
  MonitorLog& log = onMemo.log;
  QApplication::processEvents();
  QElapsedTimer clock;
  clock.start();
  if (batched) {
    int inBatch = 0;
    for (const std::string& line : lines) {
      log.AddLine(line);
      if (++inBatch == batch) {
        log.Flush();
        inBatch = 0;
      }
    }
    log.Flush();
  } else {
    for (const std::string& line : lines) {
      plain.appendPlainText(QString::fromStdString(MonitorLog::ScreenText(line)));
    }
  }
  QApplication::processEvents();  // the repaint the user waits for belongs to the cost
  return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

bool BatchedAgainstSingle() {
  constexpr int kLines = 20000;
  constexpr int kBatch = 600;  // about one drained turn of a hundred datagrams
  const std::vector<std::string> lines = TraceLines(kLines);
  const double single = AppendMs(lines, false, 1);
  const double batched = AppendMs(lines, true, kBatch);
  const double ratio = single / batched;
  std::printf(
      "append %d lines: one appendPlainText each %.1f ms, batched (%d) into the log's area %.1f ms, "
      "ratio %.1fx (goal >= 5x)\n",
      kLines, single, kBatch, batched, ratio);
  return ratio >= 5.0;
}

// One take of `lines` new lines at the end of a log that already holds the bound's lines,
// repaint included, as the log makes it every frame: into the log's own area, and as the same
// edit, caret move and scroll into a QPlainTextEdit. Returns the mean milliseconds per take.
double TakeMs(bool ownArea, int lines, int takes) {
  QPlainTextEdit plain;
  plain.setUndoRedoEnabled(false);
  zeltrak::ui::qt::LogTextArea area;
  QAbstractScrollArea& shown = ownArea ? static_cast<QAbstractScrollArea&>(area) : plain;
  shown.resize(350, 400);
  shown.show();
  const std::vector<std::string> shapes = TraceLines(6);
  std::string fill;
  for (int i = 0; i < zeltrak::window::kMonitorLogMaxLines; ++i) {
    fill += shapes[static_cast<std::size_t>(i % 6)];
    fill += '\n';
  }
  std::string take;
  for (int i = 0; i < lines; ++i) {
    take += shapes[static_cast<std::size_t>(i % 6)];
    take += '\n';
  }
  const QString takeText = QString::fromStdString(take);
  const auto append = [&](const std::string& text, const QString& asQString) {
    if (ownArea) {
      area.AppendLogText(text);
      area.ShowLogEnd();
    } else {
      QTextCursor cursor(plain.document());
      cursor.movePosition(QTextCursor::End);
      cursor.insertText(asQString);
      plain.setTextCursor(cursor);
      plain.ensureCursorVisible();
    }
    shown.viewport()->repaint();
  };
  append(fill, QString::fromStdString(fill));
  QApplication::processEvents();
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < takes; ++i) append(take, takeText);
  return static_cast<double>(clock.nsecsElapsed()) / 1e6 / takes;
}

bool TakeAtTheEnd() {
  constexpr int kLines = 30;  // a screenful
  constexpr int kTakes = 200;
  const double plain = TakeMs(false, kLines, kTakes);
  const double own = TakeMs(true, kLines, kTakes);
  std::printf(
      "take of %d lines at the end of %d, repaint included: QPlainTextEdit %.3f ms, the log's "
      "area %.3f ms, ratio %.1fx (goal: the area under 0.5 ms and faster)\n",
      kLines, zeltrak::window::kMonitorLogMaxLines, plain, own, plain / own);
  return own < 0.5 && own < plain;
}

bool AnswersUnderFlood() {
  constexpr int kDatagrams = 100000;
  constexpr int kTickMs = 100;
  zeltrak::input::RecordingDesktop desktop;
  zeltrak::window::WindowOptions options;
  options.defaultPort = FreeUdpPort();
  zeltrak::ui::qt::MainWindow form(desktop, {}, options);
  const zeltrak::ui::qt::MainWindowControls controls =
      zeltrak::ui::qt::MainWindowAccess::Controls(form);
  controls.cursorControl->setChecked(true);  // every handled datagram then moves the cursor once
  form.show();
  const int port = controls.model->ListeningPort();
  if (port == 0) {
    std::printf("flood: the window could not listen\n");
    return false;
  }

  std::atomic<bool> done{false};
  std::thread sender([&] {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const unsigned char datagram[20] = {'/', 'c', 'u',  'r',  's', 'o', 'r',  0,    ',', 'f',
                                        'f', 0,   0x3E, 0x80, 0,   0,   0x3F, 0x40, 0,   0};
    for (int i = 0; i < kDatagrams; ++i) {
      ::sendto(fd, datagram, sizeof datagram, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
      if (i % 200 == 199) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::close(fd);
    done = true;
  });

  // A tick due every 100 ms: how late it runs is how long the window kept the user waiting.
  QElapsedTimer clock;
  clock.start();
  qint64 lastTick = 0;
  qint64 worstLateMs = 0;
  int ticks = 0;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  tick.setInterval(kTickMs);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    worstLateMs = std::max(worstLateMs, now - lastTick - kTickMs);
    lastTick = now;
    ++ticks;
  });

  // Runs the window's own event loop until the sender is done and half a second more.
  QEventLoop loop;
  qint64 doneAt = -1;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    if (done && doneAt < 0) doneAt = now;
    if ((doneAt >= 0 && now - doneAt > 500) || now > 120000) loop.quit();
  });
  tick.start();
  watch.start();
  loop.exec();
  sender.join();

  const qint64 handled = static_cast<qint64>(desktop.Actions().size());  // one move each
  std::printf(
      "flood of %d datagrams over %.1f s: %lld handled, %lld dropped by the system; "
      "worst tick lateness %lld ms over %d ticks (goal < 1000 ms)\n",
      kDatagrams, static_cast<double>(clock.elapsed()) / 1000.0, static_cast<long long>(handled),
      static_cast<long long>(kDatagrams - handled), static_cast<long long>(worstLateMs), ticks);
  return worstLateMs < 1000 && ticks > 0;
}

bool MemoryAfterAMillionLines() {
  constexpr int kLines = 1000000;
  constexpr int kBatch = 6000;
  zeltrak::ui::qt::LogTextArea memo;
  memo.resize(350, 400);
  memo.show();
  memo.SetPlainText(QStringLiteral(" \n"));
  LogOnTextArea onMemo(memo);
  MonitorLog& log = onMemo.log;
  QApplication::processEvents();
  const long before = ResidentKiB();
  const std::vector<std::string> shapes = TraceLines(6);
  for (int i = 0; i < kLines; ++i) {
    log.AddLine(shapes[static_cast<std::size_t>(i % 6)]);
    if (i % kBatch == kBatch - 1) {
      log.Flush();
      QApplication::processEvents();
    }
  }
  log.Flush();
  for (int turn = 0; turn < 10000 && log.PendingCount() > 0; ++turn) {
    QApplication::processEvents();
  }
  const long after = ResidentKiB();
  const double growthMb = static_cast<double>(after - before) / 1024.0;
  std::printf(
      "after %d logged lines: VmRSS %ld KiB -> %ld KiB, growth %.1f MB, log holds %d "
      "lines (goal growth < 100 MB)\n",
      kLines, before, after, growthMb, memo.LogLineCount() - 1);
  return growthMb < 100.0;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // A bench must never wait for a click.
  zeltrak::ui::qt::SetErrorBoxHook([](const QString&, const QString& text) {
    std::printf("error box: %s\n", text.toStdString().c_str());
  });
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  bool ok = true;
  // Memory first, so no freed memory of the other runs hides the growth.
  ok = MemoryAfterAMillionLines() && ok;
  ok = BatchedAgainstSingle() && ok;
  ok = TakeAtTheEnd() && ok;
  ok = AnswersUnderFlood() && ok;
  std::printf("%s\n", ok ? "all goals met" : "GOAL MISSED");
  return ok ? 0 : 1;
}
