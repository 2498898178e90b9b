#include "app/ProgramEnd.h"

#include <windows.h>

#include <QCoreApplication>
#include <QMetaObject>

namespace zeltrak::app {
namespace {

// Set once main has let go of what Zeltrak holds. Lives as long as the process, since a
// handler may still be waiting on it while the program ends.
HANDLE endDone = nullptr;

// Runs on a thread of the system's: asks the event loop to end. After a closed console, a
// log-off or a shut-down, Windows ends the process as soon as this returns, so it waits (within
// the 5 s Windows grants) until main has released the held keys and buttons.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return FALSE;
  QMetaObject::invokeMethod(app, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && endDone != nullptr) {
    WaitForSingleObject(endDone, 4000);
  }
  return TRUE;
}

}  // namespace

ProgramEnd::ProgramEnd(const QWidget& mainWindow) : mainWindow_(mainWindow) {
  if (endDone == nullptr) endDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  handlersSet_ = SetConsoleCtrlHandler(OnConsoleEvent, TRUE) != 0;
}

// Destroyed after main has released what it held.
ProgramEnd::~ProgramEnd() {
  if (handlersSet_) SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
  if (endDone != nullptr) SetEvent(endDone);
}

// Windows tells of a window destroyed from outside through the window itself; Qt ends the
// loop when it closes.
bool ProgramEnd::nativeEventFilter(const QByteArray&, void*, qintptr*) { return false; }

}  // namespace zeltrak::app
