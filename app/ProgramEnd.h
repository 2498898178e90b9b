#pragma once
// Every way the program can be asked to end leads out of the event loop, so that main can
// release what Zeltrak holds before it goes: SIGTERM, SIGINT and SIGHUP (through a self-pipe,
// as only a write is safe in a signal handler), and the main window destroyed from outside
// (an X client may destroy it without asking, which leaves no window to close).

#include <signal.h>

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <csignal>

class QSocketNotifier;
class QWidget;

namespace zeltrak::app {

class ProgramEnd : public QObject, public QAbstractNativeEventFilter {
 public:
  explicit ProgramEnd(const QWidget& mainWindow);
  ~ProgramEnd() override;  // restores the signals' earlier handling
  ProgramEnd(const ProgramEnd&) = delete;
  ProgramEnd& operator=(const ProgramEnd&) = delete;

  // The signal that ended the loop, 0 for none.
  int EndingSignal() const { return endingSignal_; }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  void OnSignalByte();

  const QWidget& mainWindow_;
  int endingSignal_ = 0;
  bool handlersSet_ = false;
  int pipe_[2] = {-1, -1};
  QSocketNotifier* notifier_ = nullptr;
  // How SIGTERM, SIGINT and SIGHUP were handled before, restored at the end.
  struct sigaction previous_[3] = {};
};

}  // namespace zeltrak::app
