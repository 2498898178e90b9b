#include <gtest/gtest.h>

#include "osc/StreamReaders.h"
#include "tests/osc/OscTestSupport.h"

namespace zeltrak::osc {
namespace {

using test::Bytes;
using test::Hex;

struct StringCase {
  const char* name;
  Bytes bytes;
  std::string expected;
  std::size_t consumed;
};

TEST(ReadPaddedString, TakesWholeGroupsUpToTheFirstZero) {
  const StringCase cases[] = {
      {"terminated in last group", Hex("2F 43 55 52 53 4F 52 00"), "/CURSOR", 8},
      {"four zero bytes", Hex("00 00 00 00 41 42 43 00"), "", 4},
      {"byte after zero in the group kept", Hex("4B 45 00 59 41 00 00 00"), "KEY", 4},
      {"stops at first terminated group", Hex("4B 45 59 00 2F 55 50 00"), "KEY", 4},
      {"length multiple of four", Hex("2F 4B 45 59 00 00 00 00 2C 00 00 00"), "/KEY", 8},
      {"split over groups", Hex("2F 4B 45 59 2F 55 50 00"), "/KEY/UP", 8},
      {"no zero up to the end", Hex("43 55 52 53 4F 52"), "CURSOR", 6},
      {"zero in a short final group", Hex("41 42 43 44 45 00"), "ABCDE", 6},
      {"short group after zero keeps bytes", Hex("41 00 42"), "AB", 3},
      {"exhausted", Hex(""), "", 0},
      {"bytes 0x80 and up kept", Hex("E4 FF 80 00"), "\xE4\xFF\x80", 4},
      {"control bytes kept", Hex("0A 0D 09 00"), "\n\r\t", 4},
  };
  for (const StringCase& c : cases) {
    SCOPED_TRACE(c.name);
    DatagramStream stream(c.bytes.data(), c.bytes.size());
    std::string out = "left over from before, long enough to sit on the heap";
    ReadPaddedString(stream, out);
    EXPECT_EQ(out, c.expected);
    EXPECT_EQ(stream.Position(), c.consumed);

    DatagramStream again(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(ReadPaddedString(again), c.expected);
    EXPECT_EQ(again.Position(), c.consumed);
  }
}

TEST(ReadPaddedString, NextCallGoesOnWhereTheLastStopped) {
  const Bytes bytes = Hex("4B 45 00 59 2F 55 50 00 41");
  DatagramStream stream(bytes.data(), bytes.size());
  EXPECT_EQ(ReadPaddedString(stream), "KEY");
  EXPECT_EQ(ReadPaddedString(stream), "/UP");
  EXPECT_EQ(ReadPaddedString(stream), "A");
  EXPECT_EQ(ReadPaddedString(stream), "");
  EXPECT_EQ(stream.Remaining(), 0u);
}

struct Int32Case {
  Bytes bytes;
  std::int32_t expected;
  std::size_t consumed;
};

TEST(ReadInt32BE, BigEndianWithMissingLowBytesZero) {
  const Int32Case cases[] = {
      {Hex("00 00 01 00"), 256, 4},
      {Hex("FF FF FF FF"), -1, 4},
      {Hex("80 00 00 00"), INT32_MIN, 4},
      {Hex("7F FF FF FF"), INT32_MAX, 4},
      {Hex("12 34 56 78 9A"), 0x12345678, 4},
      {Hex("12 34"), 305397760, 2},
      {Hex("FF"), -16777216, 1},
      {Hex(""), 0, 0},
  };
  for (const Int32Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    DatagramStream stream(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(ReadInt32BE(stream), c.expected);
    EXPECT_EQ(stream.Position(), c.consumed);
  }
}

struct FloatCase {
  Bytes bytes;
  std::uint32_t expectedBits;
};

TEST(ReadFloat32BE, HandsOnTheBitsUnchanged) {
  const FloatCase cases[] = {
      {Hex("3E 80 00 00"), test::BitsOf(0.25f)},
      {Hex("3F 40 00 00"), test::BitsOf(0.75f)},
      {Hex("BF 80 00 00"), test::BitsOf(-1.0f)},
      {Hex("80 00 00 00"), 0x80000000},  // negative zero
      {Hex("00 00 00 01"), 0x00000001},  // smallest subnormal
      {Hex("7F 80 00 00"), 0x7F800000},  // +infinity
      {Hex("7F C0 00 00"), 0x7FC00000},  // quiet NaN
      {Hex("FF C0 00 01"), 0xFFC00001},  // quiet NaN, sign set, payload
      {Hex("7F A0 00 01"), 0x7FA00001},  // signalling NaN stays signalling
      {Hex("3F 80"), 0x3F800000},        // cut short: low bytes zero
      {Hex("41"), 0x41000000},
      {Hex(""), 0x00000000},
  };
  for (const FloatCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    DatagramStream stream(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(test::BitsOf(ReadFloat32BE(stream)), c.expectedBits);
    EXPECT_EQ(stream.Position(), c.bytes.size() < 4 ? c.bytes.size() : 4);
  }
}

struct Int64Case {
  Bytes bytes;
  std::int64_t expected;
};

TEST(ReadInt64BE, SignedBigEndianWithMissingLowBytesZero) {
  const Int64Case cases[] = {
      {Hex("00 00 00 00 00 00 00 01"), 1},
      {Hex("FF FF FF FF FF FF FF FF"), -1},
      {Hex("80 00 00 00 00 00 00 00"), INT64_MIN},
      {Hex("E9 3C 7F 00 80 00 00 00"), -1640296524145491968},  // an NTP moment in 2024
      {Hex("01 02 03 04 05 06"), 0x0102030405060000},          // cut short
      {Hex(""), 0},
  };
  for (const Int64Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    DatagramStream stream(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(ReadInt64BE(stream), c.expected);
    EXPECT_EQ(stream.Remaining(), 0u);
  }
}

}  // namespace
}  // namespace zeltrak::osc
