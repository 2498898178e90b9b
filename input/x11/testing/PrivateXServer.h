#pragma once
// A private Xvfb for tests and benchmarks: started on a display number the server picks
// itself, so parallel runs never collide, and stopped when the object goes.

#include <sys/types.h>

#include <string>

namespace zeltrak::input::x11::support {

class PrivateXServer {
 public:
  // Starts "Xvfb -screen 0 <screen> -dpi 96 -noreset" (no reset, so a test may close its last
  // connection and open a new one at once); waits at most timeoutMs for it to accept
  // connections. ok() tells whether it came up; error() says why not.
  explicit PrivateXServer(const std::string& screen = "1920x1080x24", int timeoutMs = 10000);
  ~PrivateXServer();
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  bool ok() const { return !display_.empty(); }
  const std::string& display() const { return display_; }  // ":N"
  const std::string& error() const { return error_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string error_;
};

}  // namespace zeltrak::input::x11::support
