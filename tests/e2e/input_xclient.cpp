// A plain X client for the end-to-end tests: opens a window at the given place, keeps the
// keyboard focus, and prints every button and key event that reaches it, one line each:
//   ButtonPress 1 960 540        (button, pointer position on the root window)
//   KeyPress a 'A'               (the key's unshifted keysym, then the text it typed, if any)
// Prints "READY" once the window is mapped and focused. Ends after the given number of seconds.
// With a TEXT-FILE, the text each key press types (as an application reads it, through an
// input context, in UTF-8) is appended to that file as well.
// Usage: input_xclient X Y WIDTH HEIGHT [SECONDS [TEXT-FILE]]

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: input_xclient X Y WIDTH HEIGHT [SECONDS]\n");
    return 2;
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::setlocale(LC_ALL, "C.UTF-8");
  XSetLocaleModifiers("");
  std::FILE* typed = argc > 6 ? std::fopen(argv[6], "a") : nullptr;
  if (argc > 6 && typed == nullptr) {
    std::fprintf(stderr, "input_xclient: cannot open %s\n", argv[6]);
    return 1;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "input_xclient: cannot open display\n");
    return 1;
  }
  const auto lifetime = std::chrono::seconds(argc > 5 ? std::atoi(argv[5]) : 120);
  const auto end = std::chrono::steady_clock::now() + lifetime;
  const Window window = XCreateSimpleWindow(
      display, DefaultRootWindow(display), std::atoi(argv[1]), std::atoi(argv[2]),
      static_cast<unsigned>(std::atoi(argv[3])), static_cast<unsigned>(std::atoi(argv[4])), 0,
      BlackPixel(display, DefaultScreen(display)), WhitePixel(display, DefaultScreen(display)));
  XStoreName(display, window, "input_xclient");
  XSelectInput(display, window,
               KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                   FocusChangeMask | StructureNotifyMask);
  XMapRaised(display, window);
  XFlush(display);
  XIM inputMethod = typed != nullptr ? XOpenIM(display, nullptr, nullptr, nullptr) : nullptr;
  XIC inputContext = inputMethod != nullptr
                         ? XCreateIC(inputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                                     XNClientWindow, window, XNFocusWindow, window, nullptr)
                         : nullptr;
  if (typed != nullptr && inputContext == nullptr) {
    std::fprintf(stderr, "input_xclient: no input context for UTF-8 text\n");
    return 1;
  }

  while (std::chrono::steady_clock::now() < end) {
    if (XPending(display) == 0) {
      pollfd pfd{ConnectionNumber(display), POLLIN, 0};
      poll(&pfd, 1, 200);
      continue;
    }
    XEvent ev;
    XNextEvent(display, &ev);
    if (inputContext != nullptr && XFilterEvent(&ev, None)) continue;
    switch (ev.type) {
      case MappingNotify:
        // Keys may be given new symbols at any time, as a client must expect.
        XRefreshKeyboardMapping(&ev.xmapping);
        break;
      case MapNotify:
        XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
        XSync(display, False);
        std::printf("READY\n");
        break;
      case FocusOut:
        // Whoever took the focus, the keys are meant for this window.
        XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
        break;
      case ButtonPress:
      case ButtonRelease:
        std::printf("%s %u %d %d\n", ev.type == ButtonPress ? "ButtonPress" : "ButtonRelease",
                    ev.xbutton.button, ev.xbutton.x_root, ev.xbutton.y_root);
        break;
      case KeyPress:
      case KeyRelease: {
        const KeySym unshifted = XLookupKeysym(&ev.xkey, 0);
        const char* name = unshifted != NoSymbol ? XKeysymToString(unshifted) : nullptr;
        char text[16] = {};
        const int length = XLookupString(&ev.xkey, text, sizeof text - 1, nullptr, nullptr);
        const bool printable = length == 1 && text[0] > ' ' && text[0] < 127;
        std::printf("%s %s%s%s%s\n", ev.type == KeyPress ? "KeyPress" : "KeyRelease",
                    name != nullptr ? name : "NoSymbol", printable ? " '" : "",
                    printable ? text : "", printable ? "'" : "");
        if (inputContext != nullptr && ev.type == KeyPress) {
          char utf8[64] = {};
          Status status = 0;
          const int n = Xutf8LookupString(inputContext, &ev.xkey, utf8, sizeof utf8 - 1, nullptr,
                                           &status);
          if (n > 0 && (status == XLookupChars || status == XLookupBoth)) {
            std::fwrite(utf8, 1, static_cast<std::size_t>(n), typed);
            std::fflush(typed);
          }
        }
        break;
      }
      default:
        break;
    }
  }
  if (inputContext != nullptr) XDestroyIC(inputContext);
  if (inputMethod != nullptr) XCloseIM(inputMethod);
  if (typed != nullptr) std::fclose(typed);
  XCloseDisplay(display);
  return 0;
}
