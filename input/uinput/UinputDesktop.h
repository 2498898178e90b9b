#pragma once
// The desktop backend through the kernel's uinput: one absolute pointing device and one
// keyboard, seen by every compositor (and the console) as real hardware. The kernel has no
// pointer query and no screen: the backend answers the position it last set (the centre
// before the first move) and the desktop size it was opened with.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "input/DesktopInput.h"
#include "input/uinput/Kernel.h"
#include "input/uinput/TypingLayout.h"

namespace zeltrak::input::uinput {

inline constexpr const char* kUinputPath = "/dev/uinput";
inline constexpr const char* kPointerName = "Zeltrak pointer";
inline constexpr const char* kKeyboardName = "Zeltrak keyboard";

struct UinputOpening {
  std::unique_ptr<DesktopInput> desktop;  // nullptr on failure
  std::string error;                      // why, on failure
};

// Creates both devices; the pointer's axes span width x height desktop pixels, over which the
// monitors lie (relative to its corner); without them, one monitor covers it all. Text is
// typed with the keys of `layout`, which is named once on standard error.
UinputOpening OpenUinputDesktop(Kernel& kernel, std::int32_t width, std::int32_t height,
                                const char* path = kUinputPath,
                                std::vector<DesktopRect> monitors = {},
                                const KeyboardLayout& layout = {});

// Whether this process may write the device node.
bool UinputWritable(const char* path = kUinputPath);

}  // namespace zeltrak::input::uinput
