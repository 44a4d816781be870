// Times a program from its start to its first window mapped and painted on
// the X server, from outside the program.
//   first_paint [-n RUNS] [-t TITLE] -- PROGRAM [ARG ...]
// Each run starts the program, watches the screen with the damage extension
// and stops the clock when a newly mapped top-level window (with TITLE in its
// name, when given) no longer shows one uniform colour: the server has the
// program's own pixels, not just the window's background.  The program is
// then ended with SIGTERM and waited for.  Prints every run and the median
// in milliseconds.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char **environ;

namespace {

double now_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

std::string name_of(Display *dpy, Window w) {
  Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
  Atom net_name = XInternAtom(dpy, "_NET_WM_NAME", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char *data = nullptr;
  std::string name;
  if (XGetWindowProperty(dpy, w, net_name, 0, 256, False, utf8, &type, &format, &count, &after, &data) == Success &&
      data) {
    name.assign(reinterpret_cast<char *>(data), count);
    XFree(data);
  }
  if (name.empty()) {
    char *plain = nullptr;
    if (XFetchName(dpy, w, &plain) && plain) {
      name = plain;
      XFree(plain);
    }
  }
  return name;
}

// True when the window shows more than one colour.
bool painted(Display *dpy, Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(dpy, w, &a) || a.map_state != IsViewable) return false;
  XImage *image = XGetImage(dpy, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (!image) return false;
  unsigned long first = XGetPixel(image, 0, 0);
  bool mixed = false;
  for (int y = 0; y < a.height && !mixed; ++y)
    for (int x = 0; x < a.width; ++x)
      if (XGetPixel(image, x, y) != first) {
        mixed = true;
        break;
      }
  XDestroyImage(image);
  return mixed;
}

// One run: ms from the start to the first paint, or -1.
double run_once(Display *dpy, char **command, const char *title, double timeout_ms) {
  Window root = DefaultRootWindow(dpy);
  XSelectInput(dpy, root, SubstructureNotifyMask);
  Damage damage = XDamageCreate(dpy, root, XDamageReportRawRectangles);
  int damage_event = 0, damage_error = 0;
  XDamageQueryExtension(dpy, &damage_event, &damage_error);
  XSync(dpy, False);
  while (XPending(dpy)) {
    XEvent skip;
    XNextEvent(dpy, &skip);
  }
  double start = now_ms();
  pid_t pid = 0;
  if (posix_spawnp(&pid, command[0], nullptr, nullptr, command, environ) != 0) {
    std::perror(command[0]);
    return -1;
  }
  std::vector<Window> mapped;
  double result = -1;
  while (result < 0 && now_ms() - start < timeout_ms) {
    if (!XPending(dpy)) {
      pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
      poll(&fd, 1, 50);
      if (!XPending(dpy)) continue;
    }
    XEvent e;
    XNextEvent(dpy, &e);
    if (e.type == MapNotify && e.xmap.event == root) {
      if (!title || name_of(dpy, e.xmap.window).find(title) != std::string::npos) {
        mapped.push_back(e.xmap.window);
        if (painted(dpy, e.xmap.window)) result = now_ms() - start;
      }
    } else if (e.type == damage_event + XDamageNotify) {
      double at = now_ms();
      for (Window w : mapped)
        if (painted(dpy, w)) {
          result = at - start;
          break;
        }
    }
  }
  XDamageDestroy(dpy, damage);
  XSelectInput(dpy, root, NoEventMask);
  XSync(dpy, False);
  kill(pid, SIGTERM);
  int status;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return result;
}

}  // namespace

int main(int argc, char **argv) {
  int runs = 5;
  const char *title = nullptr;
  int i = 1;
  for (; i < argc; ++i) {
    if (!std::strcmp(argv[i], "-n") && i + 1 < argc) runs = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "-t") && i + 1 < argc) title = argv[++i];
    else if (!std::strcmp(argv[i], "--")) { ++i; break; }
    else break;
  }
  if (i >= argc || runs < 1) {
    std::fprintf(stderr, "usage: first_paint [-n RUNS] [-t TITLE] -- PROGRAM [ARG ...]\n");
    return 2;
  }
  Display *dpy = XOpenDisplay(nullptr);
  int event_base, error_base;
  if (!dpy || !XDamageQueryExtension(dpy, &event_base, &error_base)) {
    std::fprintf(stderr, "first_paint: no display with the damage extension\n");
    return 2;
  }
  std::vector<double> times;
  for (int r = 0; r < runs; ++r) {
    double ms = run_once(dpy, argv + i, title, 10000);
    if (ms < 0) {
      std::fprintf(stderr, "first_paint: run %d: no window painted\n", r + 1);
      return 1;
    }
    std::printf("run %d: %.1f ms\n", r + 1, ms);
    times.push_back(ms);
  }
  std::sort(times.begin(), times.end());
  std::printf("first paint ms: min %.1f median %.1f max %.1f\n", times.front(), times[times.size() / 2],
              times.back());
  XCloseDisplay(dpy);
  return 0;
}
