// The announcement through the Avahi daemon that Linux desktops run, reached over the system
// D-Bus with libavahi-client on a thread of its own (Avahi's threaded poll). The daemon's calls
// block until it answers, so the owner's thread never makes one: it only leaves the wanted port
// and wakes the thread through an eventfd.

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/thread-watch.h>
#include <avahi-common/timeval.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>

#include "net/ServiceAnnouncement.h"

namespace zeltrak::net {

namespace {

// How long the end waits for the daemon to take the announcement back. One that does not answer
// by then drops it by itself once the program's bus connection closes.
constexpr auto kWithdrawWait = std::chrono::seconds(2);
// How soon an unreachable system bus is tried again.
constexpr unsigned kBusRetryMs = 10000;
// Names tried after a collision before giving up; each try is a round trip to the daemon.
constexpr int kMaxRenames = 100;

std::string AvahiText(int error) { return avahi_strerror(error); }

// Everything the Avahi thread works with. Once the thread runs, only it touches the Avahi
// objects; the owner shares the fields under `mutex` with it.
struct Session {
  Session(std::string instanceName, ServiceAnnouncer::Report reportTo, AvahiIfIndex where)
      : report(std::move(reportTo)), name(std::move(instanceName)), interface(where) {}

  ServiceAnnouncer::Report report;
  std::string name;              // the instance name, renamed after collisions
  const AvahiIfIndex interface;  // AVAHI_IF_UNSPEC for every interface
  AvahiThreadedPoll* poll = nullptr;
  const AvahiPoll* api = nullptr;
  int wakeFd = -1;

  // The Avahi thread's own.
  AvahiClient* client = nullptr;
  AvahiEntryGroup* group = nullptr;
  AvahiTimeout* connectDue = nullptr;
  int announcedPort = 0;        // what the group holds; 0 for nothing
  bool outageReported = false;  // one line per time the daemon cannot be reached

  // Shared with the owner.
  std::mutex mutex;
  std::condition_variable endedSignal;
  int wantedPort = 0;
  bool ending = false;
  bool ended = false;
};

void ReportOutage(Session& session, const std::string& why) {
  if (session.outageReported) return;
  session.outageReported = true;
  session.report("not announced on the network: " + why);
}

void ConnectLater(Session& session, unsigned delayMs) {
  timeval due{};
  avahi_elapse_time(&due, delayMs, 0);
  session.api->timeout_update(session.connectDue, &due);
}

// Takes the service back; the group stays for the next announcement, as Avahi asks.
void Withdraw(Session& session) {
  if (session.group != nullptr) avahi_entry_group_reset(session.group);
  session.announcedPort = 0;
}

void Disconnect(Session& session) {
  if (session.group != nullptr) avahi_entry_group_free(session.group);
  session.group = nullptr;
  if (session.client != nullptr) avahi_client_free(session.client);
  session.client = nullptr;
  session.announcedPort = 0;
}

void Rename(Session& session) {
  char* next = avahi_alternative_service_name(session.name.c_str());
  session.report("\"" + session.name + "\" is taken on the network; announced as \"" + next + "\"");
  session.name = next;
  avahi_free(next);
}

// Brings the daemon's entries in line with the wanted port. Runs whenever either may have
// changed: a wake from the owner, the daemon ready again, a collision.
void Apply(Session& session) {
  if (session.client == nullptr ||
      avahi_client_get_state(session.client) != AVAHI_CLIENT_S_RUNNING) {
    return;  // done once the daemon is running
  }
  int port = 0;
  {
    const std::lock_guard lock(session.mutex);
    port = session.wantedPort;
  }
  if (port == session.announcedPort) return;
  Withdraw(session);
  if (port == 0) return;
  if (session.group == nullptr) {
    session.group = avahi_entry_group_new(
        session.client,
        [](AvahiEntryGroup* group, AvahiEntryGroupState state, void* data) {
          Session& owner = *static_cast<Session*>(data);
          if (state == AVAHI_ENTRY_GROUP_COLLISION) {
            // Another host has the name: the daemon withdrew it; the next free one instead.
            owner.announcedPort = 0;
            Rename(owner);
            Apply(owner);
          } else if (state == AVAHI_ENTRY_GROUP_FAILURE) {
            owner.announcedPort = 0;
            owner.report("not announced on the network: " +
                         AvahiText(avahi_client_errno(avahi_entry_group_get_client(group))));
          }
        },
        &session);
    if (session.group == nullptr) {
      session.report("not announced on the network: " +
                     AvahiText(avahi_client_errno(session.client)));
      return;
    }
  }
  const std::string type(kAnnouncedServiceType);
  const std::string txt(kAnnouncedTxt);
  int result = 0;
  for (int renames = 0;; ++renames) {
    // IPv4 only, as the listener is.
    result = avahi_entry_group_add_service(session.group, session.interface, AVAHI_PROTO_INET,
                                           AvahiPublishFlags{}, session.name.c_str(), type.c_str(),
                                           nullptr, nullptr, static_cast<std::uint16_t>(port),
                                           txt.c_str(), nullptr);
    // Another program on this host has the name: the daemon says so at once.
    if (result != AVAHI_ERR_COLLISION || renames == kMaxRenames) break;
    Rename(session);
  }
  if (result >= 0) result = avahi_entry_group_commit(session.group);
  if (result < 0) {
    session.report("not announced on the network: " + AvahiText(result));
    return;
  }
  session.announcedPort = port;
}

void OnClientState(AvahiClient* client, AvahiClientState state, void* data) {
  Session& session = *static_cast<Session*>(data);
  // The first call comes from inside avahi_client_new, before it has returned the client.
  session.client = client;
  switch (state) {
    case AVAHI_CLIENT_S_RUNNING:
      session.outageReported = false;
      Apply(session);
      break;
    case AVAHI_CLIENT_S_REGISTERING:
    case AVAHI_CLIENT_S_COLLISION:
      // The host's own name is not settled: no one could reach the service by it yet.
      Withdraw(session);
      break;
    case AVAHI_CLIENT_CONNECTING:
      ReportOutage(session, "no Avahi daemon is running (announced once one starts)");
      break;
    case AVAHI_CLIENT_FAILURE:
      // The daemon or the bus went away. The client is spent; a new one, outside this call,
      // waits for the daemon to come back.
      if (avahi_client_errno(client) == AVAHI_ERR_DISCONNECTED) {
        ConnectLater(session, 0);
      } else {
        ReportOutage(session, AvahiText(avahi_client_errno(client)));
        ConnectLater(session, kBusRetryMs);
      }
      break;
  }
}

void ConnectNow(Session& session) {
  Disconnect(session);
  int error = 0;
  // NO_FAIL: without a daemon the client waits for one instead of failing.
  AvahiClient* client =
      avahi_client_new(session.api, AVAHI_CLIENT_NO_FAIL, OnClientState, &session, &error);
  session.client = client;
  if (client == nullptr) {
    ReportOutage(session, "the system D-Bus cannot be reached (" + AvahiText(error) + ")");
    ConnectLater(session, kBusRetryMs);
  }
}

void OnWake(AvahiWatch*, int fd, AvahiWatchEvent, void* data) {
  Session& session = *static_cast<Session*>(data);
  eventfd_t count = 0;
  (void)eventfd_read(fd, &count);
  bool ending = false;
  {
    const std::lock_guard lock(session.mutex);
    ending = session.ending;
  }
  if (!ending) {
    Apply(session);
    return;
  }
  // Freeing the group takes the service back from the network.
  Disconnect(session);
  avahi_threaded_poll_quit(session.poll);
  {
    const std::lock_guard lock(session.mutex);
    session.ended = true;
  }
  session.endedSignal.notify_all();
}

class AvahiAnnouncer final : public ServiceAnnouncer {
 public:
  AvahiAnnouncer(std::string instanceName, Report report, AvahiIfIndex interface)
      : session_(new Session(std::move(instanceName), std::move(report), interface)) {
    Session& session = *session_;
    session.poll = avahi_threaded_poll_new();
    session.wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (session.poll == nullptr || session.wakeFd < 0) {
      session.report(std::string("not announced on the network: ") + std::strerror(errno));
      return;
    }
    // Set up before the thread starts, so without locking; the client is made on the thread.
    session.api = avahi_threaded_poll_get(session.poll);
    session.api->watch_new(session.api, session.wakeFd, AVAHI_WATCH_IN, OnWake, &session);
    session.connectDue = session.api->timeout_new(
        session.api, nullptr,
        [](AvahiTimeout*, void* data) { ConnectNow(*static_cast<Session*>(data)); }, &session);
    ConnectLater(session, 0);
    running_ = avahi_threaded_poll_start(session.poll) >= 0;
    if (!running_) session.report("not announced on the network: no thread for Avahi");
  }

