#pragma once
// The steps that open a remote-desktop session through the portal, as a state machine fed with
// the portal's answers: CreateSession, SelectDevices, SelectSources (when the portal shares
// monitors), Start. Each step is a request the portal answers later with a Response signal;
// the bus side sends what Next() names and hands the answer back here.

#include <cstdint>
#include <string>
#include <vector>

#include "input/portal/StreamLayout.h"

namespace zeltrak::input::portal {

// The device and source bits and the persistence mode of the portal's interfaces.
inline constexpr std::uint32_t kKeyboardDevice = 1;
inline constexpr std::uint32_t kPointerDevice = 2;
inline constexpr std::uint32_t kMonitorSource = 1;
// Kept until the user withdraws it.
inline constexpr std::uint32_t kPersistUntilRevoked = 2;
// The first RemoteDesktop version that takes persist_mode and restore_token.
inline constexpr std::uint32_t kPersistingVersion = 2;

enum class Step { kCreateSession, kSelectDevices, kSelectSources, kStart, kStarted, kFailed };

// One request, with the options it carries besides its handle token.
struct PortalRequest {
  Step step = Step::kCreateSession;
  std::uint32_t deviceTypes = 0;  // SelectDevices
  std::uint32_t persistMode = 0;  // SelectDevices; 0: not sent
  std::string restoreToken;       // SelectDevices; empty: not sent
  std::uint32_t sourceTypes = 0;  // SelectSources
  bool multipleSources = false;   // SelectSources
  friend bool operator==(const PortalRequest&, const PortalRequest&) = default;
};

// A Response, with the results the steps read.
struct PortalResponse {
  std::uint32_t code = 0;             // 0 granted, 1 refused by the user, 2 ended otherwise
  std::string sessionHandle;          // CreateSession
  std::uint32_t devices = 0;          // Start
  std::vector<PortalStream> streams;  // Start
  std::string restoreToken;           // Start, from persisting portals
};

class Handshake {
 public:
  // `version`: the RemoteDesktop interface's; `screenCast`: whether the portal shares monitors.
  Handshake(std::uint32_t version, bool screenCast, std::string savedToken);

  Step Current() const { return step_; }
  // The request for the current step (only while neither started nor failed).
  PortalRequest Next() const;
  void Answer(const PortalResponse& response);
  // No answer came (a call failed, the wait ran out, the session closed): the session fails.
  void Fail(std::string why);

  const std::string& SessionHandle() const { return session_; }
  const std::vector<PortalStream>& Streams() const { return streams_; }
  // The token to keep for the next start; empty when the portal gave none.
  const std::string& NewToken() const { return newToken_; }
  // Why the session failed, for the user.
  const std::string& Failure() const { return failure_; }

 private:
  std::uint32_t version_;
  bool screenCast_;
  std::string savedToken_;
  Step step_ = Step::kCreateSession;
  std::string session_;
  std::vector<PortalStream> streams_;
  std::string newToken_;
  std::string failure_;
};

// The step's method name on the bus ("CreateSession" ...).
const char* MethodOf(Step step);

}  // namespace zeltrak::input::portal
