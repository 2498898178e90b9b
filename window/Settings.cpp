#include "window/Settings.h"

#include <charconv>
#include <string>

namespace zeltrak::window {
namespace {

constexpr std::string_view kPort = "port";
constexpr std::string_view kMonitor = "monitor";
constexpr std::string_view kSourceKeys[] = {"xSource", "ySource", "leftSource"};
constexpr std::string_view kPlaceKeys[] = {"window/left", "window/top", "window/width",
                                           "window/height"};
constexpr std::string_view kStopShortcut = "stopShortcut";
constexpr std::string_view kStopShortcutOn = "stopShortcutOn";
constexpr std::string_view kKeepRunning = "keepRunning";
// No desktop is this large; a bigger number is a damaged file, not a place.
constexpr int kLargestCoordinate = 1000000;

std::optional<bool> ReadSwitch(SettingsStore& store, std::string_view key) {
  const std::optional<std::string> text = store.Read(key);
  if (text == "true") return true;
  if (text == "false") return false;
  return std::nullopt;
}

// A whole decimal number in [low, high], nothing else around it.
std::optional<int> ReadNumber(SettingsStore& store, std::string_view key, int low, int high) {
  const std::optional<std::string> text = store.Read(key);
  if (!text) return std::nullopt;
  int value = 0;
  const char* const end = text->data() + text->size();
  const auto [stop, error] = std::from_chars(text->data(), end, value);
  if (error != std::errc() || stop != end || value < low || value > high) return std::nullopt;
  return value;
}

}  // namespace

RememberedSettings ReadRemembered(SettingsStore& store) {
  RememberedSettings remembered;
  remembered.port = ReadNumber(store, kPort, 1, 65535);
  if (const std::optional<std::string> monitor = store.Read(kMonitor)) {
    if (*monitor == "true") remembered.monitor = true;
    if (*monitor == "false") remembered.monitor = false;
  }
  remembered.xSource = ReadNumber(store, kSourceKeys[0], 0, 9);
  remembered.ySource = ReadNumber(store, kSourceKeys[1], 0, 9);
  remembered.leftSource = ReadNumber(store, kSourceKeys[2], 0, 9);
  const std::optional<int> left =
      ReadNumber(store, kPlaceKeys[0], -kLargestCoordinate, kLargestCoordinate);
  const std::optional<int> top =
      ReadNumber(store, kPlaceKeys[1], -kLargestCoordinate, kLargestCoordinate);
  const std::optional<int> width = ReadNumber(store, kPlaceKeys[2], 1, kLargestCoordinate);
  const std::optional<int> height = ReadNumber(store, kPlaceKeys[3], 1, kLargestCoordinate);
  if (left && top && width && height) remembered.place = WindowPlace{*left, *top, *width, *height};
  // Read as text: whether it is a shortcut is the model's to decide.
  remembered.stopShortcut = store.Read(kStopShortcut);
  remembered.stopShortcutOn = ReadSwitch(store, kStopShortcutOn);
  remembered.keepRunning = ReadSwitch(store, kKeepRunning);
  return remembered;
}

void RememberPort(SettingsStore& store, int port) { store.Write(kPort, std::to_string(port)); }

void RememberMonitor(SettingsStore& store, bool on) { store.Write(kMonitor, on ? "true" : "false"); }

void RememberSource(SettingsStore& store, RememberedSource which, int index) {
  store.Write(kSourceKeys[static_cast<int>(which)], std::to_string(index));
}

void RememberPlace(SettingsStore& store, const WindowPlace& place) {
  const int values[] = {place.left, place.top, place.width, place.height};
  for (int i = 0; i < 4; ++i) store.Write(kPlaceKeys[i], std::to_string(values[i]));
}

void RememberStopShortcut(SettingsStore& store, std::string_view text, bool on) {
  store.Write(kStopShortcut, text);
  store.Write(kStopShortcutOn, on ? "true" : "false");
}

void RememberKeepRunning(SettingsStore& store, bool on) {
  store.Write(kKeepRunning, on ? "true" : "false");
}

}  // namespace zeltrak::window