  ~AvahiAnnouncer() override {
    Session& session = *session_;
    if (running_) {
      bool ended = false;
      {
        std::unique_lock lock(session.mutex);
        session.ending = true;
        Wake();
        ended = session.endedSignal.wait_for(lock, kWithdrawWait, [&] { return session.ended; });
      }
      if (!ended) {
        // The thread is still inside a call to the daemon and owns the session: left to it.
        session.report(
            "the Avahi daemon did not answer; it withdraws Zeltrak when the program "
            "has ended");
        return;
      }
      avahi_threaded_poll_stop(session.poll);
    }
    if (session.poll != nullptr) avahi_threaded_poll_free(session.poll);
    if (session.wakeFd >= 0) ::close(session.wakeFd);
    delete session_;
  }

  AvahiAnnouncer(const AvahiAnnouncer&) = delete;
  AvahiAnnouncer& operator=(const AvahiAnnouncer&) = delete;

  void SetPort(int port) override {
    if (!running_) return;
    {
      const std::lock_guard lock(session_->mutex);
      session_->wantedPort = port;
    }
    Wake();
  }

 private:
  // Never blocks: the counter of an eventfd only overflows after 2^64 - 1 writes.
  void Wake() { (void)eventfd_write(session_->wakeFd, 1); }

  Session* session_;  // owned, unless the end leaves it to a thread stuck in a call
  bool running_ = false;
};

}  // namespace

std::unique_ptr<ServiceAnnouncer> OpenServiceAnnouncer(std::string instanceName,
                                                       ServiceAnnouncer::Report report,
                                                       std::uint32_t interfaceIndex) {
  const AvahiIfIndex interface =
      interfaceIndex == 0 ? AVAHI_IF_UNSPEC : static_cast<AvahiIfIndex>(interfaceIndex);
  return std::make_unique<AvahiAnnouncer>(std::move(instanceName), std::move(report), interface);
}

}  // namespace zeltrak::net
