#pragma once
// Text between the model's UTF-8 and the wide strings user32 takes.

#include <string>
#include <string_view>

namespace zeltrak::ui::win32 {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);
// As Wide, with every "\n" a "\r\n", the line break of an edit control.
std::wstring WideLines(std::string_view utf8);

}  // namespace zeltrak::ui::win32
