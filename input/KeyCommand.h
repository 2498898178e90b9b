#pragma once
// The key commands: /KEY/DOWN/16+65, /KEY/UP/65 and their forms without the leading slash.

#include <cstdint>
#include <string_view>
#include <vector>

#include "input/DesktopInput.h"

namespace zeltrak::input {

void ApplyKeyCommand(std::string_view upperAddress, DesktopInput& desktop);

// The address beginnings the key commands take (each followed by one skipped character, then
// the code list), with and without the leading slash.
std::vector<std::string_view> KeyCommandPrefixes();

// The codes of a code list ("16+65", " 9 + $41"), in the order written, read as the key
// commands read them: the pieces between the "+" signs, blanks trimmed, empty ones skipped.
std::vector<std::uint32_t> KeyCodesOf(std::string_view codeList);

// One code of a code list going down or up, as the key commands send it: its low byte as the
// virtual key, with the scan code the desktop maps the code to.
void SendKeyCode(std::uint32_t code, KeyAction action, DesktopInput& desktop);

}  // namespace zeltrak::input
