/*
 * Feeds hand-built OSC datagrams to DatagramWalker and checks the trace lines it writes, the calls
 * it hands to the handler and the argument slots it fills. A table of datagrams with their
 * expected lines and calls drives three tests: monitor on, monitor off, and monitor toggled
 * between lines. They go through one helper that walks a datagram and gathers the sink's,
 * handler's, slots' and stream's end state in a single result. Further tests build their own bytes
 * for header width, upper-casing, slot carry-over, slot overflow and the split between text and
 * plain lines. Slots persist only where a test passes the returned ones into the next walk.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "osc/DatagramWalker.h"
#include "tests/osc/OscTestSupport.h"

namespace zeltrak::osc {
namespace {

using test::BitsOf;
using test::Bytes;
using test::Cat;
using test::Hex;
using test::Padded;
using test::RecordedCall;
using test::RecordingHandler;
using test::VectorSink;

// Header() and the literal header lines below spell out this address and port, so changing either
// here breaks those expectations.
const Sender kSender{"10.0.0.5", 9000};
// A 64-bit big-endian time tag of value 1, which the walker shows as "30.12.1899 1", with no time
// of day.
const Bytes kTagOne = Hex("00 00 00 00 00 00 00 01");

// Builds the expected first trace line for a datagram of the given byte count. The width of 3 pads
// with spaces but never cuts: 20 gives "Size:  20" and 8192 keeps its four digits.
std::string Header(int size) {
  char text[80];
  std::snprintf(text, sizeof text, "Message, Size: %3d from 10.0.0.5 on port 9000", size);
  return text;
}

struct ExpectedCall {
  std::string address;
  // Held as bit patterns because NaN never equals itself and -0.0 equals 0.0, so comparing float
  // values could not check either one.
  std::vector<std::uint32_t> floatBits;  // slots 0.. count-1, and so the count
  std::vector<std::int32_t> ints;
  std::vector<std::string> strings;
};

// One datagram with what it must yield from default slots: the full trace as seen with the monitor
// on, and the handler calls in order. Three tests share these entries, so the number of lines also
// serves as the expected number of monitor asks.
struct WalkCase {
  const char* name;
  Bytes bytes;
  std::vector<std::string> lines;
  std::vector<ExpectedCall> calls;
};

// In a bundle only the first element gets an "Adresse" line; later ones show just "Länge" and
// "Format-Tag", as "bundle of two" has it. A first size of zero or below still shows size and
// address but makes no call, and a later one ends the bundle without a line. What is left over
// then comes out as dump lines of four bytes. An empty datagram, by contrast, still makes one
// call, with an empty address.
std::vector<WalkCase> WalkCases() {
  // Missing argument bytes read as zero: in "arguments cut short" only 3F 80 is left, so the float
  // becomes 3F 80 00 00 = 1.0, the integer 0 and the string empty. In the nested bundle the inner
  // "#bundle" is taken as an address, the first four zero bytes of its time tag as an empty format
  // tag and the last four as size 1, which leads to a second call with nothing left to read. In
  // the time-of-day case 00 36 EE 80 is 3600000 milliseconds, hence 01:00:00.
  return {
      {"cursor message",
       Hex("2F 43 55 52 53 4F 52 00 2C 66 66 00 3E 80 00 00 3F 40 00 00"),
       {"Message, Size:  20 from 10.0.0.5 on port 9000", "/CURSOR", "Adresse /CURSOR",
        "Format-Tag: ,ff", "Float: 0.2500000", "Float: 0.7500000"},
       {{"/CURSOR", {BitsOf(0.25f), BitsOf(0.75f)}, {}, {}}}},
      {"bundle of two",
       Cat({Hex("23 62 75 6E 64 6C 65 00"), kTagOne, Hex("00 00 00 14"), Padded("/CURSOR/X"),
            Hex("2C 66 00 00 3F 00 00 00 00 00 00 14"), Padded("/key/down/65"),
            Hex("2C 00 00 00")}),
       {"Message, Size:  64 from 10.0.0.5 on port 9000", "#bundle", "Time-Tag: 30.12.1899 1",
        "L\xE4nge 20", "Adresse /CURSOR/X", "Format-Tag: ,f", "Float: 0.5000000", "L\xE4nge 20",
        "Format-Tag: ,"},
       {{"/CURSOR/X", {BitsOf(0.5f)}, {}, {}}, {"/KEY/DOWN/65", {}, {}, {}}}},
      {"blob left for the dump",
       Cat({Padded("/X"), Hex("2C 62 00 00 00 00 00 02 41 42 00 00")}),
       {Header(16), "/X", "Adresse /X", "Format-Tag: ,b", " 0  0  0  2 - .... ",
        "41 42  0  0 - AB.. "},
       {{"/X", {}, {}, {}}}},
      {"lower-case address shown as received",
       Cat({Padded("/cursor/x"), Padded(",f"), Hex("3F 00 00 00")}),
       {Header(20), "/cursor/x", "Adresse /cursor/x", "Format-Tag: ,f", "Float: 0.5000000"},
       {{"/CURSOR/X", {BitsOf(0.5f)}, {}, {}}}},
      {"only a to z are upper-cased",
       Cat({Padded("/k\xE4y\xFFz{"), Padded(",")}),
       {Header(12), "/k\xE4y\xFFz{", "Adresse /k\xE4y\xFFz{", "Format-Tag: ,"},
       {{"/K\xE4Y\xFFZ{", {}, {}, {}}}},
      {"bundle without elements",
       Cat({Padded("#bundle"), kTagOne}),
       {Header(16), "#bundle", "Time-Tag: 30.12.1899 1", "L\xE4nge 0", "Adresse "},
       {}},
      {"tags without data pass",
       Cat({Padded("/A"), Padded(",fTf"), Hex("3E 80 00 00 3F 40 00 00")}),
       {Header(20), "/A", "Adresse /A", "Format-Tag: ,fTf", "Float: 0.2500000", "Float: 0.7500000"},
       {{"/A", {BitsOf(0.25f), BitsOf(0.75f)}, {}, {}}}},
      {"type tags without comma",
       Cat({Padded("/A"), Padded("ff"), Hex("3E 80 00 00 3F 40 00 00")}),
       {Header(16), "/A", "Adresse /A", "Format-Tag: ff", "3E 80  0  0 - >\x80.. ",
        "3F 40  0  0 - ?@.. "},
       {{"/A", {}, {}, {}}}},
      {"capital #BUNDLE is a message",
       Cat({Padded("#BUNDLE"), Padded(",i"), Hex("00 00 00 07")}),
       {Header(16), "#BUNDLE", "Adresse #BUNDLE", "Format-Tag: ,i", "Integer: 7"},
       {{"#BUNDLE", {}, {7}, {}}}},
      {"time tag with a time of day",
       Cat({Padded("#bundle"), Hex("00 00 00 00 00 36 EE 80 00 00 00 0C"), Padded("/a"),
            Padded(",")}),
       {Header(28), "#bundle", "Time-Tag: 30.12.1899 01:00:00 3600000", "L\xE4nge 12", "Adresse /a",
        "Format-Tag: ,"},
       {{"/A", {}, {}, {}}}},
      {"special floats",
       Cat({Padded("/f"), Padded(",ffff"), Hex("7F C0 00 00 FF 80 00 00 80 00 00 00 7F A0 00 01")}),
       {Header(28), "/f", "Adresse /f", "Format-Tag: ,ffff", "Float: NAN", "Float: -INF",
        "Float: 0.0000000", "Float: NAN"},
       {{"/F", {0x7FC00000, 0xFF800000, 0x80000000, 0x7FA00001}, {}, {}}}},
      {"each kind counted apart",
       Cat({Padded("/m"), Padded(",ifsf"), Hex("FF FF FF F9 3F 00 00 00"), Padded("hi"),
            Hex("BF 80 00 00")}),
       {Header(28), "/m", "Adresse /m", "Format-Tag: ,ifsf", "Integer: -7", "Float: 0.5000000",
        "String: hi", "Float: -1.0000000"},
       {{"/M", {BitsOf(0.5f), BitsOf(-1.0f)}, {-7}, {"hi"}}}},
      {"arguments cut short",
       Cat({Padded("/c"), Padded(",fis"), Hex("3F 80")}),
       {Header(14), "/c", "Adresse /c", "Format-Tag: ,fis", "Float: 1.0000000", "Integer: 0",
        "String: "},
       {{"/C", {BitsOf(1.0f)}, {0}, {""}}}},
      {"negative later element size ends the bundle",
       Cat({Padded("#bundle"), kTagOne, Hex("00 00 00 08"), Padded("/a"), Padded(","),
            Hex("FF FF FF FF 41 42 43 44")}),
       {Header(36), "#bundle", "Time-Tag: 30.12.1899 1", "L\xE4nge 8", "Adresse /a",
        "Format-Tag: ,", "41 42 43 44 - ABCD "},
       {{"/A", {}, {}, {}}}},
      {"first element size zero",
       Cat({Padded("#bundle"), Hex("00 00 00 00 00 00 00 00 00 00 00 00"), Padded("/a"),
            Padded(",f"), Hex("3F 80 00 00")}),
       {Header(32), "#bundle", "Time-Tag: 30.12.1899 0", "L\xE4nge 0", "Adresse /a",
        "2C 66  0  0 - ,f.. ", "3F 80  0  0 - ?\x80.. "},
       {}},
      {"first element size negative",
       Cat({Padded("#bundle"), kTagOne, Hex("80 00 00 00"), Padded("/a")}),
       {Header(24), "#bundle", "Time-Tag: 30.12.1899 1", "L\xE4nge -2147483648", "Adresse /a"},
       {}},
      {"nested bundle is a message",
       Cat({Padded("#bundle"), kTagOne, Hex("00 00 00 10"), Padded("#bundle"), kTagOne}),
       {Header(36), "#bundle", "Time-Tag: 30.12.1899 1", "L\xE4nge 16", "Adresse #bundle",
        "Format-Tag: ", "L\xE4nge 1", "Format-Tag: "},
       {{"#BUNDLE", {}, {}, {}}, {"", {}, {}, {}}}},
      {"short final dump group shows zeros",
       Cat({Padded("/A"), Padded(","), Hex("41 42 43 44 45 46")}),
       {Header(14), "/A", "Adresse /A", "Format-Tag: ,", "41 42 43 44 - ABCD ",
        "45 46  0  0 - EF.. "},
       {{"/A", {}, {}, {}}}},
      {"empty datagram", {}, {Header(0), "", "Adresse ", "Format-Tag: "}, {{"", {}, {}, {}}}},
      {"strings keep control characters",
       Cat({Padded("/s"), Padded(",s"), Padded("a\tb\r\n")}),
       {Header(16), "/s", "Adresse /s", "Format-Tag: ,s", "String: a\tb\r\n"},
       {{"/S", {}, {}, {"a\tb\r\n"}}}},
  };
}

struct WalkResult {
  std::vector<std::string> lines;
  std::vector<RecordedCall> calls;
  // The slots as they stand after the whole datagram, whereas each recorded call holds its own
  // slots for checking one message.
  ArgumentSlots slots;
  // Zero once the walker has consumed the datagram to its end, dumped bytes included.
  std::size_t leftInStream = 0;
  int asks = 0;
  int linesWithoutAsking = 0;
};

// Sink and slots are taken by value, so the caller's objects stay as they were and the outcome is
// visible only in the result. To carry slots from one datagram to the next, pass the returned
// slots back in.
WalkResult Walk(DatagramWalker& walker, const Bytes& bytes, VectorSink sink,
                ArgumentSlots slots = {}) {
  WalkResult result;
  RecordingHandler handler;
  DatagramStream stream(bytes.data(), bytes.size());
  walker.Walk(stream, kSender, slots, sink, handler);
  result.lines = sink.lines;
  result.calls = handler.calls;
  result.slots = slots;
  result.leftInStream = stream.Remaining();
  result.asks = sink.Asks();
  result.linesWithoutAsking = sink.linesWithoutAsking;
  return result;
}

// Checks the address, the three counts and the slots those counts cover; slots beyond a count may
// hold older values and are not compared. The counts use ASSERT because they must match before the
// loops index by the expected sizes. A failed ASSERT leaves only this helper, and the calling test
// goes on.
void ExpectCall(const RecordedCall& actual, const ExpectedCall& expected) {
  EXPECT_EQ(actual.address, expected.address);
  ASSERT_EQ(actual.counts.FloatCount, static_cast<int>(expected.floatBits.size()));
  ASSERT_EQ(actual.counts.IntCount, static_cast<int>(expected.ints.size()));
  ASSERT_EQ(actual.counts.StringCount, static_cast<int>(expected.strings.size()));
  for (std::size_t k = 0; k < expected.floatBits.size(); ++k) {
    EXPECT_EQ(BitsOf(actual.slots.FloatSlots[k]), expected.floatBits[k]) << "float " << k;
  }
  for (std::size_t k = 0; k < expected.ints.size(); ++k) {
    EXPECT_EQ(actual.slots.IntSlots[k], expected.ints[k]) << "int " << k;
  }
  for (std::size_t k = 0; k < expected.strings.size(); ++k) {
    EXPECT_EQ(actual.slots.StringSlots[k], expected.strings[k]) << "string " << k;
  }
}

// Compares all slots, including those no message wrote. Floats go by bits, so the NaNs of the
// "special floats" case count as equal to themselves and a lost sign on -0.0 is noticed.
bool SameSlots(const ArgumentSlots& a, const ArgumentSlots& b) {
  for (int k = 0; k < kSlotCount; ++k) {
    if (BitsOf(a.FloatSlots[k]) != BitsOf(b.FloatSlots[k]) || a.IntSlots[k] != b.IntSlots[k] ||
        a.StringSlots[k] != b.StringSlots[k]) {
      return false;
    }
  }
  return true;
}

TEST(DatagramWalker, WritesTheLinesAndRunsTheCommands) {
  // One walker serves all cases while the slots start afresh in each, so state left in the walker
  // by one datagram would show up as a failure in a later case.
  DatagramWalker walker;
  for (const WalkCase& c : WalkCases()) {
    SCOPED_TRACE(c.name);
    const WalkResult result = Walk(walker, c.bytes, VectorSink());
    EXPECT_EQ(result.lines, c.lines);
    // Has to stop the test on a mismatch, since the next line indexes both lists by the expected
    // size.
    ASSERT_EQ(result.calls.size(), c.calls.size());
    for (std::size_t i = 0; i < c.calls.size(); ++i) ExpectCall(result.calls[i], c.calls[i]);
    EXPECT_EQ(result.leftInStream, 0u);
  }
}

TEST(DatagramWalker, MonitorOffWritesNothingButDecodesTheSame) {
  DatagramWalker walker;
  for (const WalkCase& c : WalkCases()) {
    SCOPED_TRACE(c.name);
    const WalkResult on = Walk(walker, c.bytes, VectorSink());
    // The sink refuses every line, so any difference from the first walk means that decoding
    // depends on whether the trace is written.
    const WalkResult off = Walk(walker, c.bytes, VectorSink([](int) { return false; }));
    EXPECT_TRUE(off.lines.empty());
    EXPECT_EQ(off.asks, static_cast<int>(c.lines.size()));  // still asked for every line
    ASSERT_EQ(off.calls.size(), on.calls.size());
    for (std::size_t i = 0; i < on.calls.size(); ++i) {
      EXPECT_EQ(off.calls[i].address, on.calls[i].address);
      EXPECT_EQ(off.calls[i].counts.FloatCount, on.calls[i].counts.FloatCount);
      EXPECT_EQ(off.calls[i].counts.IntCount, on.calls[i].counts.IntCount);
      EXPECT_EQ(off.calls[i].counts.StringCount, on.calls[i].counts.StringCount);
      EXPECT_TRUE(SameSlots(off.calls[i].slots, on.calls[i].slots));
    }
    EXPECT_TRUE(SameSlots(off.slots, on.slots));
    EXPECT_EQ(off.leftInStream, 0u);
  }
}

TEST(DatagramWalker, AsksTheMonitorBeforeEveryLine) {
  DatagramWalker walker;
  for (const WalkCase& c : WalkCases()) {
    SCOPED_TRACE(c.name);
    // Switched on and off between lines: exactly the lines due while it was on appear.
    for (int phase = 0; phase < 2; ++phase) {
      const WalkResult result =
          Walk(walker, c.bytes, VectorSink([phase](int ask) { return ask % 2 == phase; }));
      std::vector<std::string> expected;
      for (std::size_t i = phase; i < c.lines.size(); i += 2) expected.push_back(c.lines[i]);
      EXPECT_EQ(result.lines, expected);
      EXPECT_EQ(result.asks, static_cast<int>(c.lines.size()));
      EXPECT_EQ(result.linesWithoutAsking, 0);
    }
  }
}

TEST(DatagramWalker, HeaderSizeHasAtLeastThreeDigits) {
  DatagramWalker walker;
  const std::pair<int, const char*> cases[] = {
      {0, "Message, Size:   0 from 10.0.0.5 on port 9000"},
      {8, "Message, Size:   8 from 10.0.0.5 on port 9000"},
      {20, "Message, Size:  20 from 10.0.0.5 on port 9000"},
      {999, "Message, Size: 999 from 10.0.0.5 on port 9000"},
      {8192, "Message, Size: 8192 from 10.0.0.5 on port 9000"},
  };
  for (const auto& [size, expected] : cases) {
    // Round brackets make this a vector of that many zero bytes. Sizes such as 999 are not
    // multiples of four, yet the stream must still end up empty.
    const WalkResult result = Walk(walker, Bytes(size, 0), VectorSink());
    ASSERT_FALSE(result.lines.empty());
    EXPECT_EQ(result.lines[0], expected);
    EXPECT_EQ(result.leftInStream, 0u);
  }
  DatagramWalker other;
  VectorSink sink;
  RecordingHandler handler;
  ArgumentSlots slots;
  // A null pointer goes with length 0 here; the header line is still due, and its size field reads
  // "  0".
  DatagramStream empty(nullptr, 0);
  other.Walk(empty, Sender{"192.168.100.200", 65535}, slots, sink, handler);
  EXPECT_EQ(sink.lines.at(0), "Message, Size:   0 from 192.168.100.200 on port 65535");
}

TEST(DatagramWalker, UpperCasesOnlyTheLettersAToZ) {
  // Every non-zero byte value, at every position of addresses of many lengths.
  DatagramWalker walker;
  // The lengths lie on and around multiples of four, where the padding changes: 3 characters and
  // their terminator fill 4 bytes, while 4 characters need 8.
  for (const std::size_t length : {1, 2, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 31}) {
    for (int offset = 0; offset < 255; ++offset) {
      std::string address;
      std::string expected;
      for (std::size_t k = 0; k < length; ++k) {
        // Yields 1 to 255 and wraps without ever giving 0, which would end the address early: with
        // offset 254, k = 0 gives 255 and k = 1 gives 1.
        const char c = static_cast<char>((offset + k) % 255 + 1);
        address += c;
        // Works whether char is signed or not: bytes from 0x80 up are then either negative or
        // above 'z', and both fall outside the range.
        expected += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
      }
      const WalkResult result = Walk(walker, Cat({Padded(address), Padded(",")}), VectorSink());
      ASSERT_EQ(result.calls.size(), 1u);
      ASSERT_EQ(result.calls[0].address, expected) << "length " << length << " offset " << offset;
      ASSERT_EQ(result.lines.at(2), "Adresse " + address);
    }
  }
}

TEST(DatagramWalker, SlotsCarryOverBetweenMessagesAndDatagrams) {
  DatagramWalker walker;
  ArgumentSlots slots;
  // The floats on the wire are the nearest ones to 0.1 and 0.2, and the 0.9 below is likewise
  // exact, so the later comparisons with 0.1f, 0.2f and 0.9f need no tolerance.
  const Bytes first = Cat({Padded("/a"), Padded(",ffis"), Hex("3D CC CC CD 3E 4C CC CD"),
                           Hex("00 00 00 05"), Padded("x")});
  const Bytes second = Cat({Padded("/b"), Padded(",f"), Hex("3F 66 66 66")});
  // Takes the slots back from the first walk; without this the second would start from defaults
  // and show no carry-over.
  slots = Walk(walker, first, VectorSink(), slots).slots;
  const WalkResult result = Walk(walker, second, VectorSink(), slots);
  ASSERT_EQ(result.calls.size(), 1u);
  ExpectCall(result.calls[0], {"/B", {BitsOf(0.9f)}, {}, {}});
  EXPECT_EQ(result.slots.FloatSlots[0], 0.9f);
  EXPECT_EQ(result.slots.FloatSlots[1], 0.2f);  // untouched by the second message
  EXPECT_EQ(result.slots.FloatSlots[2], 0.0f);  // never written
  EXPECT_EQ(result.slots.IntSlots[0], 5);
  EXPECT_EQ(result.slots.StringSlots[0], "x");

  // Within a bundle the counts start again for every message.
  const Bytes bundle =
      Cat({Padded("#bundle"), kTagOne, Hex("00 00 00 18"), Padded("/p"), Padded(",ffii"),
           Hex("3D CC CC CD 3E 4C CC CD 00 00 00 01"), Hex("00 00 00 02 00 00 00 0C"), Padded("/q"),
           Padded(",f"), Hex("3F 66 66 66")});
  const WalkResult inBundle = Walk(walker, bundle, VectorSink());
  ASSERT_EQ(inBundle.calls.size(), 2u);
  ExpectCall(inBundle.calls[0], {"/P", {BitsOf(0.1f), BitsOf(0.2f)}, {1, 2}, {}});
  ExpectCall(inBundle.calls[1], {"/Q", {BitsOf(0.9f)}, {}, {}});
  // "/q" brings a single float, so slot 1 still holds the value from "/p" although the float count
  // is now 1. A handler must therefore go by the counts, not by what the slots contain.
  EXPECT_EQ(inBundle.calls[1].slots.FloatSlots[1], 0.2f);
  EXPECT_EQ(inBundle.calls[1].slots.IntSlots[1], 2);
}

// Sends two arguments more than there are slots, for one kind at a time. The surplus must still be
// read from the stream and shown, but neither stored nor counted.
TEST(DatagramWalker, ArgumentsPastTheLastSlotAreShownAndDropped) {
  for (const char kind : {'f', 'i', 's'}) {
    SCOPED_TRACE(kind);
    constexpr int kArguments = kSlotCount + 2;
    Bytes bytes = Cat({Padded("/many"), Padded("," + std::string(kArguments, kind))});
    for (int k = 1; k <= kArguments; ++k) {
      Bytes argument;
      if (kind == 'f') {
        const std::uint32_t bits = BitsOf(static_cast<float>(k));
        // Splits the float's bits into big-endian bytes, highest first: 1.0f is 0x3F800000 and
        // becomes 3F 80 00 00.
        argument = {static_cast<std::uint8_t>(bits >> 24), static_cast<std::uint8_t>(bits >> 16),
                    static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits)};
      }
      if (kind == 'i') argument = {0, 0, 0, static_cast<std::uint8_t>(k)};
      if (kind == 's') argument = Padded("s" + std::to_string(k));
      bytes.insert(bytes.end(), argument.begin(), argument.end());
    }
    // If the two surplus arguments were not consumed, the dump would begin with their bytes
    // instead of these four.
    bytes.insert(bytes.end(), {0xAA, 0xBB, 0xCC, 0xDD});  // must come out as the dump

    ArgumentSlots before;
    // The fill values differ from the defaults and from everything sent, so a write to a slot of
    // another kind cannot go unnoticed.
    before.FloatSlots.fill(-5.0f);
    before.IntSlots.fill(-5);
    before.StringSlots.fill("old");
    DatagramWalker walker;
    const WalkResult result = Walk(walker, bytes, VectorSink(), before);

    ASSERT_EQ(result.calls.size(), 1u);
    const MessageCounts& counts = result.calls[0].counts;
    EXPECT_EQ(counts.FloatCount, kind == 'f' ? kSlotCount : 0);
    EXPECT_EQ(counts.IntCount, kind == 'i' ? kSlotCount : 0);
    EXPECT_EQ(counts.StringCount, kind == 's' ? kSlotCount : 0);
    for (int k = 0; k < kSlotCount; ++k) {
      EXPECT_EQ(result.slots.FloatSlots[k], kind == 'f' ? static_cast<float>(k + 1) : -5.0f);
      EXPECT_EQ(result.slots.IntSlots[k], kind == 'i' ? k + 1 : -5);
      EXPECT_EQ(result.slots.StringSlots[k], kind == 's' ? "s" + std::to_string(k + 1) : "old");
    }
    const std::string label = kind == 'f' ? "Float: " : kind == 'i' ? "Integer: " : "String: ";
    // The text of the last argument, numbered kSlotCount + 2. The literal 23 thus ties this test
    // to 21 slots and has to change along with kSlotCount.
    const std::string last = kind == 'f' ? "23.0000000" : kind == 'i' ? "23" : "s23";
    ASSERT_EQ(result.lines.size(), 4u + kArguments + 1);
    EXPECT_EQ(result.lines[4 + kArguments - 1], label + last);
    EXPECT_EQ(result.lines.back(), "AA BB CC DD - \xAA\xBB\xCC\xDD ");
  }
}

// Keeps each line with the way it came: through WriteTextLine (true) or WriteLine.
class KindSink {
 public:
  // Stays on so that every line arrives and the expected list can be complete.
  bool MonitorOn() { return true; }
  // The pair builds its own string from the view, so the kept line does not depend on the walker's
  // buffer.
  void WriteLine(std::string_view line) { lines.emplace_back(line, false); }
  void WriteTextLine(std::string_view line) { lines.emplace_back(line, true); }
  std::vector<std::pair<std::string, bool>> lines;
};

TEST(DatagramWalker, HandsTheLinesCarryingAWireStringApart) {
  // UTF-8 in a string argument and in the bytes left for the dump: only the string's lines
  // may be read as text; the dump shows one character per byte, and "Länge" is the code page's.
  const Bytes bytes = Cat({Padded("#bundle"), kTagOne, Hex("00 00 00 14"), Padded("/label"),
                           Padded(",s"), Padded("Gr\xC3\xBC\xC3\x9F" "e"), Hex("00 00 00 00"),
                           Hex("C3 BC 41 42")});
  DatagramWalker walker;
  KindSink sink;
  RecordingHandler handler;
  ArgumentSlots slots;
  DatagramStream stream(bytes.data(), bytes.size());
  walker.Walk(stream, kSender, slots, sink, handler);
  // The address, format tag and string lines repeat bytes from the wire and count as text; header,
  // time tag, size and dump do not. The size of zero after the string ends the bundle without a
  // line, which leaves C3 BC 41 42 for the dump. Literals are split after \x9F and \xBC because a
  // following "e" or "A" would be read as another hex digit of the escape.
  const std::vector<std::pair<std::string, bool>> expected = {
      {Header(48), false},
      {"#bundle", true},
      {"Time-Tag: 30.12.1899 1", false},
      {"L\xE4nge 20", false},
      {"Adresse /label", true},
      {"Format-Tag: ,s", true},
      {"String: Gr\xC3\xBC\xC3\x9F" "e", true},
      {"C3 BC 41 42 - \xC3\xBC" "AB ", false},
  };
  EXPECT_EQ(sink.lines, expected);
}

}  // namespace
}  // namespace zeltrak::osc
