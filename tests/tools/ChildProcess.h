#pragma once
// Runs a program with its standard output and error captured; every wait is bounded.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace zeltrak::tools::testing_support {

// Where the program's standard output goes: a pipe, or a pseudo-terminal in raw mode (bytes
// pass unchanged), for programs that behave differently on a terminal.
enum class Output { kPipe, kTerminal };

class ChildProcess {
 public:
  // `environment` entries ("NAME=value") are added to this process's environment.
  ChildProcess(const std::vector<std::string>& argv,
               const std::vector<std::string>& environment = {}, Output output = Output::kPipe);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Reads output until `done` says enough, the program ends, or the time is up.
  // Returns whether `done` was satisfied.
  template <typename Done>
  bool ReadUntil(Done done, std::chrono::milliseconds limit);

  void Signal(int signal);
  // The exit status, or nullopt if it did not end in time (it is then killed).
  std::optional<int> Wait(std::chrono::milliseconds limit);

  const std::string& Out() const { return out_; }
  const std::string& Err() const { return err_; }

 private:
  // One round of reading what is there, waiting at most `limit`; false once both pipes closed.
  bool Pump(std::chrono::milliseconds limit);

  pid_t pid_ = -1;
  int outFd_ = -1;
  int errFd_ = -1;
  std::string out_;
  std::string err_;
  std::optional<int> status_;
};

template <typename Done>
bool ChildProcess::ReadUntil(Done done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done(*this)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    if (!Pump(left)) return done(*this);
  }
  return true;
}

// Runs a program to its end and gives its exit status, stdout and stderr.
struct RunResult {
  std::optional<int> status;
  std::string out;
  std::string err;
};
RunResult RunProgram(const std::vector<std::string>& argv,
                     const std::vector<std::string>& environment = {},
                     std::chrono::milliseconds limit = std::chrono::seconds(10),
                     Output output = Output::kPipe);

}  // namespace zeltrak::tools::testing_support
