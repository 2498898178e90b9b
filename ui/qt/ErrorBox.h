#pragma once
// The standard error box on Qt: every error that escapes a handler run from the event loop ends
// up here, once, as a modal critical box with OK only, and the program goes on. The box's rule
// is the window model's (window/ErrorBoxRule.h).

#include <QApplication>
#include <QString>
#include <functional>
#include <string>
#include <utility>

#include "window/ErrorBoxRule.h"

namespace zeltrak::ui::qt {

// Shows the box for an error text, with the full-stop rule (caption: the application's title,
// derived from the program file's name).
void ShowErrorBox(const std::string& errorText);
// Shows the box with a text the rule was already applied to.
void ShowFinalErrorBox(const std::string& text);

// Replaces how the box is shown; tests record instead of blocking. An empty hook restores the
// real message box.
using ErrorBoxHook = std::function<void(const QString& caption, const QString& text)>;
void SetErrorBoxHook(ErrorBoxHook hook);

// Runs a handler; an exception that escapes it goes to the error box and stops there.
template <typename Handler>
void RunGuarded(Handler&& handler) noexcept {
  window::RunGuarded(std::forward<Handler>(handler), ShowFinalErrorBox);
}

// The application object: any exception a handler lets through is caught before it can
// cross the event loop and is shown in the error box.
class GuardedApplication : public QApplication {
 public:
  GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace zeltrak::ui::qt
