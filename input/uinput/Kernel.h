#pragma once
// The three kernel calls the uinput backend makes, behind an interface so tests can stand in
// for /dev/uinput, which containers and build machines rarely have.

#include <cstddef>

namespace zeltrak::input::uinput {

class Kernel {
 public:
  virtual ~Kernel() = default;
  // Each answers what the system call answers, except that a failure gives -errno.
  virtual int Open(const char* path, int flags) = 0;
  // Requests that carry a number (UI_SET_EVBIT and the like, UI_DEV_CREATE with 0).
  virtual int IoctlValue(int fd, unsigned long request, unsigned long value) = 0;
  // Requests that carry a structure (UI_DEV_SETUP, UI_ABS_SETUP).
  virtual int IoctlData(int fd, unsigned long request, const void* data) = 0;
  virtual long Write(int fd, const void* data, std::size_t size) = 0;
  virtual int Close(int fd) = 0;
};

// The real system calls.
Kernel& SystemKernel();

}  // namespace zeltrak::input::uinput
