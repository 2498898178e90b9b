// The window manager's liveness check, for tests without a window manager: sends _NET_WM_PING
// to a window every 100 ms for the given seconds, one ping at a time, and prints the slowest
// answer in milliseconds and the number of answers ("slowest 12 answers 30"). A ping still
// unanswered at the end counts as waiting until then.
//   wm_ping WINDOW_ID SECONDS
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: wm_ping WINDOW_ID SECONDS\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "wm_ping: no display\n");
    return 1;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const Window root = DefaultRootWindow(display);
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
  // The answer goes to the root window, where a window manager listens.
  XSelectInput(display, root, SubstructureNotifyMask | StructureNotifyMask);
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::duration<double>(std::atof(argv[2]));
  double slowest = 0;
  int answers = 0;
  long stamp = 0;
  bool waiting = false;
  auto sent = Clock::now();
  auto next = sent;
  pollfd pfd{ConnectionNumber(display), POLLIN, 0};
  while (Clock::now() < end) {
    const auto now = Clock::now();
    if (!waiting && now >= next) {
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = window;
      event.xclient.message_type = protocols;
      event.xclient.format = 32;
      event.xclient.data.l[0] = static_cast<long>(ping);
      event.xclient.data.l[1] = ++stamp;
      event.xclient.data.l[2] = static_cast<long>(window);
      XSendEvent(display, window, False, NoEventMask, &event);
      XFlush(display);
      sent = now;
      next = now + std::chrono::milliseconds(100);
      waiting = true;
    }
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == ping &&
          event.xclient.data.l[1] == stamp && waiting) {
        slowest = std::max(slowest,
                           std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        ++answers;
        waiting = false;
      }
    }
    poll(&pfd, 1, 5);
  }
  if (waiting) {
    slowest =
        std::max(slowest, std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
  }
  std::printf("slowest %.0f answers %d\n", slowest, answers);
  XCloseDisplay(display);
  return 0;
}
