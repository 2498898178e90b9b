#pragma once
// The standard error box's rule, in one place for every view: an error that escapes a handler
// is shown once, with a full stop added when its last byte sorts after ".", and the program
// goes on.

#include <exception>
#include <string>
#include <utility>

namespace zeltrak::window {

// The box's text for an error text (UTF-8).
std::string ErrorBoxText(std::string text);

// The text of an error that carries none of its own.
inline constexpr const char* kUnknownErrorText = "Unbekannter Fehler";

// Runs a handler; the text of an exception escaping it goes through ErrorBoxText to `show`
// and stops there.
template <typename Handler, typename Show>
void RunGuarded(Handler&& handler, Show&& show) noexcept {
  try {
    try {
      std::forward<Handler>(handler)();
    } catch (const std::exception& error) {
      show(ErrorBoxText(error.what()));
    } catch (...) {
      show(ErrorBoxText(kUnknownErrorText));
    }
  } catch (...) {
    // Showing the box failed (out of memory, say); the handler's error still stops here.
  }
}

}  // namespace zeltrak::window
