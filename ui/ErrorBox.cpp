#include "ui/ErrorBox.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace zeltrak::ui {
namespace {

ErrorBoxHook& Hook() {
  static ErrorBoxHook hook;
  return hook;
}

}  // namespace

std::string ErrorBoxText(std::string text) {
  if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) {
    text.push_back('.');
  }
  return text;
}

void ShowErrorBox(const std::string& errorText) {
  // Without a title of its own the application is named after its program file.
  const QString caption = QCoreApplication::applicationName();
  const QString text = QString::fromStdString(ErrorBoxText(errorText));
  if (Hook()) {
    Hook()(caption, text);
    return;
  }
  QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
  box.exec();
}

void SetErrorBoxHook(ErrorBoxHook hook) { Hook() = std::move(hook); }

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  bool handled = false;
  RunGuarded([&] { handled = QApplication::notify(receiver, event); });
  return handled;
}

}  // namespace zeltrak::ui
