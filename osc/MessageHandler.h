#pragma once
// The command stage: receives every message's upper-cased address while the slots and
// counts hold that message's arguments.

#include <string_view>

#include "osc/ArgumentSlots.h"

namespace zeltrak::osc {

class MessageHandler {
 public:
  virtual ~MessageHandler() = default;
  virtual void HandleMessage(std::string_view upperAddress, const ArgumentSlots& slots,
                             const MessageCounts& counts) = 0;
};

}  // namespace zeltrak::osc
