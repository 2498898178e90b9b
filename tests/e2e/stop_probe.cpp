// Times the stop shortcut while a sender floods /CURSOR: sends /CURSOR ff at RATE datagrams a
// second to 127.0.0.1:PORT along a line, checks that the pointer follows, runs COMMAND (the
// shortcut, e.g. "xdotool key ctrl+Pause"), and goes on flooding for another second while it
// reads the pointer and the keyboard every millisecond. Prints, in milliseconds after COMMAND
// was started:
//   following yes|no           whether the pointer followed before
//   pointer_last_moved N       the last time the pointer moved (-1: not after COMMAND)
//   key_released N             when KEYSYM went up on the server (-1: never)
// Bounded: at most about three seconds of datagrams.
// Usage: stop_probe PORT RATE KEYSYM COMMAND

#include <X11/Xlib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void AddString(std::vector<std::uint8_t>& out, const char* text) {
  out.insert(out.end(), text, text + std::strlen(text));
  out.push_back(0);
  while (out.size() % 4 != 0) out.push_back(0);
}

void AddFloat(std::vector<std::uint8_t>& out, float value) {
  std::uint32_t word = 0;
  std::memcpy(&word, &value, 4);
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(word >> shift));
}

std::vector<std::uint8_t> CursorMessage(float x, float y) {
  std::vector<std::uint8_t> out;
  AddString(out, "/CURSOR");
  AddString(out, ",ff");
  AddFloat(out, x);
  AddFloat(out, y);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: stop_probe PORT RATE KEYSYM COMMAND\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  const KeyCode key = XKeysymToKeycode(display, XStringToKeysym(argv[3]));
  const int socketFd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(std::atoi(argv[1])));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const auto gap = std::chrono::microseconds(1000000 / std::max(1, std::atoi(argv[2])));

  int sent = 0;
  auto nextSend = Clock::now();
  const auto sendDue = [&] {
    while (Clock::now() >= nextSend) {
      // Along a line of 400 positions, back and forth.
      const int step = sent % 800 < 400 ? sent % 400 : 399 - sent % 400;
      const std::vector<std::uint8_t> datagram = CursorMessage(0.3f + static_cast<float>(step) / 1000.f, 0.5f);
      sendto(socketFd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to),
             sizeof to);
      ++sent;
      nextSend += gap;
    }
  };
  const auto pointer = [&] {
    Window root, child;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &wx, &wy, &mask);
    return std::make_pair(x, y);
  };
  const auto keyDown = [&] {
    char keys[32];
    XQueryKeymap(display, keys);
    return (keys[key / 8] & (1 << (key % 8))) != 0;
  };

  // A second of flood: the pointer must be following.
  auto first = pointer();
  bool following = false;
  for (const auto until = Clock::now() + std::chrono::seconds(1); Clock::now() < until;) {
    sendDue();
    if (pointer() != first) following = true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  std::printf("following %s\n", following ? "yes" : "no");

  // The shortcut, from another process, while the flood goes on.
  const auto pressed = Clock::now();
  const std::string command = std::string(argv[4]) + " &";
  if (std::system(command.c_str()) != 0) return 1;
  auto last = pointer();
  long lastMoved = -1;
  long released = -1;
  for (const auto until = pressed + std::chrono::milliseconds(1500); Clock::now() < until;) {
    sendDue();
    const long ms = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pressed).count());
    const auto now = pointer();
    if (now != last) {
      lastMoved = ms;
      last = now;
    }
    if (released < 0 && !keyDown()) released = ms;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  std::printf("pointer_last_moved %ld\nkey_released %ld\nsent %d\n", lastMoved, released, sent);
  XCloseDisplay(display);
  close(socketFd);
  return 0;
}
