#pragma once
// What the window remembers between runs for the user: the port, OSCMonitor, the three
// sources and the window's place. Cursorcontrol is never remembered, so nothing steers the
// desktop before the user asks. Only what the user sets in the window is written; options
// given at start win for that run and are not written.

#include <optional>
#include <string>
#include <string_view>

namespace zeltrak::window {

// Where the remembered values are kept, supplied by the view: QSettings in the user's XDG
// config folder on Linux, the user's part of the registry on Windows. Keys and values are
// short ASCII texts.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual std::optional<std::string> Read(std::string_view key) = 0;
  virtual void Write(std::string_view key, std::string_view value) = 0;
  // Forgets every remembered value.
  virtual void Forget() = 0;
  // Why what was just written (or forgotten) could not be kept: the file or registry key and
  // the system's reason ("/home/ana/.config/zeltrak/zeltrak.conf: Read-only file system");
  // nothing when it was kept. Asked after every write.
  virtual std::optional<std::string> WriteFailure() { return std::nullopt; }
};

// The main window's outer place and size, as the view reports and restores it.
struct WindowPlace {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

// What was remembered; a value that is missing or not one the window can take (a port outside
// 1 to 65535, a source outside 0 to 9, a place without size) counts as not remembered.
struct RememberedSettings {
  std::optional<int> port;
  std::optional<bool> monitor;
  std::optional<int> xSource;
  std::optional<int> ySource;
  std::optional<int> leftSource;
  std::optional<WindowPlace> place;
};

RememberedSettings ReadRemembered(SettingsStore& store);

enum class RememberedSource { kX, kY, kLeft };
void RememberPort(SettingsStore& store, int port);
void RememberMonitor(SettingsStore& store, bool on);
void RememberSource(SettingsStore& store, RememberedSource which, int index);
void RememberPlace(SettingsStore& store, const WindowPlace& place);

}  // namespace zeltrak::window
