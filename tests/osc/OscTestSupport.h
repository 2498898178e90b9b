#pragma once
// Byte fixtures, a recording command stage and a sink that keeps the trace lines.

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "osc/ArgumentSlots.h"
#include "osc/MessageHandler.h"
#include "osc/TraceSink.h"

namespace zeltrak::osc::test {

using Bytes = std::vector<std::uint8_t>;

// "2F 43 55" -> {0x2F, 0x43, 0x55}; blanks and commas separate.
inline Bytes Hex(std::string_view text) {
  Bytes out;
  int nibbles = 0;
  unsigned value = 0;
  for (char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) continue;
    value = value * 16 + static_cast<unsigned>(digit);
    if (++nibbles == 2) {
      out.push_back(static_cast<std::uint8_t>(value));
      nibbles = 0;
      value = 0;
    }
  }
  return out;
}

// The text followed by one to four zero bytes, to a multiple of four.
inline Bytes Padded(std::string_view text) {
  Bytes out(text.begin(), text.end());
  do out.push_back(0);
  while (out.size() % 4 != 0);
  return out;
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline std::uint32_t BitsOf(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

inline float FloatOf(std::uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Keeps every line; answers MonitorOn from a schedule over the number of times it was asked.
class VectorSink {
 public:
  explicit VectorSink(std::function<bool(int ask)> schedule = [](int) { return true; })
      : schedule_(std::move(schedule)) {}
  bool MonitorOn() {
    const bool on = schedule_(asks_++);
    lastAnswer_ = on;
    return on;
  }
  void WriteLine(std::string_view line) {
    // A line may only follow a "yes" to the question just before it.
    if (!lastAnswer_) linesWithoutAsking++;
    lastAnswer_ = false;
    lines.emplace_back(line);
  }
  std::vector<std::string> lines;
  int linesWithoutAsking = 0;
  int Asks() const { return asks_; }

 private:
  std::function<bool(int)> schedule_;
  int asks_ = 0;
  bool lastAnswer_ = false;
};

struct RecordedCall {
  std::string address;
  MessageCounts counts;
  ArgumentSlots slots;  // as they stood during the call
};

class RecordingHandler {
 public:
  void HandleMessage(std::string_view upperAddress, const ArgumentSlots& slots,
                     const MessageCounts& counts) {
    calls.push_back({std::string(upperAddress), counts, slots});
  }
  std::vector<RecordedCall> calls;
};

}  // namespace zeltrak::osc::test
