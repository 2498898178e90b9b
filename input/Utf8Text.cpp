#include "input/Utf8Text.h"

#include <cstdint>

namespace zeltrak::input {
namespace {

struct Decoded {
  char32_t character = 0;
  std::size_t length = 0;  // 0: the first byte begins no well-formed sequence
};

bool Continues(unsigned char byte) { return (byte & 0xC0u) == 0x80u; }

Decoded DecodeOne(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80u) return {lead, 1};
  std::size_t length = 0;
  char32_t value = 0;
  char32_t least = 0;  // the smallest value this length may carry (no overlong forms)
  if ((lead & 0xE0u) == 0xC0u) {
    length = 2, value = lead & 0x1Fu, least = 0x80;
  } else if ((lead & 0xF0u) == 0xE0u) {
    length = 3, value = lead & 0x0Fu, least = 0x800;
  } else if ((lead & 0xF8u) == 0xF0u) {
    length = 4, value = lead & 0x07u, least = 0x10000;
  } else {
    return {};
  }
  if (bytes.size() < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[i]);
    if (!Continues(next)) return {};
    value = (value << 6) | (next & 0x3Fu);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {};
  return {value, length};
}

bool Typable(char32_t c) {
  if (c == U'\t' || c == U'\n') return true;
  return !(c < 0x20 || (c >= 0x7F && c < 0xA0));
}

}  // namespace

std::u32string TypableCharacters(std::string_view bytes, std::size_t most) {
  std::u32string text;
  TypableCharactersInto(text, bytes, most);
  return text;
}

void TypableCharactersInto(std::u32string& text, std::string_view bytes, std::size_t most) {
  text.clear();
  while (!bytes.empty() && text.size() < most) {
    const Decoded decoded = DecodeOne(bytes);
    if (decoded.length == 0) {
      bytes.remove_prefix(1);
      continue;
    }
    if (Typable(decoded.character)) text.push_back(decoded.character);
    bytes.remove_prefix(decoded.length);
  }
}

}  // namespace zeltrak::input
