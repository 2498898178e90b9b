#pragma once
// The standard error box: every error that escapes a handler run from the event loop ends up
// here, once, as a modal critical box with OK only, and the program goes on.

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace zeltrak::ui {

// The box's text for an error text: a full stop is added when the last byte sorts after ".".
std::string ErrorBoxText(std::string text);

// Shows the box (caption: the application's title, derived from the program file's name).
void ShowErrorBox(const std::string& errorText);

// Replaces how the box is shown; tests record instead of blocking. An empty hook restores the
// real message box.
using ErrorBoxHook = std::function<void(const QString& caption, const QString& text)>;
void SetErrorBoxHook(ErrorBoxHook hook);

// Runs a handler; an exception that escapes it goes to the error box and stops there.
template <typename Handler>
void RunGuarded(Handler&& handler) noexcept {
  try {
    std::forward<Handler>(handler)();
  } catch (const std::exception& error) {
    ShowErrorBox(error.what());
  } catch (...) {
    ShowErrorBox("Unbekannter Fehler");
  }
}

// The application object: any exception a handler lets through is caught before it can
// cross the event loop and is shown in the error box.
class GuardedApplication : public QApplication {
 public:
  GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace zeltrak::ui
