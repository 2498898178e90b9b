#pragma once
// Qt ends the process with abort() and a hint about reinstalling when no platform plugin can
// reach its display. While the application object is built, this guard turns that into one
// line saying which display was tried, and exit status 1.

#include <string>
#include <vector>

namespace zeltrak::app {

// The line for standard error (without the program name): what was tried and is missing.
// `platforms` are the Qt platform plugins that failed, in order; the variables as they were
// (nullptr when not set).
std::string NoDisplayText(const std::vector<std::string>& platforms, const char* display,
                          const char* waylandDisplay);

class DisplayStartGuard {
 public:
  DisplayStartGuard();
  // Gives the messages held back while starting to the previous handler, then restores it.
  ~DisplayStartGuard();
  DisplayStartGuard(const DisplayStartGuard&) = delete;
  DisplayStartGuard& operator=(const DisplayStartGuard&) = delete;
};

}  // namespace zeltrak::app
