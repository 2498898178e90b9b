#pragma once
// For tests and benchmarks only: the main window's controls by role, its model and its status
// timer, and a reference window's text area. The program itself never reaches them this way.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "ui/qt/LogTextArea.h"
#include "ui/qt/MainWindow.h"
#include "ui/qt/ReferenceWindow.h"
#include "ui/qt/SenderQuestion.h"
#include "ui/qt/SendersWindow.h"
#include "window/Layout.h"
#include "window/WindowModel.h"

namespace zeltrak::ui::qt {

struct MainWindowControls {
  QGroupBox* sourceGroup;
  QLabel* hostNameCaption;
  QLabel* hostName;
  QLabel* hostAddressCaption;
  QLabel* hostAddress;
  QLabel* portCaption;
  QLabel* port;
  QLabel* bufferSizeCaption;
  QLabel* bufferSize;
  QLabel* screenCaption;
  QLabel* screen;
  QLabel* mouseCaption;
  QLabel* mouse;
  QGroupBox* functionGroup;
  QPushButton* setPort;
  QLineEdit* portEntry;
  QCheckBox* cursorControl;
  QCheckBox* monitor;
  QComboBox* xSource;
  QComboBox* ySource;
  QComboBox* leftSource;
  QPushButton* keycodes;
  QPushButton* asciiTable;
  LogTextArea* log;
  QPushButton* clear;
  QTimer* statusTimer;
  window::WindowModel* model;
};

struct MainWindowAccess {
  template <typename Widget>
  static Widget* Get(const MainWindow& window, window::Control control) {
    return static_cast<Widget*>(window.At(control));
  }

  static MainWindowControls Controls(const MainWindow& window) {
    using window::Control;
    return MainWindowControls{
        Get<QGroupBox>(window, Control::kSourceGroup),
        Get<QLabel>(window, Control::kHostNameCaption),
        Get<QLabel>(window, Control::kHostName),
        Get<QLabel>(window, Control::kHostAddressCaption),
        Get<QLabel>(window, Control::kHostAddress),
        Get<QLabel>(window, Control::kPortCaption),
        Get<QLabel>(window, Control::kPort),
        Get<QLabel>(window, Control::kBufferSizeCaption),
        Get<QLabel>(window, Control::kBufferSize),
        Get<QLabel>(window, Control::kScreenCaption),
        Get<QLabel>(window, Control::kScreen),
        Get<QLabel>(window, Control::kMouseCaption),
        Get<QLabel>(window, Control::kMouse),
        Get<QGroupBox>(window, Control::kFunctionGroup),
        Get<QPushButton>(window, Control::kSetPort),
        Get<QLineEdit>(window, Control::kPortEntry),
        Get<QCheckBox>(window, Control::kCursorControl),
        Get<QCheckBox>(window, Control::kMonitor),
        Get<QComboBox>(window, Control::kXSource),
        Get<QComboBox>(window, Control::kYSource),
        Get<QComboBox>(window, Control::kLeftSource),
        Get<QPushButton>(window, Control::kKeycodes),
        Get<QPushButton>(window, Control::kAsciiTable),
        Get<LogTextArea>(window, Control::kLog),
        Get<QPushButton>(window, Control::kClear),
        window.statusTimer_,
        window.model_.get(),
    };
  }
};

// The senders' controls, beside the designed ones.
struct SendersAccess {
  static QPushButton* Button(const MainWindow& window) { return window.sendersButton_; }
  static SenderQuestion* Question(const MainWindow& window) { return window.question_; }
  static SendersWindow* Window(const MainWindow& window) { return window.senders_; }
  static void ShowQuestion(MainWindow& window, const std::string& question,
                           const std::string& more) {
    static_cast<window::WindowView&>(window).ShowSenderQuestion(question, more);
  }
};

struct ReferenceWindowAccess {
  static QPlainTextEdit* Text(const ReferenceWindow& window) { return window.text_; }
};

}  // namespace zeltrak::ui::qt
