/*
 * Sends a datagram repeatedly through a connected UDP socket, working out from the elapsed time
 * how many should have gone by now. A late wake-up is made up with a burst, so delays don't
 * accumulate.
 */
#include "bench/flood/PacedSender.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace zeltrak::bench {

SendResult SendPaced(int port, const std::vector<std::uint8_t>& datagram, int count, int rate) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  target.sin_port = htons(static_cast<std::uint16_t>(port));
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
    ::close(fd);
    throw std::runtime_error("connect failed");
  }

  using Clock = std::chrono::steady_clock;
  SendResult result;
  const Clock::time_point start = Clock::now();
  int done = 0;
  while (done < count) {
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    // The extra one sends the first datagram at once: at rate 1000, 2.5 ms gives 2 + 1 = 3 due.
    long long due = static_cast<long long>(elapsed * rate) + 1;
    if (due > count) due = count;
    for (; done < due; ++done) {
      if (::send(fd, datagram.data(), datagram.size(), 0) ==
          static_cast<ssize_t>(datagram.size())) {
        ++result.sent;
      } else {
        // A failed send still advances done and isn't retried, so sent plus failed ends up equal
        // to a positive count.
        ++result.failed;
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  // Includes the nap after the last datagram.
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  ::close(fd);
  return result;
}

}  // namespace zeltrak::bench
