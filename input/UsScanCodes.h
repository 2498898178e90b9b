#pragma once
// Windows virtual-key code to the set-1 scan code a US keyboard gives for it, as
// MapVirtualKeyA(code, MAPVK_VK_TO_VSC) answers on a US layout. Shared by every desktop
// backend that has no such service of its own, so all of them answer alike.

#include <cstdint>

namespace zeltrak::input {

// 0 where the key has no scan code on a US keyboard; codes from 256 up answer 0. Keys that
// send an E0 or E1 prefix answer the scan code without it.
std::uint32_t UsScanCodeOf(std::uint32_t virtualKey);

}  // namespace zeltrak::input
