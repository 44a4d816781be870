// What the X11 backend's tests share: a private Xvfb, the display under
// test on it with its events in a log, a probe connection of the test's
// own to look with, and a poll for what the server comes to show.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/display/x11/x11_display.h"
#include "event_log.h"
#include "xvfb.h"

#include "platform/display/x11/xlib.h"

namespace testdisplay {

// Polls until cond holds; the long limit is a safety net, not a timing.
template <typename F>
bool eventually(F cond, std::chrono::seconds limit = std::chrono::seconds(20)) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return cond();
}

// For a fixture beside its ::testing::Test base.
class X11Connection {
 protected:
  // Skips the test without Xvfb; a failure when anything does not start.
  void OpenX11(int width = 1024, int height = 768, int depth = 24) {
    if (!xvfb_installed()) GTEST_SKIP() << "Xvfb is not installed";
    server_ = std::make_unique<Xvfb>(width, height, depth);
    ASSERT_TRUE(server_->running()) << server_->error();
    std::string why;
    display_ = plat::display::X11Display::open(server_->name(), &why);
    ASSERT_NE(display_, nullptr) << why;
    display_->set_sink(log_.sink());
    probe_ = XOpenDisplay(server_->name().c_str());
    ASSERT_NE(probe_, nullptr);
  }

  // Clients go before their server, so no connection breaks under them.
  void CloseX11() {
    if (probe_) XCloseDisplay(probe_);
    probe_ = nullptr;
    display_.reset();
    server_.reset();
  }

  // Until the server has the window on the screen.
  bool BecomesViewable(Window window) {
    return eventually([&] {
      XWindowAttributes attributes;
      return XGetWindowAttributes(probe_, window, &attributes) && attributes.map_state == IsViewable;
    });
  }

  std::unique_ptr<Xvfb> server_;
  std::unique_ptr<plat::display::X11Display> display_;
  ::Display *probe_ = nullptr;
  EventLog log_;
};

}  // namespace testdisplay
