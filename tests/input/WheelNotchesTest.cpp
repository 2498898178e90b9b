/*
 * Checks that wheel units are turned into whole notches of 120 and that the rest counts towards
 * the next call. After 100 and -30 there are 70 left, and 50 more complete a notch.
 */
#include <gtest/gtest.h>

#include <vector>

#include "input/WheelNotches.h"

namespace zeltrak::input {
namespace {

struct Case {
  const char* name;
  std::vector<std::int32_t> units;
  std::vector<std::int32_t> notches;  // after each
};

TEST(WheelNotchesTest, KeepsWhatIsLeftOfANotch) {
  const Case cases[] = {
      {"whole notches", {120, -240}, {1, -2}},
      {"two halves give one", {60, 60}, {0, 1}},
      {"thirds", {40, 40, 40, 40}, {0, 0, 1, 0}},
      {"a fraction in the other direction takes from what is left", {100, -30, 50}, {0, 0, 1}},
      {"down by fractions", {-90, -90, -60}, {0, -1, -1}},
      {"most a message can ask", {12000, -12000}, {100, -100}},
  };
  for (const Case& c : cases) {
    // A new object for each case, since the rest left by one case would shift the next one's
    // results.
    WheelNotches wheel;
    std::vector<std::int32_t> got;
    for (const std::int32_t units : c.units) got.push_back(wheel.Add(units));
    EXPECT_EQ(got, c.notches) << c.name;
  }
}

}  // namespace
}  // namespace zeltrak::input
