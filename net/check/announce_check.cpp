// Announces this host's Zeltrak on a running Windows (or Wine) for a second, printing what the
// announcer reports, then ends it. Where the system has no DNS-SD service the announcer must say
// so and let the program go on: "ended" is printed either way.
// Usage: announce_check [port]

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "net/HostAddress.h"
#include "net/ServiceAnnouncement.h"

int main(int argc, char** argv) {
  const int port = argc > 1 ? std::atoi(argv[1]) : 7000;
  {
    const auto announcer = zeltrak::net::OpenServiceAnnouncer(
        zeltrak::net::AnnouncedInstanceName(zeltrak::net::HostName()), [](const std::string& line) {
          std::printf("zeltrak: %s\n", line.c_str());
          std::fflush(stdout);
        });
    announcer->SetPort(port);
    ::Sleep(1000);
  }
  std::printf("ended\n");
  return 0;
}
