#pragma once
// Text from the wire as the characters to type. The bytes are meant as UTF-8 but nothing
// guarantees it: a byte that does not begin a well-formed sequence (a stray continuation
// byte, an overlong form, a surrogate, a value past U+10FFFF, a cut-off sequence) is skipped
// on its own and decoding goes on with the next byte.

#include <cstddef>
#include <string>
#include <string_view>

namespace zeltrak::input {

// At most `most` characters, in order. Control characters other than tab and line feed are
// left out: they have no text to type.
std::u32string TypableCharacters(std::string_view bytes, std::size_t most);
// The same into `text`, which is cleared first: a caller that keeps its buffer reserved types
// without touching the heap.
void TypableCharactersInto(std::u32string& text, std::string_view bytes, std::size_t most);

}  // namespace zeltrak::input
