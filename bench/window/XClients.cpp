#include "bench/window/XClients.h"

#include <X11/Xlib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace zeltrak::bench {

int Target(int dimension, float f) {
  const double v = std::nearbyint(static_cast<double>(dimension) * static_cast<double>(f));
  return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(dimension - 1)));
}

void InitXThreads() { XInitThreads(); }

struct MotionWatcher::X {
  Display* display = nullptr;
  Window window = 0;
};

MotionWatcher::MotionWatcher(const std::string& displayName) : x_(std::make_unique<X>()) {
  x_->display = XOpenDisplay(displayName.c_str());
  if (x_->display == nullptr) throw std::runtime_error("watcher: cannot open the display");
  const Window root = DefaultRootWindow(x_->display);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.event_mask = PointerMotionMask;
  x_->window = XCreateWindow(x_->display, root, 0, 0, kScreenWidth, kScreenHeight, 0,
                             CopyFromParent, InputOnly, CopyFromParent,
                             CWOverrideRedirect | CWEventMask, &attributes);
  XMapRaised(x_->display, x_->window);
  XSync(x_->display, False);
  seen_.reserve(1 << 16);
  thread_ = std::thread([this] { Run(); });
}

MotionWatcher::~MotionWatcher() {
  stop_ = true;
  thread_.join();
  XDestroyWindow(x_->display, x_->window);
  XCloseDisplay(x_->display);
}

std::vector<MotionWatcher::Seen> MotionWatcher::TakeSeen() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Seen> all;
  all.swap(seen_);
  return all;
}

void MotionWatcher::Run() {
  pollfd pfd{ConnectionNumber(x_->display), POLLIN, 0};
  while (!stop_) {
    while (XPending(x_->display) > 0) {
      XEvent event;
      XNextEvent(x_->display, &event);
      const auto now = std::chrono::steady_clock::now();
      if (event.type != MotionNotify) continue;
      std::lock_guard<std::mutex> lock(mutex_);
      seen_.push_back({event.xmotion.x_root, event.xmotion.y_root, now});
    }
    ::poll(&pfd, 1, 50);
  }
}

struct MinimalWarper::X {
  Display* display = nullptr;
};

MinimalWarper::MinimalWarper(const std::string& displayName) : x_(std::make_unique<X>()) {
  x_->display = XOpenDisplay(displayName.c_str());
  if (x_->display == nullptr) throw std::runtime_error("warper: cannot open the display");
  fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  // The same receive buffer as the window's socket asks for, so a flood meets the same room.
  const int bytes = 4 * 1024 * 1024;
  if (::setsockopt(fd_, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) != 0) {
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    throw std::runtime_error("warper: cannot bind");
  }
  socklen_t length = sizeof address;
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Run(); });
}

MinimalWarper::~MinimalWarper() {
  stop_ = true;
  thread_.join();
  ::close(fd_);
  XCloseDisplay(x_->display);
}

namespace {
float FloatAt(const std::uint8_t* p) {
  const std::uint32_t bits = (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
                             (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
  float f = 0;
  std::memcpy(&f, &bits, 4);
  return f;
}
}  // namespace

void MinimalWarper::Run() {
  const Window root = DefaultRootWindow(x_->display);
  std::uint8_t buffer[8192];
  pollfd pfd{fd_, POLLIN, 0};
  while (!stop_) {
    if (::poll(&pfd, 1, 50) <= 0) continue;
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n == 20 && std::memcmp(buffer, "/CURSOR\0,ff\0", 12) == 0) {
      XWarpPointer(x_->display, None, root, 0, 0, 0, 0, Target(kScreenWidth, FloatAt(buffer + 12)),
                   Target(kScreenHeight, FloatAt(buffer + 16)));
      XFlush(x_->display);
      warped_.fetch_add(1);
    }
  }
}

}  // namespace zeltrak::bench
