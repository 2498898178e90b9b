// The address the window shows as the one to send to: never a loopback address while the
// machine has another, tried for real in a network namespace of its own; and which interface
// holds an address, as the announcement bound to one address needs it.

#include <gtest/gtest.h>
#include <net/if.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "net/HostAddress.h"
#include "net/UDPServer.h"

namespace zeltrak::net {
namespace {

constexpr std::uint32_t kLoopback = 0x7F000001;    // 127.0.0.1
constexpr std::uint32_t kDebianHost = 0x7F000101;  // 127.0.1.1
constexpr std::uint32_t kLan = 0xC0A80114;         // 192.168.1.20
constexpr std::uint32_t kOther = 0xC6336407;       // 198.51.100.7

TEST(HostAddressTest, LoopbackOnlyWhenThereIsNoOther) {
  struct {
    const char* name;
    std::vector<std::uint32_t> resolved;
    std::vector<InterfaceAddress> interfaces;
    std::uint32_t shown;
  } cases[] = {
      {"resolved LAN address", {kLan}, {{kLoopback, true}, {kOther, true}}, kLan},
      {"loopback resolved first, LAN second", {kDebianHost, kLan}, {{kOther, true}}, kLan},
      {"only loopback resolved", {kDebianHost}, {{kLoopback, true}, {kOther, true}}, kOther},
      {"interface down is skipped", {kDebianHost}, {{kOther, false}, {kLan, true}}, kLan},
      {"no interface but loopback", {kDebianHost, kLoopback}, {{kLoopback, true}}, kDebianHost},
      {"every other interface down", {kLoopback}, {{kOther, false}}, kLoopback},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseHostAddress(c.resolved, c.interfaces), c.shown) << c.name;
  }
}

TEST(HostAddressTest, LoopbackIsTheWholeOneTwentySeven) {
  EXPECT_TRUE(IsLoopback(0x7F000001));
  EXPECT_TRUE(IsLoopback(0x7FFFFFFE));
  EXPECT_FALSE(IsLoopback(0x80000001));
  EXPECT_FALSE(IsLoopback(0x7E000001));
}

// The address the window would show.
std::string ShownAddress() { return UDPServer::LocalAddress(); }

// In a fresh network namespace (and a host name of its own that resolves to loopback, as
// Debian's does): runs the `ip` commands, then gives what `answer` says there (by default the
// address the window would show). Empty with a reason in `skip` when namespaces cannot be made
// here.
std::string ShownInNamespace(const std::string& setup, std::string& skip,
                             const std::function<std::string()>& answer = ShownAddress) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "pipe failed";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    std::string result;
    if (::unshare(CLONE_NEWNET | CLONE_NEWUTS) != 0) {
      result = "SKIP unshare: not allowed here";
    } else if (::sethostname("localhost", 9) != 0 ||
               std::system(("ip link set lo up" + setup).c_str()) != 0) {
      result = "SKIP cannot set up the namespace (" + setup + ")";
    } else {
      try {
        result = answer();
      } catch (const std::exception& error) {
        result = std::string("error: ") + error.what();
      }
    }
    (void)!::write(pipeFds[1], result.data(), result.size());
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string result;
  char buffer[256];
  for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
    result.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipeFds[0]);
  ::waitpid(child, nullptr, 0);
  if (result.rfind("SKIP ", 0) == 0) {
    skip = result.substr(5);
    return std::string();
  }
  return result;
}

// Some kernels lack dummy interfaces; a veth pair's end is an interface like any other.
std::string InterfaceKind() {
  std::string skip;
  const std::string probe = ShownInNamespace(" && ip link add zt0 type dummy 2>/dev/null", skip);
  return skip.empty() && !probe.empty() ? "dummy" : "veth peer name zt1";
}

TEST(HostAddressTest, InANamespaceOfItsOwn) {
  const std::string kind = InterfaceKind();
  const std::string add =
      " && ip link add zt0 type " + kind + " && ip addr add 198.51.100.7/24 dev zt0";
  struct {
    const char* name;
    std::string setup;
    const char* shown;
  } cases[] = {
      {"loopback alone", "", "127.0.0.1"},
      {"an interface that is up", add + " && ip link set zt0 up", "198.51.100.7"},
      {"an interface that is down", add, "127.0.0.1"},
  };
  for (const auto& c : cases) {
    std::string skip;
    const std::string shown = ShownInNamespace(c.setup, skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    EXPECT_EQ(shown, c.shown) << c.name << " (" << kind << ")";
  }
}

// The interface of each address, by name, as the system lists them: a labelled address
// ("zt0:1") belongs to its interface, and an address no interface holds has none.
TEST(HostAddressTest, InterfaceOfAnAddress) {
  const std::string kind = InterfaceKind();
  const std::string secondKind = kind == "dummy" ? kind : "veth peer name zt3";
  const std::string setup = " && ip link add zt0 type " + kind +
                            " && ip addr add 198.51.100.7/24 dev zt0"
                            " && ip addr add 203.0.113.9/24 dev zt0 label zt0:1"
                            " && ip link add zt2 type " +
                            secondKind + " && ip addr add 192.168.1.20/24 dev zt2";
  struct {
    const char* name;
    std::uint32_t address;
    const char* interface;
  } cases[] = {
      {"the first interface's address", kOther, "zt0"},
      {"its labelled second address", 0xCB007109, "zt0"},  // 203.0.113.9
      {"another interface's address", kLan, "zt2"},
      {"loopback", kLoopback, "lo"},
      {"an address no interface holds", 0xC0000201, "none"},  // 192.0.2.1
  };
  for (const auto& c : cases) {
    std::string skip;
    const std::string interface = ShownInNamespace(setup, skip, [&c]() -> std::string {
      char name[IF_NAMESIZE] = {};
      const std::uint32_t index = InterfaceIndexOf(c.address, InterfaceAddresses());
      if (index == 0) return "none";
      return ::if_indextoname(index, name) != nullptr ? name : "index " + std::to_string(index);
    });
    if (!skip.empty()) GTEST_SKIP() << skip;
    EXPECT_EQ(interface, c.interface) << c.name << " (" << kind << ")";
  }
}

}  // namespace
}  // namespace zeltrak::net
