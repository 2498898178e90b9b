#pragma once
// Text to signed 32-bit whole number, shared by Set Port and the key commands so both read
// numbers the same way.

#include <cstdint>
#include <string_view>

namespace zeltrak::input {

struct ConvertedInteger {
  std::int32_t value = 0;
  // 0 when the whole text is one number, else the 1-based position where conversion stopped.
  std::int32_t errorPosition = 0;
};

ConvertedInteger ConvertInteger(std::string_view text);

}  // namespace zeltrak::input
