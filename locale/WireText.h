#pragma once
// Text from the wire as the screen shows it. Senders of today write UTF-8, older ones the
// Windows ANSI code page; the bytes alone tell which, well enough: text in the code page that
// is not plain ASCII is almost never well-formed UTF-8.

#include <string>
#include <string_view>

namespace zeltrak::locale {

// Whether the bytes are well-formed UTF-8: no stray continuation byte, no cut-off sequence,
// no overlong form, no surrogate, nothing past U+10FFFF.
bool IsWellFormedUtf8(std::string_view bytes);

// Appends the UTF-8 text the bytes show as: themselves when they are well-formed UTF-8, else
// each byte as Windows-1252 (AppendUtf8FromWindows1252). Decided for all the bytes at once, so
// one piece of text never mixes the two.
void AppendUtf8FromWireText(std::string& out, std::string_view bytes);

}  // namespace zeltrak::locale
