#pragma once
// The text forms of the trace lines. Each appends to `out`, so lines are built in reused
// buffers.

#include <cstdint>
#include <string>

#include "osc/RegionalSettings.h"

namespace zeltrak::osc {

// "%1.7f" of the float widened exactly: 18 significant digits (ties to even), then seven
// decimals (5 rounds up); NAN, INF, -INF; scientific from 1e18 up.
void AppendFloatText(std::string& out, float value, const std::string& decimalSeparator);

// The date-time text of a bundle time tag (without the tag's decimal that follows it).
void AppendTimeTagText(std::string& out, std::int64_t tag, const RegionalSettings& settings);

// One dump line: "%2x %2x %2x %2x - %s " over four bytes.
void AppendDumpLine(std::string& out, const std::uint8_t bytes[4]);

}  // namespace zeltrak::osc
