// Asks an X window to close the way a window manager does: a
// WM_PROTOCOLS client message with WM_DELETE_WINDOW.  For the end-to-end
// scripts (xdotool's windowclose destroys the window instead).
//
//   xdelete WINDOW_ID
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: xdelete WINDOW_ID\n");
    return 2;
  }
  char *end = nullptr;
  unsigned long window = std::strtoul(argv[1], &end, 0);
  if (!end || *end || !window) {
    std::fprintf(stderr, "xdelete: \"%s\" is not a window id\n", argv[1]);
    return 2;
  }
  Display *display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "xdelete: cannot open the display\n");
    return 1;
  }
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  Status sent = XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  XCloseDisplay(display);
  return sent ? 0 : 1;
}
