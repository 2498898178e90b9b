#include "input/wayland/KeymapFile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace zeltrak::input::wayland {

int WriteKeymapToFile(xkb_keymap* keymap, std::uint32_t& size) {
  char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
  if (text == nullptr) return -1;
  const std::size_t length = std::strlen(text) + 1;
  int fd = memfd_create("zeltrak-keymap", MFD_CLOEXEC);
  std::size_t written = 0;
  while (fd >= 0 && written < length) {
    const ssize_t n = write(fd, text + written, length - written);
    if (n <= 0) {
      close(fd);
      fd = -1;
    } else {
      written += static_cast<std::size_t>(n);
    }
  }
  std::free(text);
  size = static_cast<std::uint32_t>(length);
  return fd;
}

}  // namespace zeltrak::input::wayland
