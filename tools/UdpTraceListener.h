#pragma once
// Listens on a UDP port and walks every datagram as it arrives, until SIGINT or SIGTERM.

#include <cstdio>
#include <string>

#include "net/SenderFilter.h"
#include "osc/ArgumentSlots.h"
#include "osc/DatagramWalker.h"
#include "tools/TraceOutput.h"

namespace zeltrak::tools {

struct ListenResult {
  int exitCode = 0;
  std::string error;  // set when exitCode is not 0
};

// Listens on `bindAddress` (dotted IPv4; empty for all local addresses); datagrams from senders
// the filter refuses are dropped unread, each refused address named once on standard error.
ListenResult ListenAndTrace(int port, const std::string& bindAddress, net::SenderFilter& filter,
                            osc::DatagramWalker& walker, osc::ArgumentSlots& slots, LineBuffer& out,
                            ActionPrinter& handler);

}  // namespace zeltrak::tools
