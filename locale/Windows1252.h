#pragma once
// Windows-1252 bytes, the code page of every text on the wire and in the trace, to UTF-8 for
// the screens and terminals of this desktop, and back.

#include <string>
#include <string_view>

namespace zeltrak::locale {

// Appends the UTF-8 form of every byte. The five bytes the code page leaves unassigned (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) become the C1 controls of the same number, as Windows decodes them.
void AppendUtf8FromWindows1252(std::string& out, std::string_view bytes);

// Appends the Windows-1252 form of UTF-8 text; a character the code page lacks, or a byte
// that is no valid UTF-8, becomes "?".
void AppendWindows1252FromUtf8(std::string& out, std::string_view utf8);

}  // namespace zeltrak::locale
