#pragma once
// liblo's oscdump as the peer receiver: started on a port, its printed lines counted.

#include <sys/types.h>

#include <atomic>
#include <string>
#include <thread>

namespace zeltrak::bench {

// Whether a UDP port is bound by some socket on this machine (a bind to it fails).
bool UdpPortTaken(int port);

class OscdumpPeer {
 public:
  // Starts `oscdump -L <port>` and waits (at most 3 s) until it holds the port.
  explicit OscdumpPeer(int port);
  ~OscdumpPeer();
  OscdumpPeer(const OscdumpPeer&) = delete;
  OscdumpPeer& operator=(const OscdumpPeer&) = delete;

  long Lines() const { return lines_.load(); }
  pid_t Pid() const { return pid_; }
  // Ends the program and returns the CPU time it used, in milliseconds.
  double Stop();

 private:
  pid_t pid_ = -1;
  int outFd_ = -1;
  std::atomic<long> lines_{0};
  std::thread reader_;
};

}  // namespace zeltrak::bench
