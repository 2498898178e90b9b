// Feeds arbitrary bytes to the datagram walker and checks what must hold for any input.
//
// Input layout: [monitor mode][monitor mask][split][prefill count] then prefill entries of six
// bytes (kind, slot, four value bytes), then the datagram bytes, cut into one to three
// datagrams that share the slots, as consecutive receptions would.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "osc/DatagramWalker.h"

namespace {

using zeltrak::osc::ArgumentSlots;
using zeltrak::osc::DatagramStream;
using zeltrak::osc::DatagramWalker;
using zeltrak::osc::kSlotCount;
using zeltrak::osc::MessageCounts;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

void Check(bool holds, const char* what) {
  if (!holds) Fail(what);
}

class PatternSink {
 public:
  PatternSink(std::uint8_t mode, std::uint8_t mask) : mode_(mode % 3), mask_(mask) {}
  bool MonitorOn() {
    const int ask = asks++;
    last_ = mode_ == 1 || (mode_ == 2 && ((mask_ >> (ask % 8)) & 1));
    answers.push_back(last_);
    return last_;
  }
  void WriteLine(std::string_view line) {
    Check(last_, "a line was written without the monitor saying yes");
    last_ = false;
    lines.emplace_back(line);
  }
  int asks = 0;
  std::vector<bool> answers;
  std::vector<std::string> lines;

 private:
  std::uint8_t mode_;
  std::uint8_t mask_;
  bool last_ = false;
};

struct Call {
  std::string address;
  MessageCounts counts;
};

class CheckingHandler {
 public:
  void HandleMessage(std::string_view upperAddress, const ArgumentSlots&,
                     const MessageCounts& counts) {
    for (int c : {counts.FloatCount, counts.IntCount, counts.StringCount}) {
      Check(c >= 0 && c <= kSlotCount, "a count left the slots");
    }
    for (char ch : upperAddress) Check(ch < 'a' || ch > 'z', "lower-case letter in address");
    calls.push_back({std::string(upperAddress), counts});
  }
  std::vector<Call> calls;
};

bool SameSlots(const ArgumentSlots& a, const ArgumentSlots& b) {
  return std::memcmp(a.FloatSlots.data(), b.FloatSlots.data(), sizeof a.FloatSlots) == 0 &&
         a.IntSlots == b.IntSlots && a.StringSlots == b.StringSlots;
}

std::size_t CountBreaks(std::string_view text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n') +
                                  std::count(text.begin(), text.end(), '\r'));
}

void WalkOne(DatagramWalker& walker, const std::uint8_t* data, std::size_t size, std::uint8_t mode,
             std::uint8_t mask, ArgumentSlots& slots) {
  // The same datagram with the monitor on for every line, as the reference.
  ArgumentSlots referenceSlots = slots;
  PatternSink full(1, 0);
  CheckingHandler referenceHandler;
  DatagramStream reference(data, size);
  walker.Walk(reference, {"127.0.0.1", 7000}, referenceSlots, full, referenceHandler);
  Check(reference.Remaining() == 0, "stream not read to its end");

  PatternSink sink(mode, mask);
  CheckingHandler handler;
  DatagramStream stream(data, size);
  walker.Walk(stream, {"127.0.0.1", 7000}, slots, sink, handler);
  Check(stream.Remaining() == 0, "stream not read to its end");

  // The monitor changes which lines appear, nothing else.
  Check(sink.asks == full.asks, "the monitor was not asked once per line");
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < full.lines.size(); ++i) {
    if (sink.answers[i]) expected.push_back(full.lines[i]);
  }
  Check(sink.lines == expected, "lines differ from the monitor-on walk");
  Check(SameSlots(slots, referenceSlots), "slots depend on the monitor");
  Check(handler.calls.size() == referenceHandler.calls.size(), "calls depend on the monitor");
  for (std::size_t i = 0; i < handler.calls.size(); ++i) {
    const Call& a = handler.calls[i];
    const Call& b = referenceHandler.calls[i];
    Check(a.address == b.address && a.counts.FloatCount == b.counts.FloatCount &&
              a.counts.IntCount == b.counts.IntCount &&
              a.counts.StringCount == b.counts.StringCount,
          "calls depend on the monitor");
  }

  // Every line break in the trace came from the datagram: an address shows at most twice
  // (first string and address line), every other field once.
  std::size_t breaksInLines = 0;
  for (const std::string& line : full.lines) breaksInLines += CountBreaks(line);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Check(breaksInLines <= 2 * CountBreaks(bytes), "a line break that the datagram lacked");

  char header[96];
  std::snprintf(header, sizeof header, "Message, Size: %3zu from 127.0.0.1 on port 7000", size);
  Check(!full.lines.empty() && full.lines[0] == header, "header line");
  // Every four bytes give at most a handful of lines, plus the fixed ones.
  Check(full.lines.size() <= size + 8, "too many lines");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::uint8_t mode = data[0];
  const std::uint8_t mask = data[1];
  const std::uint8_t split = data[2];
  std::size_t prefill = data[3] % 8;
  std::size_t at = 4;

  static DatagramWalker walker;  // one walker for the run: buffers carry over as in the program
  ArgumentSlots slots;
  for (; prefill > 0 && at + 6 <= size; --prefill, at += 6) {
    const std::uint8_t* e = data + at;
    const int slot = e[1] % kSlotCount;
    std::uint32_t bits;
    std::memcpy(&bits, e + 2, 4);
    switch (e[0] % 3) {
      case 0:
        std::memcpy(&slots.FloatSlots[slot], &bits, 4);
        break;
      case 1:
        slots.IntSlots[slot] = static_cast<std::int32_t>(bits);
        break;
      default:
        slots.StringSlots[slot].assign(bits % 300, static_cast<char>(e[2]));
        break;
    }
  }

  const std::uint8_t* rest = data + at;
  const std::size_t restSize = size - at;
  const int parts = 1 + split % 3;
  std::size_t cuts[4] = {0, restSize, restSize, restSize};
  if (parts >= 2) cuts[1] = restSize * ((split >> 2) & 7) / 8;
  if (parts == 3) cuts[2] = cuts[1] + (restSize - cuts[1]) * ((split >> 5) & 7) / 8;
  for (int p = 0; p < parts; ++p) {
    WalkOne(walker, rest + cuts[p], cuts[p + 1] - cuts[p], mode, mask, slots);
  }
  return 0;
}
