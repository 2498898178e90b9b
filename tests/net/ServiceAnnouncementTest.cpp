// What is announced and when, and what the user is told when no daemon can be reached. The
// announcement itself, through a real Avahi daemon, is tested end to end (tests/e2e).

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/HostAddress.h"
#include "net/SenderFilter.h"
#include "net/ServiceAnnouncement.h"

namespace zeltrak::net {
namespace {

TEST(ServiceAnnouncementTest, InstanceNameFitsOneLabel) {
  const std::string sixty(60, 'h');
  struct {
    const char* what;
    std::string host;
    std::string name;
  } cases[] = {
      {"plain host", "studio", "Zeltrak on studio"},
      {"no host name", "", "Zeltrak"},
      {"cut at 63 bytes", sixty, "Zeltrak on " + std::string(52, 'h')},
      // 52 bytes left: "h" x 51 and then a two-byte letter that would straddle the cut.
      {"no split letter", std::string(51, 'h') + "\xC3\xBC" + "x",
       "Zeltrak on " + std::string(51, 'h')},
      {"whole letter at the end", std::string(50, 'h') + "\xC3\xBC" + "x",
       "Zeltrak on " + std::string(50, 'h') + "\xC3\xBC"},
  };
  for (const auto& c : cases) {
    const std::string name = AnnouncedInstanceName(c.host);
    EXPECT_EQ(name, c.name) << c.what;
    EXPECT_LE(name.size(), 63u) << c.what;
  }
}

TEST(ServiceAnnouncementTest, NeverWhenAskedNotToNorOnLoopback) {
  struct {
    const char* bind;
    bool noAnnounce;
    bool wanted;
  } cases[] = {
      {"", false, true},
      {"", true, false},
      {"192.168.1.20", false, true},
      {"192.168.1.20", true, false},
      {"127.0.0.1", false, false},
      {"127.1.2.3", false, false},
      {"128.0.0.1", false, true},
      {"126.255.255.255", false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AnnouncementWanted(c.bind, c.noAnnounce), c.wanted)
        << "bind '" << c.bind << "', --no-announce " << c.noAnnounce;
  }
}

// Where nothing is announced, nothing is opened: the reasons the user chose are not reported,
// an address no interface holds is (the listener's own error says why it cannot bind there).
TEST(ServiceAnnouncementTest, NothingOpenedWhereNotWanted) {
  // An address of the documentation ranges that this machine has not taken.
  std::uint32_t free = 0xC6336400;  // 198.51.100.0
  while (InterfaceIndexOf(++free, InterfaceAddresses()) != 0) {
  }
  const std::string unheld = IPv4Text(free);
  struct {
    std::string bind;
    bool noAnnounce;
    std::string report;
  } cases[] = {
      {"", true, ""},
      {"10.1.2.3", true, ""},
      {"127.0.0.1", false, ""},
      {unheld, false, "not announced on the network: no interface holds " + unheld},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines;
    const auto announcer = OpenAnnouncement(
        c.bind, c.noAnnounce, [&lines](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(announcer, nullptr) << c.bind;
    const std::vector<std::string> expected =
        c.report.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.report};
    EXPECT_EQ(lines, expected) << c.bind;
  }
}

// Collects the announcer's reports, which come from its own thread.
class Reports {
 public:
  ServiceAnnouncer::Report Sink() {
    return [this](const std::string& line) {
      const std::lock_guard lock(mutex_);
      lines_.push_back(line);
      arrived_.notify_all();
    };
  }
  std::vector<std::string> WaitForOne() {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, std::chrono::seconds(10), [this] { return !lines_.empty(); });
    return lines_;
  }
  std::vector<std::string> Now() {
    const std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::string> lines_;
};

// Without a system bus (so without a daemon) the user is told once; the announcer goes on taking
// ports and ends without waiting for an answer.
TEST(ServiceAnnouncementTest, NoDaemonIsSaidOnceAndNothingWaits) {
  const char* saved = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
  const std::string savedAddress = saved != nullptr ? saved : "";
  ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/zeltrak-test-bus", 1);
  Reports reports;
  {
    const auto announcer = OpenServiceAnnouncer(AnnouncedInstanceName("studio"), reports.Sink());
    announcer->SetPort(7000);
    const std::vector<std::string> lines = reports.WaitForOne();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("not announced on the network"), std::string::npos) << lines[0];
    announcer->SetPort(7011);
    announcer->SetPort(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  if (saved != nullptr) {
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", savedAddress.c_str(), 1);
  } else {
    ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
  }
  // A second line would be a repeat, or the end's word that it gave up waiting.
  EXPECT_EQ(reports.Now().size(), 1u) << reports.Now().back();
}

}  // namespace
}  // namespace zeltrak::net
