#pragma once
// How the window takes the pointer on X11.

namespace zeltrak::app {

// On X11, has Qt take the pointer as core events rather than through XInput 2. With XInput 2
// Qt asks the server about every scrolling device each time the pointer enters the window, a
// round trip each, and a cursor that Zeltrak moves across the desktop enters it again and
// again. The window needs nothing XInput 2 adds but pixel-exact touchpad scrolling of the log,
// which then scrolls by lines. ZELTRAK_XINPUT2=1 keeps XInput 2, and a QT_XCB_NO_XI2 the user
// set is left as it is. Call before the application object is made.
void PreferCorePointerEvents();

}  // namespace zeltrak::app
