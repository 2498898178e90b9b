#pragma once
// The desktop backend through the RemoteDesktop portal (GNOME, KDE Plasma): pointer, buttons
// and keys as input calls of a started session. The portal has no pointer query: the backend
// answers the position it last set (the layout's centre before the first move), as the other
// Wayland backends do; the screen is the bounding box of the shared monitors.

#include <memory>

#include "input/DesktopInput.h"
#include "input/portal/RemoteInput.h"
#include "input/portal/StreamLayout.h"

namespace zeltrak::input::portal {

// `session` outlives nothing here: the backend owns it.
std::unique_ptr<DesktopInput> MakePortalDesktop(std::unique_ptr<RemoteInput> session,
                                                StreamLayout layout);

}  // namespace zeltrak::input::portal
