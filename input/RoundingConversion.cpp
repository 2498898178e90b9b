#include "input/RoundingConversion.h"

#include <cmath>

namespace zeltrak::input {

std::optional<std::int32_t> RoundingConversion(double value) {
  if (!std::isfinite(value)) return std::nullopt;

  // Halves go to the even neighbour whatever the floating-point rounding mode is. The
  // fraction is exact: value and its truncation share sign and binade (or the truncation is 0).
  const double whole = std::trunc(value);
  const double fraction = std::fabs(value - whole);
  const double away = value < 0 ? whole - 1.0 : whole + 1.0;
  double rounded = whole;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) rounded = away;

  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (rounded >= kTwoTo63 || rounded <= -kTwoTo63) return std::nullopt;

  const auto wide = static_cast<std::int64_t>(rounded);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(wide)));
}

}  // namespace zeltrak::input
