#include "ui/qt/ErrorBox.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace zeltrak::ui::qt {
namespace {

ErrorBoxHook& Hook() {
  static ErrorBoxHook hook;
  return hook;
}

}  // namespace

void ShowFinalErrorBox(const std::string& text) {
  // Without a title of its own the application is named after its program file.
  const QString caption = QCoreApplication::applicationName();
  const QString shown = QString::fromStdString(text);
  if (Hook()) {
    Hook()(caption, shown);
    return;
  }
  QMessageBox box(QMessageBox::Critical, caption, shown, QMessageBox::Ok);
  box.exec();
}

void ShowErrorBox(const std::string& errorText) {
  ShowFinalErrorBox(window::ErrorBoxText(errorText));
}

void SetErrorBoxHook(ErrorBoxHook hook) { Hook() = std::move(hook); }

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  bool handled = false;
  RunGuarded([&] { handled = QApplication::notify(receiver, event); });
  return handled;
}

}  // namespace zeltrak::ui::qt
