#pragma once
// Zeltrak's announcement on the local network by DNS-SD, so that controllers list it without
// an address typed in: an `_osc._udp` service named after the host, on the port the listener is
// bound to. Through the Avahi daemon on Linux and the system's DNS-SD service on Windows.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zeltrak::net {

inline constexpr std::string_view kAnnouncedServiceType = "_osc._udp";
// Its one TXT string: the version of the TXT layout, as DNS-SD asks of every service.
inline constexpr std::string_view kAnnouncedTxt = "txtvers=1";

// "Zeltrak on <host name>", cut to the 63 bytes a DNS label holds without splitting a UTF-8
// character; "Zeltrak" alone when the host name is unknown.
std::string AnnouncedInstanceName(std::string_view hostName);

// Whether the program announces itself: never when asked not to, nor when it listens on a
// loopback address only, where no one on the network could reach it. `bindAddress` is empty for
// all local addresses.
bool AnnouncementWanted(const std::string& bindAddress, bool noAnnounce);

class ServiceAnnouncer {
 public:
  // One line for the user (without the program's name), called from a thread of the announcer's.
  using Report = std::function<void(const std::string& line)>;

  virtual ~ServiceAnnouncer() = default;  // withdraws the announcement

  // Announces the service on `port`, or moves it there; 0 withdraws it. Returns at once: the
  // daemon is talked to on another thread, so a slow or absent one never holds the caller.
  virtual void SetPort(int port) = 0;
};

// The system's announcer for `instanceName`, on the interface of that index only, or on every
// interface for 0. Never throws: where no daemon or service is there, one report says so and the
// announcer does nothing else (on Linux it announces once the Avahi daemon appears); a name
// already taken on the network is replaced by the next free alternative and reported.
std::unique_ptr<ServiceAnnouncer> OpenServiceAnnouncer(std::string instanceName,
                                                       ServiceAnnouncer::Report report,
                                                       std::uint32_t interfaceIndex = 0);

// The announcement for a listener bound to `bindAddress` (empty for all local addresses), as
// "Zeltrak on <this host>", or none where AnnouncementWanted says no. Bound to one address, it
// is announced only on the interface that holds it, the one network that can reach it; when no
// interface holds the address, one report says so and there is none.
std::unique_ptr<ServiceAnnouncer> OpenAnnouncement(const std::string& bindAddress, bool noAnnounce,
                                                   const ServiceAnnouncer::Report& report);

}  // namespace zeltrak::net
