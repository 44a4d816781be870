// The resolution the X11 backend reads from the desktop: Xft.dpi in the X
// resources first, else the screen's physical size.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "platform/display/x11/x11_display.h"
#include "platform/display/x11/x11_impl.h"
#include "xvfb.h"

#include "platform/display/x11/xlib.h"

namespace {

using plat::display::X11Display;
using plat::display::xft_dpi_of_resources;

// The name becomes the test's suffix, so gtest needs it unique and free of spaces and punctuation.
// A null resources string stands for a server that has no resources at all.
struct ResourceCase {
  const char *name;
  const char *resources;
  double dpi;  // 0: none stated
};

// gtest finds this by argument type; without it a failing case is shown as the raw bytes of the
// struct.
void PrintTo(const ResourceCase &c, std::ostream *os) { *os << c.name; }

class XftDpi : public ::testing::TestWithParam<ResourceCase> {};

TEST_P(XftDpi, IsReadFromTheResourceString) {
  EXPECT_DOUBLE_EQ(xft_dpi_of_resources(GetParam().resources), GetParam().dpi);
}

INSTANTIATE_TEST_SUITE_P(
    Resources, XftDpi,
    ::testing::Values(ResourceCase{"Alone", "Xft.dpi:\t192\n", 192},
                      ResourceCase{"AmongOthers", "Xcursor.size:\t48\nXft.dpi: 144\nXft.hinting:\t1\n", 144},
                      ResourceCase{"Fractional", "Xft.dpi:\t120.5\n", 120.5},
                      ResourceCase{"ByWildcard", "*dpi:\t168\n", 168},
                      ResourceCase{"OtherProgramsOnly", "XTerm.dpi:\t200\n", 0},
                      ResourceCase{"NotANumber", "Xft.dpi:\tlarge\n", 0},
                      ResourceCase{"Negative", "Xft.dpi:\t-96\n", 0},
                      ResourceCase{"Empty", "", 0}, ResourceCase{"Missing", nullptr, 0}),
    [](const ::testing::TestParamInfo<ResourceCase> &info) { return std::string(info.param.name); });

class X11Resolution : public ::testing::Test {
 protected:
  // gtest runs TearDown even after a skip or a failed assertion here, so probe_ may still be null
  // there.
  void SetUp() override {
    if (!testdisplay::xvfb_installed()) GTEST_SKIP() << "Xvfb is not installed";
    server_ = std::make_unique<testdisplay::Xvfb>();
    ASSERT_TRUE(server_->running()) << server_->error();
    probe_ = XOpenDisplay(server_->name().c_str());
    ASSERT_NE(probe_, nullptr);
  }
  void TearDown() override {
    // The connection closes while its server still runs: XCloseDisplay talks to the server, and
    // Xlib ends the process when that link is dead.
    if (probe_) XCloseDisplay(probe_);
    server_.reset();
  }

  // What a desktop's settings daemon does when the user picks a scale.
  void SetResources(const std::string &text) {
    Atom property = XInternAtom(probe_, "RESOURCE_MANAGER", False);
    XChangeProperty(probe_, DefaultRootWindow(probe_), property, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(text.data()), int(text.size()));
    // XSync returns once the server has handled the change, so a display opened afterwards finds
    // the new text.
    XSync(probe_, False);
  }

  // A failed open gives -1, which equals none of the expected resolutions.
  double Opened() {
    std::string why;
    auto display = X11Display::open(server_->name(), &why);
    EXPECT_NE(display, nullptr) << why;
    return display ? display->dots_per_inch() : -1;
  }

  std::unique_ptr<testdisplay::Xvfb> server_;
  ::Display *probe_ = nullptr;
};

TEST_F(X11Resolution, WithoutXftDpiTheScreensPhysicalSizeCounts) {
  const int screen = DefaultScreen(probe_);
  // Pixels per millimetre times 25.4 gives dots per inch: 1024 pixels over 260 mm are about
  // 100.04.
  const double physical = DisplayWidth(probe_, screen) * 25.4 / DisplayWidthMM(probe_, screen);
  EXPECT_DOUBLE_EQ(Opened(), physical);
}

TEST_F(X11Resolution, XftDpiInTheResourcesComesFirst) {
  // Another resource stands first, so the value has to be found by its name.
  SetResources("Xft.antialias:\t1\nXft.dpi:\t192\n");
  EXPECT_DOUBLE_EQ(Opened(), 192);
}

}  // namespace
