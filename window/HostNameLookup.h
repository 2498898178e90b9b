#pragma once
// The reverse lookup of a waiting sender's host name, off the GUI thread: at most one lookup
// runs at a time, on a thread of its own, and its answer is picked up on the GUI thread after
// the wake it calls. A resolver that hangs holds up only later names, never the window.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zeltrak::window {

class HostNameLookup {
 public:
  // `wake` is called on the lookup's thread when an answer is ready; it must be safe to call
  // from any thread (the view's WakeForDatagrams). `lookup` is the reverse lookup itself.
  HostNameLookup(std::function<void()> wake,
                 std::function<std::string(std::uint32_t)> lookup = {});
  // Does not wait for a lookup that still runs; its answer is dropped.
  ~HostNameLookup();
  HostNameLookup(const HostNameLookup&) = delete;
  HostNameLookup& operator=(const HostNameLookup&) = delete;

  // Starts looking `address` up unless a lookup runs; false when one does.
  bool Start(std::uint32_t address);
  bool Running() const;

  struct Answer {
    std::uint32_t address = 0;
    std::string hostName;  // empty: no name; only letters, digits, '.' and '-'
  };
  // The answer that came since the last call, if any.
  std::optional<Answer> Take();

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  std::function<std::string(std::uint32_t)> lookup_;
};

}  // namespace zeltrak::window
