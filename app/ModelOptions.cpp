#include "app/ModelOptions.h"

#include <utility>

#include "net/SenderFilter.h"

namespace zeltrak::app {

window::WindowOptions ModelOptions(const StartOptions& start,
                                   std::function<void(const std::string& line)> sayRefused) {
  window::WindowOptions options;
  options.defaultPort = start.port;
  options.bindAddress = start.bindAddress;
  options.cursorControl = start.cursorControl;
  options.monitor = start.monitor;
  if (!start.allow.empty()) {
    options.senderCheck = [filter = net::SenderFilter(start.allow),
                           say = std::move(sayRefused)](std::uint32_t address) mutable {
      const auto verdict = filter.Check(address);
      const std::string note = net::SenderFilter::Note(verdict, address);
      if (!note.empty() && say) say(note);
      return verdict == net::SenderFilter::Verdict::kAllowed;
    };
  }
  return options;
}

}  // namespace zeltrak::app
