// What the X server holds, and what a window manager does, for the end-to-end tests:
//   x_state held           keys held down (X key codes) and pointer buttons held, as
//                          "keys: 50 62" and "buttons: 1 3" (empty lists when none)
//   x_state close WINDOW   asks the window to close with WM_DELETE_WINDOW, as a window
//                          manager's close box does
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int PrintHeld(Display* display) {
  char keys[32] = {};
  XQueryKeymap(display, keys);
  std::string keyList;
  for (int code = 0; code < 256; ++code) {
    if ((keys[code / 8] >> (code % 8)) & 1) keyList += " " + std::to_string(code);
  }
  Window root = 0;
  Window child = 0;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned int mask = 0;
  XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &mask);
  std::string buttonList;
  const unsigned int buttonMasks[] = {Button1Mask, Button2Mask, Button3Mask, Button4Mask,
                                      Button5Mask};
  for (int i = 0; i < 5; ++i) {
    if (mask & buttonMasks[i]) buttonList += " " + std::to_string(i + 1);
  }
  std::printf("keys:%s\nbuttons:%s\n", keyList.c_str(), buttonList.c_str());
  return 0;
}

int Close(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  if (XSendEvent(display, window, False, NoEventMask, &event) == 0) return 1;
  XSync(display, False);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "x_state: cannot open the display\n");
    return 2;
  }
  int status = 2;
  if (argc == 2 && std::strcmp(argv[1], "held") == 0) {
    status = PrintHeld(display);
  } else if (argc == 3 && std::strcmp(argv[1], "close") == 0) {
    status = Close(display, static_cast<Window>(std::strtoul(argv[2], nullptr, 0)));
  } else {
    std::fprintf(stderr, "usage: x_state held | x_state close WINDOW\n");
  }
  XCloseDisplay(display);
  return status;
}
