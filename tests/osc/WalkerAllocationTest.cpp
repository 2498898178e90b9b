// Counts heap allocations around a walk: with the monitor off a warmed-up walker must not
// allocate at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "osc/DatagramWalker.h"
#include "tests/osc/OscTestSupport.h"

namespace {
bool counting = false;
long allocations = 0;
}  // namespace

// Kept out of line: inlined into a caller, g++ sees free() meet a pointer that came from
// operator new and warns of a mismatch (-Wmismatched-new-delete) that is none, as both are
// replaced here together.
[[gnu::noinline]] void* operator new(std::size_t size) {
  if (counting) ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace zeltrak::osc {
namespace {

using test::Cat;
using test::Hex;
using test::Padded;

class CountingHandler {
 public:
  void HandleMessage(std::string_view, const ArgumentSlots&, const MessageCounts& c) {
    calls += 1 + c.FloatCount + c.IntCount + c.StringCount;
  }
  long calls = 0;
};

class SwitchedSink {
 public:
  bool MonitorOn() { return on; }
  void WriteLine(std::string_view line) { written += static_cast<long>(line.size()); }
  bool on = false;
  long written = 0;
};

TEST(WalkerAllocation, MonitorOffWalkAllocatesNothing) {
  const test::Bytes datagrams[] = {
      Hex("2F 43 55 52 53 4F 52 00 2C 66 66 00 3E 80 00 00 3F 40 00 00"),
      Cat({Padded("#bundle"), Hex("00 00 00 00 00 00 00 01 00 00 00 14"),
           Padded("/CURSOR/LEFT/DOWN"), Padded(",fis"), Hex("3F 00 00 00 00 00 00 07"),
           Padded("a string longer than any small-string buffer"), Hex("00 00 00 14"),
           Padded("/key/down/16+65"), Padded(","), Hex("01 02 03")}),
      Cat({Padded("/a/rather/long/address/for/the/heap"), Padded(",sss"),
           Padded("first string argument, long"), Padded("second string argument, long"),
           Padded("third string argument, long")}),
  };
  DatagramWalker walker;
  ArgumentSlots slots;
  CountingHandler handler;
  SwitchedSink sink;
  // Warm up with the monitor on and off, so every reused buffer has reached its size.
  for (bool on : {true, false}) {
    sink.on = on;
    for (const auto& d : datagrams) {
      DatagramStream stream(d.data(), d.size());
      walker.Walk(stream, {"127.0.0.1", 9000}, slots, sink, handler);
    }
  }
  sink.on = false;
  const long writtenBefore = sink.written;
  const long callsBefore = handler.calls;
  allocations = 0;
  counting = true;
  for (int round = 0; round < 3; ++round) {
    for (const auto& d : datagrams) {
      DatagramStream stream(d.data(), d.size());
      walker.Walk(stream, {"127.0.0.1", 9000}, slots, sink, handler);
    }
  }
  counting = false;
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(sink.written, writtenBefore);
  EXPECT_EQ(handler.calls - callsBefore, 3 * (callsBefore / 2));
}

}  // namespace
}  // namespace zeltrak::osc
