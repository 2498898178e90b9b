#pragma once
// The RemoteDesktop portal over the session bus (Qt DBus). Needs the application object: the
// portal answers each request later, by a signal, which a bounded wait on the event loop takes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "input/DesktopInput.h"

namespace zeltrak::input::portal {

// What the session bus offers; remoteDesktopVersion 0: no RemoteDesktop portal.
struct PortalOffer {
  std::uint32_t remoteDesktopVersion = 0;
  bool screenCast = false;
  std::string reason;  // why there is none, for the user
};

// Asks the portal for its interfaces' versions (starting it if the bus activates it).
PortalOffer ProbePortal();

struct PortalOpening {
  std::unique_ptr<DesktopInput> desktop;  // nullptr on failure
  std::string error;                      // why, on failure
};

// Opens a session, through the desktop's permission dialog unless a saved restore token spares
// it, and saves the token the portal gives back. `onClosed` is called once, with the reason,
// if the desktop ends the session while the backend is in use.
PortalOpening OpenPortalDesktop(const PortalOffer& offer,
                                std::function<void(const std::string&)> onClosed);

}  // namespace zeltrak::input::portal
