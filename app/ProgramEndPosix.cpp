/*
 * Carries an ending signal out of its handler into the event loop. The handler writes the signal's
 * number as one byte into a socket pair, a notifier on the other end wakes the loop, and the
 * number is recorded before the loop is told to quit. A native event filter quits likewise when X
 * reports the main window destroyed. On the way down the signals' earlier handling comes back
 * before the descriptors are closed, so the handler does not write to a closed one.
 */
#include "app/ProgramEnd.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <iterator>
#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define ZELTRAK_HAVE_XCB 1
#endif

namespace zeltrak::app {
namespace {

// In the order of ProgramEnd::previous_.
constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// File-wide because a signal handler is given nothing but the number.
int signalWriteFd = -1;

void OnSignal(int number) {
  const unsigned char byte = static_cast<unsigned char>(number);
  // Nothing else is safe here; a full pipe means an end is under way already.
  (void)!::write(signalWriteFd, &byte, 1);
}

}  // namespace

ProgramEnd::ProgramEnd(const QWidget& mainWindow) : mainWindow_(mainWindow) {
  // Non-blocking at both ends: the handler cannot stall on a full buffer, and the read loop in
  // OnSignalByte stops once the pair is empty.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipe_) == 0) {
    signalWriteFd = pipe_[0];
    notifier_ = new QSocketNotifier(static_cast<qintptr>(pipe_[1]), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { OnSignalByte(); });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
      ::sigaction(kEndingSignals[i], nullptr, &previous_[i]);
      // Started under nohup, a hang-up is meant to pass unnoticed.
      if (kEndingSignals[i] == SIGHUP && previous_[i].sa_handler == SIG_IGN) continue;
      ::sigaction(kEndingSignals[i], &action, nullptr);
    }
    handlersSet_ = true;
  }
  if (QCoreApplication* app = QCoreApplication::instance()) app->installNativeEventFilter(this);
}

ProgramEnd::~ProgramEnd() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
  if (handlersSet_) {
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
      ::sigaction(kEndingSignals[i], &previous_[i], nullptr);
    }
  }
  signalWriteFd = -1;
  delete notifier_;
  for (const int fd : pipe_) {
    if (fd >= 0) ::close(fd);
  }
}

void ProgramEnd::OnSignalByte() {
  unsigned char byte = 0;
  while (::read(pipe_[1], &byte, 1) == 1) {
    // The first signal is the one kept; later bytes are only drained.
    if (endingSignal_ == 0) endingSignal_ = byte;
  }
  QCoreApplication::quit();
}

bool ProgramEnd::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
#ifdef ZELTRAK_HAVE_XCB
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The mask drops the top bit, which X sets on events another client sent.
  if ((event->response_type & 0x7F) != XCB_DESTROY_NOTIFY) return false;
  const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
  // internalWinId, unlike winId, does not create a native window; 0 means there is none to
  // compare.
  if (mainWindow_.internalWinId() != 0 &&
      destroyed->window == static_cast<xcb_window_t>(mainWindow_.internalWinId())) {
    QCoreApplication::quit();
  }
#else
  (void)eventType;
  (void)message;
#endif
  return false;
}

}  // namespace zeltrak::app
