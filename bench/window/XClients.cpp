#include "bench/window/XClients.h"

#include <X11/Xatom.h>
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
  x_->window =
      XCreateWindow(x_->display, root, 0, 0, kScreenWidth, kScreenHeight, 0, CopyFromParent,
                    InputOnly, CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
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

struct WindowPinger::X {
  Display* display = nullptr;
  Atom protocols = 0;
  Atom ping = 0;
};

namespace {

// The top-level window of `pid` below `root`, or 0.
Window WindowOfProcess(Display* display, Window root, long pid) {
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  Window rootReturn = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    XWindowAttributes attributes{};
    if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) == Success &&
        data != nullptr && items == 1 &&
        static_cast<long>(*reinterpret_cast<unsigned long*>(data)) == pid &&
        XGetWindowAttributes(display, children[i], &attributes) &&
        attributes.map_state == IsViewable) {
      found = children[i];
    }
    if (data != nullptr) XFree(data);
  }
  if (children != nullptr) XFree(children);
  return found;
}

}  // namespace

WindowPinger::WindowPinger(const std::string& displayName, long pid, int intervalMs)
    : x_(std::make_unique<X>()), intervalMs_(intervalMs) {
  x_->display = XOpenDisplay(displayName.c_str());
  if (x_->display == nullptr) throw std::runtime_error("pinger: cannot open the display");
  x_->protocols = XInternAtom(x_->display, "WM_PROTOCOLS", False);
  x_->ping = XInternAtom(x_->display, "_NET_WM_PING", False);
  const Window root = DefaultRootWindow(x_->display);
  // Answers go to the root window's structure (Qt) or substructure listeners, as window
  // managers are.
  XSelectInput(x_->display, root, StructureNotifyMask | SubstructureNotifyMask);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while ((window_ = WindowOfProcess(x_->display, root, pid)) == 0 &&
         std::chrono::steady_clock::now() < deadline) {
    ::usleep(20000);
  }
  thread_ = std::thread([this] { Run(); });
}

WindowPinger::~WindowPinger() {
  Stop();
  XCloseDisplay(x_->display);
}

std::vector<double> WindowPinger::Stop() {
  if (thread_.joinable()) {
    stop_ = true;
    thread_.join();
    if (waiting_) {
      answers_.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - pending_)
              .count());
      waiting_ = false;
    }
  }
  return answers_;
}

void WindowPinger::Run() {
  if (window_ == 0) return;
  Display* display = x_->display;
  const Window root = DefaultRootWindow(display);
  long stamp = 0;
  auto nextPing = std::chrono::steady_clock::now();
  pollfd pfd{ConnectionNumber(display), POLLIN, 0};
  while (!stop_) {
    const auto now = std::chrono::steady_clock::now();
    if (!waiting_ && now >= nextPing) {
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = window_;
      event.xclient.message_type = x_->protocols;
      event.xclient.format = 32;
      event.xclient.data.l[0] = static_cast<long>(x_->ping);
      event.xclient.data.l[1] = ++stamp;
      event.xclient.data.l[2] = static_cast<long>(window_);
      XSendEvent(display, window_, False, NoEventMask, &event);
      XFlush(display);
      pending_ = now;
      waiting_ = true;
      nextPing = now + std::chrono::milliseconds(intervalMs_);
    }
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == ClientMessage && event.xclient.window == root &&
          static_cast<Atom>(event.xclient.data.l[0]) == x_->ping &&
          event.xclient.data.l[1] == stamp && waiting_) {
        answers_.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - pending_)
                .count());
        waiting_ = false;
      }
    }
    ::poll(&pfd, 1, 5);
  }
}

}  // namespace zeltrak::bench
