// Announces this host's Zeltrak on a running Windows (or Wine) for a second, printing what the
// announcer reports, then ends it. Where the system has no DNS-SD service the announcer must say
// so and let the program go on: "ended" is printed either way. With a bind address, as
// zeltrak.exe --bind: announced on the interface that holds it, or not at all.
// Usage: announce_check [port [bind-address]]

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "net/ServiceAnnouncement.h"

int main(int argc, char** argv) {
  const int port = argc > 1 ? std::atoi(argv[1]) : 7000;
  const std::string bindAddress = argc > 2 ? argv[2] : "";
  {
    const auto announcer =
        zeltrak::net::OpenAnnouncement(bindAddress, false, [](const std::string& line) {
          std::printf("zeltrak: %s\n", line.c_str());
          std::fflush(stdout);
        });
    if (announcer) announcer->SetPort(port);
    ::Sleep(1000);
  }
  std::printf("ended\n");
  return 0;
}
