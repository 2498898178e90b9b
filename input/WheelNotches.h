#pragma once
// Whole notches out of a wheel's 120ths, for desktops that take whole notches: what is left of
// a notch waits for the next scroll on the same wheel, so two half notches give one.

#include <cstdint>

#include "input/DesktopInput.h"

namespace zeltrak::input {

class WheelNotches {
 public:
  // Adds the units; returns the whole notches they complete, signed as the units.
  std::int32_t Add(std::int32_t units) {
    left_ += units;
    const auto notches = static_cast<std::int32_t>(left_ / kWheelUnitsPerNotch);
    left_ -= std::int64_t{notches} * kWheelUnitsPerNotch;
    return notches;
  }

 private:
  std::int64_t left_ = 0;
};

}  // namespace zeltrak::input
