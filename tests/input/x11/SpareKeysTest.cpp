// The lending rule of the spare key codes, on its own: a key code means one character from
// the moment it is lent until the clients have read the keys typed on it.

#include "input/x11/SpareKeys.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace zeltrak::input::x11 {
namespace {

using namespace std::chrono_literals;
using Clock = SpareKeys::Clock;

constexpr KeySymbol kAlpha = 0x010003B1;
constexpr KeySymbol kBeta = 0x010003B2;
constexpr KeySymbol kGamma = 0x010003B3;
constexpr KeySymbol kDelta = 0x010003B4;

// A keymap with the layout's key 38 and the empty codes given.
std::vector<SpareKeys::KeyState> Keymap(std::vector<KeyNumber> empty) {
  std::vector<SpareKeys::KeyState> keymap{{38, 'a', false}};
  for (const KeyNumber code : empty) keymap.push_back({code, 0, true});
  return keymap;
}

// Lends and presses, as typing a character does.
int Type(SpareKeys& keys, KeySymbol keysym, Clock::time_point now) {
  const int code = keys.Lend(keysym, now);
  if (code > 0) keys.Pressed(static_cast<KeyNumber>(code));
  return code;
}

TEST(SpareKeysTest, ACodeIsLentAgainOnlyAfterDeliveryAndTheQuietTime) {
  const Clock::time_point t0{1s};
  SpareKeys keys;
  keys.Surveyed(Keymap({200, 201}), t0);
  const int first = Type(keys, kAlpha, t0);
  const int second = Type(keys, kBeta, t0);
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  EXPECT_NE(first, second);
  EXPECT_EQ(keys.Holding(kAlpha), first);

  // Both codes have keys on their way: however long ago, nothing may be lent.
  EXPECT_EQ(keys.Lend(kGamma, t0 + 10s), SpareKeys::kWait);
  EXPECT_TRUE(keys.AwaitsDelivery());
  EXPECT_FALSE(keys.NextFree());

  const Clock::time_point delivered = t0 + 5ms;
  keys.Delivered(delivered);
  EXPECT_FALSE(keys.AwaitsDelivery());
  EXPECT_EQ(keys.NextFree(), delivered + SpareKeys::kQuietTime);
  EXPECT_EQ(keys.Lend(kGamma, delivered + SpareKeys::kQuietTime - 1ms), SpareKeys::kWait);
  const int reused = Type(keys, kGamma, delivered + SpareKeys::kQuietTime);
  EXPECT_TRUE(reused == first || reused == second);
  EXPECT_EQ(keys.Holding(kGamma), reused);
  EXPECT_EQ(keys.Holding(first == reused ? kAlpha : kBeta), 0) << "the old keysym is gone";
}

TEST(SpareKeysTest, FreeCodesComeFirstThenTheOneReadLongestAgo) {
  const Clock::time_point t0{1s};
  SpareKeys keys;
  keys.Surveyed(Keymap({200, 201, 202}), t0);
  const int a = Type(keys, kAlpha, t0);
  keys.Delivered(t0);
  const int b = Type(keys, kBeta, t0 + 20ms);
  keys.Delivered(t0 + 20ms);
  const Clock::time_point later = t0 + 1s;
  // The third code has never been used: it is lent before the quiet ones.
  const int c = Type(keys, kGamma, later);
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
  keys.Delivered(later);
  // All three taken: the one whose keys were read first goes.
  EXPECT_EQ(Type(keys, kDelta, later + SpareKeys::kQuietTime), a);
}

TEST(SpareKeysTest, AKeysymAlreadyLentNeedsNoNewLoan) {
  const Clock::time_point t0{1s};
  SpareKeys keys;
  keys.Surveyed(Keymap({200}), t0);
  const int code = Type(keys, kAlpha, t0);
  // Its key is still on its way, yet the same character may use it again at once.
  EXPECT_EQ(keys.Holding(kAlpha), code);
  EXPECT_EQ(keys.Lend(kBeta, t0), SpareKeys::kWait);
}

TEST(SpareKeysTest, ANewKeymapTakesCodesAwayButNotTheirQuietTime) {
  const Clock::time_point t0{1s};
  SpareKeys keys;
  keys.Surveyed(Keymap({200, 201}), t0);
  const int first = Type(keys, kAlpha, t0);
  const int second = Type(keys, kBeta, t0);
  // A new layout: it uses the first code, and leaves the second empty.
  std::vector<SpareKeys::KeyState> relaid = Keymap({});
  relaid.push_back({static_cast<KeyNumber>(first), 'q', false});
  relaid.push_back({static_cast<KeyNumber>(second), 0, true});
  keys.Surveyed(relaid, t0 + 1ms);
  EXPECT_FALSE(keys.IsSpare(static_cast<KeyNumber>(first)));
  EXPECT_TRUE(keys.IsSpare(static_cast<KeyNumber>(second)));
  EXPECT_EQ(keys.Holding(kBeta), 0);
  EXPECT_EQ(keys.Lend(kGamma, t0 + 2ms), SpareKeys::kWait) << "typed on 1 ms ago";
  EXPECT_EQ(keys.Lend(kGamma, t0 + 1ms + SpareKeys::kQuietTime), second);
}

TEST(SpareKeysTest, LentCodesAreGivenBackOnceAllAreQuiet) {
  const Clock::time_point t0{1s};
  SpareKeys keys;
  EXPECT_EQ(keys.Lend(kAlpha, t0), SpareKeys::kNone) << "no keymap read: nothing to lend";
  keys.Surveyed(Keymap({200, 201, 202}), t0);
  Type(keys, kAlpha, t0);
  Type(keys, kBeta, t0);
  EXPECT_FALSE(keys.AllQuiet());
  keys.Delivered(t0 + 3ms);
  EXPECT_EQ(keys.AllQuiet(), t0 + 3ms + SpareKeys::kQuietTime);
  std::vector<KeyNumber> lent = keys.TakeLent();
  EXPECT_EQ(lent.size(), 2U);
  EXPECT_TRUE(keys.TakeLent().empty());
  EXPECT_EQ(keys.Holding(kAlpha), 0);
}

TEST(SpareKeysTest, AKeymapWithoutEmptyCodesLendsNothing) {
  SpareKeys keys;
  keys.Surveyed(Keymap({}), Clock::time_point{1s});
  EXPECT_EQ(keys.Lend(kAlpha, Clock::time_point{2s}), SpareKeys::kNone);
}

}  // namespace
}  // namespace zeltrak::input::x11
