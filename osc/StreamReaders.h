#pragma once
// The four field readers. They never seek, fail or report: a datagram that runs out
// yields what the stream still delivered.

#include <cstdint>
#include <string>

#include "osc/DatagramStream.h"

namespace zeltrak::osc {

// Reads whole 4-byte groups up to and including the first group holding a zero byte; every
// non-zero byte read is kept (so "K","E",0,"Y" gives "KEY"). `out` is cleared first and its
// capacity reused, so the hot path need not allocate.
void ReadPaddedString(DatagramStream& stream, std::string& out);
std::string ReadPaddedString(DatagramStream& stream);

// Big-endian; delivered bytes fill the most significant positions, missing ones are zero.
std::int32_t ReadInt32BE(DatagramStream& stream);
float ReadFloat32BE(DatagramStream& stream);  // bit for bit, signalling NaNs included
std::int64_t ReadInt64BE(DatagramStream& stream);

}  // namespace zeltrak::osc
