#pragma once
// Float to whole number as the cursor commands need it: round to nearest, halves to even,
// then the low 32 bits of the 64-bit result read as signed. Floats come straight from the
// network, so a NaN, an infinity or a value too large for 64 bits has no conversion.

#include <cstdint>
#include <optional>

namespace zeltrak::input {

std::optional<std::int32_t> RoundingConversion(double value);

// conv(dimension x value): a screen dimension times a float, without intermediate rounding.
inline std::optional<std::int32_t> ScaledConversion(std::int32_t dimension, float value) {
  // A float has 24 significant bits, so the product is exact for any dimension below 2^29.
  return RoundingConversion(static_cast<double>(dimension) * static_cast<double>(value));
}

}  // namespace zeltrak::input
