/*
 * Decides whether and where the listener is announced, builds the instance name and opens the
 * system's announcer. A null result means there is no announcement, so callers must check for it.
 * The port is not set here.
 */
#include "net/ServiceAnnouncement.h"

#include <cstddef>

#include "net/HostAddress.h"
#include "net/SenderFilter.h"

namespace zeltrak::net {

namespace {

constexpr std::size_t kLabelBytes = 63;

bool ContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

std::string AnnouncedInstanceName(std::string_view hostName) {
  if (hostName.empty()) return "Zeltrak";
  std::string name = "Zeltrak on ";
  name += hostName;
  if (name.size() > kLabelBytes) {
    // `name[end]` is the first byte dropped. If a two-byte character fills bytes 62 and 63, `end`
    // moves back to 62 and the character goes whole.
    std::size_t end = kLabelBytes;
    // Back to the first byte of the character the cut would split.
    while (end > 0 && ContinuationByte(name[end])) --end;
    name.resize(end);
  }
  return name;
}

bool AnnouncementWanted(const std::string& bindAddress, bool noAnnounce) {
  if (noAnnounce) return false;
  if (bindAddress.empty()) return true;
  const auto address = ParseIPv4(bindAddress);
  // Text that is not an IPv4 address counts as wanted, so that OpenAnnouncement reports it.
  return !address || !IsLoopback(*address);
}

std::unique_ptr<ServiceAnnouncer> OpenAnnouncement(const std::string& bindAddress, bool noAnnounce,
                                                   const ServiceAnnouncer::Report& report) {
  if (!AnnouncementWanted(bindAddress, noAnnounce)) return nullptr;
  std::uint32_t interfaceIndex = 0;
  if (!bindAddress.empty()) {
    const auto address = ParseIPv4(bindAddress);
    if (address) interfaceIndex = InterfaceIndexOf(*address, InterfaceAddresses());
    // Index 0 would mean every interface to the announcer, so it must not be passed on for a
    // specific address.
    if (interfaceIndex == 0) {
      report("not announced on the network: no interface holds " + bindAddress);
      return nullptr;
    }
  }
  return OpenServiceAnnouncer(AnnouncedInstanceName(HostName()), report, interfaceIndex);
}

}  // namespace zeltrak::net
