#pragma once
// The command line of zeltrak-trace.

#include <cstdint>
#include <string>
#include <vector>

#include "net/SenderFilter.h"

namespace zeltrak::tools {

struct TraceOptions {
  int port = 7000;
  bool portGiven = false;
  std::string bindAddress;               // empty: all local addresses
  std::vector<net::AddressRange> allow;  // empty: every sender
  std::string fromAddress = "127.0.0.1";
  int fromPort = 0;
  bool fromGiven = false;
  std::vector<std::string> files;
  bool raw = false;
  bool actions = false;
  bool live = false;  // the actions also happen on this desktop
  std::int32_t screenWidth = 1920;
  std::int32_t screenHeight = 1080;
  bool screenGiven = false;
  // Source list indices as the window's drop-down lists have them: -1 none, 0-4 Float 1-5,
  // 5-9 Int 1-5.
  int sourceX = 0;
  int sourceY = 1;
  int sourceLeft = 5;
  // --mappings FILE: the mapping file whose mappings the actions include.
  std::string mappingsFile;
  bool help = false;
  bool version = false;
};

struct ParsedOptions {
  bool ok = false;
  TraceOptions options;
  std::string error;  // what was wrong, when !ok
};

ParsedOptions ParseTraceOptions(const std::vector<std::string>& arguments);

// The list index of a source item text ("Float 1" ... "Int 5", or "none"); -2 if unknown.
int SourceIndexOf(const std::string& text);

std::string TraceUsage();

}  // namespace zeltrak::tools
