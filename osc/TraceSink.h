#pragma once
// Where the walker's trace lines go, and whether the monitor is on right now.

#include <string_view>

namespace zeltrak::osc {

class TraceSink {
 public:
  virtual ~TraceSink() = default;
  // Asked before every line; no text is built while it answers false.
  virtual bool MonitorOn() = 0;
  // One line, Windows-1252 bytes, without a line break of its own.
  virtual void WriteLine(std::string_view line) = 0;
};

}  // namespace zeltrak::osc
