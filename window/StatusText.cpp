#include "window/StatusText.h"

namespace zeltrak::window {

std::string ScreenLine(std::int32_t monitors, std::int32_t width, std::int32_t height) {
  return std::to_string(monitors) + " - " + std::to_string(width) + "  x " + std::to_string(height);
}

std::string MouseLine(int wheel, std::int32_t x, std::int32_t y) {
  return std::to_string(wheel) + " - " + std::to_string(x) + " " + std::to_string(y);
}

std::string SystemErrorText(int code, const std::string& systemMessage) {
  if (code == 0) return "Ein Aufruf einer Betriebssystemfunktion ist fehlgeschlagen";
  std::string message = systemMessage;
  while (!message.empty()) {
    const auto last = static_cast<unsigned char>(message.back());
    if (last > ' ' && last != '.') break;
    message.pop_back();
  }
  return "Systemfehler.  Code: " + std::to_string(code) + ".\r\n" + message;
}

}  // namespace zeltrak::window
