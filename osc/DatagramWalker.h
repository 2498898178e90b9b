#pragma once
// Walks one datagram: a message or a one-level bundle. Stores arguments in the slots, writes
// the trace lines, hands each message to the command stage and dumps what is left.

#include <cstdint>
#include <string>
#include <string_view>

#include "osc/ArgumentSlots.h"
#include "osc/DatagramStream.h"
#include "osc/MessageHandler.h"
#include "osc/RegionalSettings.h"
#include "osc/TraceSink.h"

namespace zeltrak::osc {

struct Sender {
  std::string_view address;  // dotted decimal
  int port = 0;
};

class DatagramWalker {
 public:
  explicit DatagramWalker(RegionalSettings settings = {});

  void Walk(DatagramStream& stream, const Sender& sender, ArgumentSlots& slots, TraceSink& sink,
            MessageHandler& handler);

  const RegionalSettings& Settings() const { return settings_; }

 private:
  RegionalSettings settings_;
  // Reused between datagrams so the hot path allocates nothing once warmed up.
  std::string firstString_;
  std::string address_;
  std::string typeTags_;
  std::string stringArg_;
  std::string line_;
};

}  // namespace zeltrak::osc
