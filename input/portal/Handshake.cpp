/*
 * Walks a portal session from creation to started or failed, keeping the state but sending nothing
 * itself. The caller sends what Next() describes and passes the reply to Answer(), which checks
 * it, stores its results and moves step_ on. Started and failed are final: no later reply or
 * failure changes them.
 */
#include "input/portal/Handshake.h"

#include <utility>

namespace zeltrak::input::portal {

Handshake::Handshake(std::uint32_t version, bool screenCast, std::string savedToken)
    : version_(version), screenCast_(screenCast), savedToken_(std::move(savedToken)) {}

PortalRequest Handshake::Next() const {
  PortalRequest r;
  r.step = step_;
  switch (step_) {
    case Step::kSelectDevices:
      r.deviceTypes = kKeyboardDevice | kPointerDevice;
      // Older portals know neither option: they ask at every start.
      if (version_ >= kPersistingVersion) {
        r.persistMode = kPersistUntilRevoked;
        r.restoreToken = savedToken_;
      }
      break;
    case Step::kSelectSources:
      r.sourceTypes = kMonitorSource;
      r.multipleSources = true;
      break;
    default:
      break;
  }
  return r;
}

void Handshake::Answer(const PortalResponse& response) {
  // A reply that comes in after the caller gave up through Fail() must not revive the session.
  if (step_ == Step::kStarted || step_ == Step::kFailed) return;
  if (response.code != 0) {
    Fail(response.code == 1 ? std::string(MethodOf(step_)) + " was refused"
                            : std::string(MethodOf(step_)) + " was ended by the portal");
    return;
  }
  switch (step_) {
    case Step::kCreateSession:
      if (response.sessionHandle.empty()) return Fail("CreateSession gave no session");
      session_ = response.sessionHandle;
      step_ = Step::kSelectDevices;
      return;
    case Step::kSelectDevices:
      // Without screen casting there are no monitors to choose, so the session goes straight to
      // Start.
      step_ = screenCast_ ? Step::kSelectSources : Step::kStart;
      return;
    case Step::kSelectSources:
      step_ = Step::kStart;
      return;
    case Step::kStart: {
      constexpr std::uint32_t kBoth = kKeyboardDevice | kPointerDevice;
      // Both bits must be granted: the mask is 3, so an answer of 1 (keyboard only) fails, while 7
      // passes because further bits are masked off.
      if ((response.devices & kBoth) != kBoth) {
        return Fail("remote control of the keyboard and the pointer was not granted");
      }
      streams_ = response.streams;
      newToken_ = response.restoreToken;
      step_ = Step::kStarted;
      return;
    }
    case Step::kStarted:
    case Step::kFailed:
      return;
  }
}

void Handshake::Fail(std::string why) {
  // The first reason is the one kept, so a follow-up error cannot hide the cause.
  if (step_ == Step::kStarted || step_ == Step::kFailed) return;
  step_ = Step::kFailed;
  failure_ = std::move(why);
}

const char* MethodOf(Step step) {
  switch (step) {
    case Step::kCreateSession:
      return "CreateSession";
    case Step::kSelectDevices:
      return "SelectDevices";
    case Step::kSelectSources:
      return "SelectSources";
    case Step::kStart:
      return "Start";
    case Step::kStarted:
    case Step::kFailed:
      break;
  }
  return "";
}

}  // namespace zeltrak::input::portal
