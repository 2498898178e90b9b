#pragma once
// Listens on a UDP port and walks every datagram as it arrives, until SIGINT or SIGTERM.

#include <cstdio>
#include <string>

#include "osc/ArgumentSlots.h"
#include "osc/DatagramWalker.h"
#include "tools/TraceOutput.h"

namespace zeltrak::tools {

struct ListenResult {
  int exitCode = 0;
  std::string error;  // set when exitCode is not 0
};

// The receive buffer: a datagram that does not fit is dropped whole.
inline constexpr std::size_t kReceiveBufferSize = 8192;

ListenResult ListenAndTrace(int port, osc::DatagramWalker& walker, osc::ArgumentSlots& slots,
                            LineBuffer& out, ActionPrinter& handler);

}  // namespace zeltrak::tools
