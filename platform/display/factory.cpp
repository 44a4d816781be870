// The one place that chooses the display backend.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "display.h"
#include "platform/display/headless/headless_display.h"
#include "platform/display/x11/x11_display.h"

namespace plat::display {
namespace {

// One flag serves every caller, so only the first reason given in the process is printed and later
// fallbacks are silent.
void say_once(const std::string &why) {
  static std::once_flag once;
  std::call_once(once, [&] { std::fprintf(stderr,
                 "os2plat: %s, so nothing can be shown: run it in your desktop session, set DISPLAY to a "
                 "running X server, or start it with scripts/run.sh, which makes a virtual one "
                 "(PLAT_DISPLAY=headless runs it unseen without this note)\n",
                 why.c_str()); });
}

// Touch the pointer only with slot_mutex() held; the reference carries no lock of its own.
std::unique_ptr<Display> &slot() {
  static std::unique_ptr<Display> display;
  return display;
}

std::mutex &slot_mutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

std::unique_ptr<Display> open_display() {
  const char *choice = std::getenv("PLAT_DISPLAY");
  std::string wanted = choice ? choice : "";
  if (wanted == "headless") return HeadlessDisplay::from_env();
  // An unknown value is reported and then treated like x11; being non-empty, it also skips the
  // PLAT_TEST check.
  if (!wanted.empty() && wanted != "x11")
    std::fprintf(stderr, "os2plat: PLAT_DISPLAY=\"%s\" is neither headless nor x11\n", wanted.c_str());
  // Tests never put windows on a developer's screen unless they ask to.
  if (wanted.empty() && std::getenv("PLAT_TEST")) return HeadlessDisplay::from_env();

  const char *name = std::getenv("DISPLAY");
  if (!name || !*name) {
    say_once("DISPLAY is not set");
    return HeadlessDisplay::from_env();
  }
  std::string why;
  if (auto x11 = X11Display::open(name, &why)) return x11;
  say_once(why);
  return HeadlessDisplay::from_env();
}

// The lock is held while opening, so two threads arriving first still share one display. The
// reference lasts until set_the() swaps the display out and its new owner drops it.
Display &the() {
  std::lock_guard<std::mutex> lock(slot_mutex());
  auto &display = slot();
  if (!display) display = open_display();
  return *display;
}

// The old display is handed back so that its destructor runs after the lock is released. A null
// argument makes the next the() open a fresh one.
std::unique_ptr<Display> set_the(std::unique_ptr<Display> display) {
  std::unique_ptr<Display> old;
  {
    std::lock_guard<std::mutex> lock(slot_mutex());
    old = std::move(slot());
    slot() = std::move(display);
  }
  return old;
}

}  // namespace plat::display
