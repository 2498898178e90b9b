#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "input/uinput/Kernel.h"

namespace zeltrak::input::uinput {
namespace {

int Result(long r) { return r < 0 ? -errno : static_cast<int>(r); }

class SystemCalls final : public Kernel {
 public:
  int Open(const char* path, int flags) override { return Result(::open(path, flags)); }
  int IoctlValue(int fd, unsigned long request, unsigned long value) override {
    return Result(::ioctl(fd, request, value));
  }
  int IoctlData(int fd, unsigned long request, const void* data) override {
    return Result(::ioctl(fd, request, data));
  }
  long Write(int fd, const void* data, std::size_t size) override {
    const ssize_t r = ::write(fd, data, size);
    return r < 0 ? -errno : r;
  }
  int Close(int fd) override { return Result(::close(fd)); }
};

}  // namespace

Kernel& SystemKernel() {
  static SystemCalls calls;
  return calls;
}

}  // namespace zeltrak::input::uinput
