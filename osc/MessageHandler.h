#pragma once
// The command stage: receives every message's upper-cased address while the slots and
// counts hold that message's arguments. A type, not an interface: the walker is built for
// each handler, so the call costs what the handling costs.

#include <string_view>

#include "osc/ArgumentSlots.h"

namespace zeltrak::osc {

template <typename Handler>
concept MessageHandler = requires(Handler& handler, std::string_view upperAddress,
                                  const ArgumentSlots& argumentSlots, const MessageCounts& counts) {
  handler.HandleMessage(upperAddress, argumentSlots, counts);
};

}  // namespace zeltrak::osc
