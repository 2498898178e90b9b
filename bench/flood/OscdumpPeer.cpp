/*
 * Runs oscdump as a child process with its stdout on a pipe, while a reader thread adds up the
 * newlines that arrive. The constructor returns once a trial bind to the port fails, so the port
 * must be free beforehand or the wait ends early. Stop ends and reaps the child, joins the reader
 * and closes the pipe, in that order; the line count is final only after that.
 */
#include "bench/flood/OscdumpPeer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

extern char** environ;

namespace zeltrak::bench {

bool UdpPortTaken(int port) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  local.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool taken = ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0;
  ::close(fd);
  return taken;
}

namespace {

// User plus system time: 1 s and 250000 us give 1000 + 250 = 1250 ms.
double CpuMilliseconds(const rusage& usage) {
  return (static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3) +
         (static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
}

}  // namespace

OscdumpPeer::OscdumpPeer(int port) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copy on stdout loses close-on-exec, so it survives into the child. The parent's own write
  // end must be closed as well, or the reader would never see end of file.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  const std::string portText = std::to_string(port);
  char program[] = "oscdump";
  char lineBuffered[] = "-L";
  std::string portArg = portText;
  char* argv[] = {program, lineBuffered, portArg.data(), nullptr};
  const int spawned = ::posix_spawnp(&pid_, "oscdump", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (spawned != 0) {
    ::close(pipeFds[0]);
    throw std::runtime_error("cannot start oscdump (package liblo-tools)");
  }
  outFd_ = pipeFds[0];
  reader_ = std::thread([this] {
    char chunk[65536];
    ssize_t got;
    while ((got = ::read(outFd_, chunk, sizeof chunk)) > 0) {
      long newLines = 0;
      for (ssize_t i = 0; i < got; ++i) newLines += chunk[i] == '\n';
      lines_ += newLines;
    }
  });

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (!UdpPortTaken(port)) {
    if (std::chrono::steady_clock::now() > deadline) {
      // A throwing constructor skips the destructor, and destroying a joinable thread would
      // terminate the process.
      Stop();
      throw std::runtime_error("oscdump did not take port " + portText);
    }
    ::usleep(10000);
  }
}

double OscdumpPeer::Stop() {
  double cpu = 0;
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    rusage usage{};
    ::wait4(pid_, &status, 0, &usage);
    cpu = CpuMilliseconds(usage);
    // Makes a second Stop, such as the destructor's, skip the reaped pid and return 0.
    pid_ = -1;
  }
  if (reader_.joinable()) reader_.join();  // the pipe ends with the program
  if (outFd_ >= 0) {
    ::close(outFd_);
    outFd_ = -1;
  }
  return cpu;
}

OscdumpPeer::~OscdumpPeer() { Stop(); }

}  // namespace zeltrak::bench
