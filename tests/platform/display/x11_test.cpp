// The X11 backend against a private Xvfb, looked at by a second client.
#include "platform/display/x11/x11_display.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Xlib last, then the wrapper that drops its None, Expose and focus macros.
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>

#include "x11_connection.h"

namespace {

using namespace plat::display;

// X counts y from the top, surfaces from the bottom. A rectangle's top edge in X is 768 - (y +
// height), while a single point is 768 - 1 - y.
constexpr int kScreenHeight = 768;

using testdisplay::eventually;

// Tests act through display_, read its events from log_, and use probe_ to look at the server or
// to feed it input. The server keeps no order between requests of two connections, so a result of
// one that is seen through the other is polled with eventually.
class X11 : public ::testing::Test, protected testdisplay::X11Connection {
 protected:
  void SetUp() override { OpenX11(); }
  void TearDown() override { CloseX11(); }

  // Returns once the server reports the window viewable, because X refuses the focus to a window
  // that is not. The checks are EXPECTs since gtest's ASSERT macros cannot leave a function that
  // returns a value.
  SurfaceId open_shown(Rect geometry, uint64_t user = 0) {
    SurfaceId id = display_->create_surface({geometry, user, 0});
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(display_->set_visible(id, true));
    EXPECT_TRUE(BecomesViewable(display_->window_of(id)));
    return id;
  }

  // A window property as bytes (format 8) or longs (format 32).
  std::vector<unsigned char> property8(Window w, const char *name, Atom *type = nullptr) {
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    // The length counts 32-bit units, so 1 << 16 reads up to 256 KiB. AnyPropertyType accepts
    // whatever type is stored and reports it in actual.
    XGetWindowProperty(probe_, w, XInternAtom(probe_, name, False), 0, 1 << 16, False, AnyPropertyType, &actual,
                       &format, &count, &after, &data);
    std::vector<unsigned char> bytes;
    // A property that is missing comes back with format 0, so the caller gets an empty vector, as
    // it does for one of another format.
    if (data && format == 8) bytes.assign(data, data + count);
    if (data) XFree(data);
    if (type) *type = actual;
    return bytes;
  }

  std::vector<long> property32(Window w, const char *name) {
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    XGetWindowProperty(probe_, w, XInternAtom(probe_, name, False), 0, 1 << 16, False, AnyPropertyType, &actual,
                       &format, &count, &after, &data);
    std::vector<long> values;
    // Xlib delivers format 32 as an array of long, even where long has 64 bits; reading it as
    // 32-bit integers would give wrong values there.
    if (data && format == 32) values.assign(reinterpret_cast<long *>(data), reinterpret_cast<long *>(data) + count);
    if (data) XFree(data);
    return values;
  }

  static std::string text(const std::vector<unsigned char> &bytes) { return {bytes.begin(), bytes.end()}; }

  // The top-left corner of a window on the root, as X counts.
  void root_position(Window w, int &x, int &y) {
    Window child;
    XTranslateCoordinates(probe_, w, DefaultRootWindow(probe_), 0, 0, &x, &y, &child);
  }

  // Keys tapped before the focus has arrived would go elsewhere, so this waits for the event. A
  // failed ASSERT leaves just this helper; the calling test runs on with the failure recorded.
  void activate_and_wait(SurfaceId id) {
    ASSERT_TRUE(display_->activate(id));
    ASSERT_TRUE(log_.wait_for([id](const Event &e) { return e.type == EventType::FocusIn && e.surface == id; }));
  }

  // XTest presses key codes, and the server's keyboard map decides what they mean. The modifier
  // goes down before the key and up after it, so that both the press and the release carry it.
  void tap(KeySym sym, KeySym modifier = 0) {
    KeyCode mod = modifier ? XKeysymToKeycode(probe_, modifier) : 0;
    // A keysym without a key gives code 0, which is caught here before anything is pressed.
    KeyCode code = XKeysymToKeycode(probe_, sym);
    ASSERT_NE(code, 0) << "no key for keysym " << sym;
    if (mod) XTestFakeKeyEvent(probe_, mod, True, CurrentTime);
    XTestFakeKeyEvent(probe_, code, True, CurrentTime);
    XTestFakeKeyEvent(probe_, code, False, CurrentTime);
    if (mod) XTestFakeKeyEvent(probe_, mod, False, CurrentTime);
    // After this the server has handled the presses, but the display may not have read them yet:
    // callers still have to wait for the events.
    XSync(probe_, False);
  }

  // Puts keysym on a key code nothing uses, for characters the default
  // keyboard lacks.
  void map_spare_key(KeySym sym) {
    int min = 0, max = 0, per = 0;
    XDisplayKeycodes(probe_, &min, &max);
    // The result holds per keysyms for each code, starting at min. With min 8 and 7 per code, code
    // 10 begins at index (10 - 8) * 7 = 14.
    KeySym *map = XGetKeyboardMapping(probe_, min, max - min + 1, &per);
    for (int code = max; code >= min; --code) {
      bool unused = true;
      // A code is spare when none of its positions, shifted ones included, carries a keysym.
      for (int i = 0; i < per; ++i) unused = unused && map[(code - min) * per + i] == NoSymbol;
      if (unused) {
        XChangeKeyboardMapping(probe_, code, 1, &sym, 1);
        XSync(probe_, False);
        XFree(map);
        // tap looks keysyms up through this same connection, so the new key must be visible to it
        // before the helper returns.
        ASSERT_TRUE(eventually([&] { return XKeysymToKeycode(probe_, sym) != 0; }));
        return;
      }
    }
    XFree(map);
    FAIL() << "no spare key code";
  }

};

TEST_F(X11, SurfaceIsAWindowOfItsOwnWithNameClassIconAndPlace) {
  EXPECT_EQ(display_->screen(), (Rect{0, 0, 1024, kScreenHeight}));
  SurfaceId id = display_->create_surface({{100, 200, 300, 150}, 0, 0});
  ASSERT_NE(id, 0u);
  // The escapes are CP437 bytes: 0x82 and 0xC4. The window's two name properties below hold the
  // same title in two other encodings.
  ASSERT_TRUE(display_->set_title(id, "Tarvo - \x82v\x82nement \xC4"));  // CP437 é and ─
  // ARGB pixels, row by row from the top: opaque red and opaque green, then half transparent blue
  // and a fully transparent corner.
  const uint32_t icon[4] = {0xFFFF0000, 0xFF00FF00, 0x800000FF, 0x00000000};
  ASSERT_TRUE(display_->set_icon(id, 2, 2, icon));
  ASSERT_TRUE(display_->set_visible(id, true));
  Window w = display_->window_of(id);
  ASSERT_NE(w, 0u);
  // The server handles one connection's requests in order, so when the window is viewable, the
  // title and icon sent before the map are in place too.
  ASSERT_TRUE(eventually([&] {
    XWindowAttributes a;
    return XGetWindowAttributes(probe_, w, &a) && a.map_state == IsViewable;
  }));

  Window root, parent, *children = nullptr;
  unsigned count = 0;
  XQueryTree(probe_, w, &root, &parent, &children, &count);
  if (children) XFree(children);
  // No window manager runs here to put the window into a frame, so its parent has to be the root
  // itself.
  EXPECT_EQ(parent, root) << "a top-level window";

  int x = 0, y = 0;
  root_position(w, x, y);
  EXPECT_EQ(x, 100);
  // The rectangle's upper edge lies 200 + 150 = 350 above the bottom, which X counts as row 768 -
  // 350 = 418.
  EXPECT_EQ(y, kScreenHeight - (200 + 150)) << "y up, measured from the bottom of the screen";
  XWindowAttributes a;
  XGetWindowAttributes(probe_, w, &a);
  EXPECT_EQ(a.width, 300);
  EXPECT_EQ(a.height, 150);

  Atom type = 0;
  EXPECT_EQ(text(property8(w, "_NET_WM_NAME", &type)), "Tarvo - événement ─");
  EXPECT_EQ(type, XInternAtom(probe_, "UTF8_STRING", False));
  // WM_NAME is in Latin-1: é becomes 0xE9, and the line character, which Latin-1 lacks, becomes a
  // question mark.
  EXPECT_EQ(text(property8(w, "WM_NAME")), "Tarvo - \xE9v\xE9nement ?");
  // WM_CLASS is two strings in a row, the instance and the class, and the zero that ends each
  // belongs to the property.
  EXPECT_EQ(property8(w, "WM_CLASS"), (std::vector<unsigned char>{'r', 'e', 'c', 'o', 'r', 'd', 0,
                                                                  'r', 'e', 'c', 'o', 'r', 'd', 0}));
  std::vector<long> icon_property = property32(w, "_NET_WM_ICON");
  // With a 64-bit long, red arrives as 0xFFFFFFFFFFFF0000 and would not equal 0xFFFF0000 without
  // the mask.
  for (long &value : icon_property) value &= 0xFFFFFFFF;  // Xlib widens 32-bit items with their sign
  // The icon at the three sizes a desktop picks from, each a width, a
  // height and the pixels from the top; the corners keep their colours.
  std::vector<int> sides;
  // Each block takes 2 + width * height values: 258 for side 16, so the next starts at 258; 1026
  // for side 32, so the last starts at 1284. The assertions in the loop stop the walk before a
  // wrong size can lead it past the end.
  for (size_t at = 0; at + 2 <= icon_property.size();) {
    const long width = icon_property[at], height = icon_property[at + 1];
    ASSERT_EQ(width, height);
    ASSERT_LE(at + 2 + width * height, icon_property.size());
    const long *pixels = icon_property.data() + at + 2;
    sides.push_back(static_cast<int>(width));
    EXPECT_EQ(pixels[0], 0xFFFF0000) << width;
    EXPECT_EQ(pixels[width - 1], 0xFF00FF00) << width;
    // The half transparent corner is compared by its alpha and blue bytes, leaving red and green
    // out.
    EXPECT_EQ(pixels[(height - 1) * width] & 0xFF0000FF, 0x800000FF) << width;
    // For the transparent corner just the alpha counts, since its colour cannot be seen.
    EXPECT_EQ(pixels[height * width - 1] >> 24, 0) << width;
    at += 2 + width * height;
  }
  EXPECT_EQ(sides, (std::vector<int>{16, 32, 48}));
  char host[256] = "";
  // One byte less than the buffer is offered, so the last one stays zero and ends the string even
  // if the name is cut.
  gethostname(host, sizeof host - 1);
  EXPECT_EQ(text(property8(w, "WM_CLIENT_MACHINE")), std::string(host));
  EXPECT_EQ(property32(w, "_NET_WM_PID"), (std::vector<long>{getpid()}));
  std::vector<long> motif = property32(w, "_MOTIF_WM_HINTS");
  // The five values are flags, functions, decorations, input mode and status. Bit 2 of the flags
  // makes the third value count; without it a window manager would ignore the zero there.
  ASSERT_EQ(motif.size(), 5u);
  EXPECT_EQ(motif[0] & 2, 2) << "decorations are given";
  EXPECT_EQ(motif[2], 0) << "and there are none";
  std::vector<long> protocols = property32(w, "WM_PROTOCOLS");
  for (const char *protocol : {"WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING"})
    EXPECT_NE(std::find(protocols.begin(), protocols.end(), long(XInternAtom(probe_, protocol, False))),
              protocols.end())
        << protocol;
  EXPECT_EQ(property32(w, "_NET_WM_WINDOW_TYPE"),
            (std::vector<long>{long(XInternAtom(probe_, "_NET_WM_WINDOW_TYPE_NORMAL", False))}));

  // The last field names the owner: 0 made the first surface independent, while id ties this one
  // to it.
  SurfaceId dialog = display_->create_surface({{150, 250, 100, 50}, 0, id});
  Window dw = display_->window_of(dialog);
  Window owner = 0;
  // The probe is another client: the server may serve its question before
  // the display's requests, so wait for the hint to arrive.
  ASSERT_TRUE(eventually([&] { return XGetTransientForHint(probe_, dw, &owner) != 0; }));
  EXPECT_EQ(owner, w);
  EXPECT_EQ(property32(dw, "_NET_WM_WINDOW_TYPE"),
            (std::vector<long>{long(XInternAtom(probe_, "_NET_WM_WINDOW_TYPE_DIALOG", False))}))
      << "a transient window is a dialog";

  // With y at 0 the window rests on the bottom of the screen, so X should report its top at 768 -
  // 100 = 668.
  ASSERT_TRUE(display_->set_geometry(id, {10, 0, 400, 100}));
  // The lambda writes into the outer x, y and a, so a timeout prints the last place and size seen.
  EXPECT_TRUE(eventually([&] {
    root_position(w, x, y);
    XGetWindowAttributes(probe_, w, &a);
    return x == 10 && y == kScreenHeight - 100 && a.width == 400 && a.height == 100;
  })) << x << "," << y << " " << a.width << "x" << a.height;
  ASSERT_TRUE(display_->set_visible(id, false));
  // Hiding unmaps the window but does not destroy it: its attributes can still be read.
  EXPECT_TRUE(eventually([&] { return XGetWindowAttributes(probe_, w, &a) && a.map_state == IsUnmapped; }));
}

TEST_F(X11, PresentedPixelsReachTheScreenTheRightWayUp) {
  SurfaceId id = open_shown({0, 0, 64, 32});
  cairo_surface_t *image = display_->image(id);
  ASSERT_NE(image, nullptr);
  cairo_t *cr = cairo_create(image);
  cairo_set_source_rgb(cr, 0, 0, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 1, 0, 0);
  // Cairo counts rows from the top of the image, so the red block covers columns 0 to 15 and rows
  // 24 to 31.
  cairo_rectangle(cr, 0, 32 - 8, 16, 8);  // surface rect (0, 0, 16, 8): the lower left
  cairo_fill(cr);
  cairo_destroy(cr);
  ASSERT_TRUE(display_->present(id, {0, 0, 64, 32}));
  Window w = display_->window_of(id);
  // Reads one pixel of the window, with y counted from the top. The mask drops the byte that holds
  // no colour, and a failed read gives 0xDEAD, which is neither of the two colours painted.
  auto pixel_at = [&](int x, int y_top) {
    XImage *shot = XGetImage(probe_, w, x, y_top, 1, 1, AllPlanes, ZPixmap);
    unsigned long p = shot ? XGetPixel(shot, 0, 0) & 0xFFFFFF : 0xDEAD;
    if (shot) XDestroyImage(shot);
    return p;
  };
  // The pixels arrive some time after present, so the first look is repeated. Once red is there
  // the image has been put, and the other points are read directly.
  EXPECT_TRUE(eventually([&] { return pixel_at(0, 31) == 0xFF0000; })) << std::hex << pixel_at(0, 31);
  // This is the red block's last column and first row; the next point lies just right of the
  // block. The last one, at the top left, would be red if the image were put upside down.
  EXPECT_EQ(pixel_at(15, 24), 0xFF0000u);
  EXPECT_EQ(pixel_at(16, 31), 0x0000FFu);
  EXPECT_EQ(pixel_at(0, 0), 0x0000FFu);
}

// A hidden window keeps no pixels: none before it is first shown, none
// after it is hidden, and a size change while hidden needs none either.
// Shown again it has an image of its current size to be painted into.
TEST_F(X11, OnlyAShownSurfaceHoldsAnImage) {
  SurfaceId id = display_->create_surface({{20, 20, 300, 200}, 0, 0});
  ASSERT_NE(id, 0u);
  // Creating the surface does not show it, so there is no image yet.
  EXPECT_EQ(display_->image(id), nullptr);
  EXPECT_TRUE(display_->present(id, {0, 0, 300, 200}));  // nothing to put: not an error
  ASSERT_TRUE(display_->set_visible(id, true));
  cairo_surface_t *shown = display_->image(id);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(cairo_image_surface_get_width(shown), 300);
  EXPECT_EQ(cairo_image_surface_get_height(shown), 200);
  ASSERT_TRUE(display_->set_visible(id, false));
  EXPECT_EQ(display_->image(id), nullptr);
  // The new size has to be remembered without an image, because the next show makes one from it.
  ASSERT_TRUE(display_->set_geometry(id, {20, 20, 120, 80}));
  EXPECT_EQ(display_->image(id), nullptr);
  ASSERT_TRUE(display_->set_visible(id, true));
  // The image is asked for again: the pointer from before the hide belongs to an image the display
  // no longer hands out.
  cairo_surface_t *again = display_->image(id);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(cairo_image_surface_get_width(again), 120);
  EXPECT_EQ(cairo_image_surface_get_height(again), 80);
  // What is painted into it is put on the screen.
  EXPECT_TRUE(display_->present(id, {0, 0, 120, 80}));
  display_->destroy_surface(id);
}

TEST_F(X11, KeysFromTheServerArriveWithTheirCharacters) {
  SurfaceId id = open_shown({50, 50, 200, 100}, 42);
  activate_and_wait(id);
  map_spare_key(XK_eacute);
  map_spare_key(XK_EuroSign);
  // The events of the activation are dropped, so the list read below holds what the taps produced.
  log_.clear();
  tap(XK_a);
  tap(XK_a, XK_Shift_L);
  tap(XK_Return);
  tap(XK_F5);
  tap(XK_eacute);
  tap(XK_EuroSign);
  // The shifted letter also brings a press of Shift itself, which is left out so that the six taps
  // match the six entries of want by index.
  auto key_downs = [&] {
    std::vector<Event> downs;
    for (const Event &e : log_.events())
      if (e.type == EventType::KeyDown && e.key != Key::Shift) downs.push_back(e);
    return downs;
  };
  ASSERT_TRUE(eventually([&] { return key_downs().size() >= 6; })) << key_downs().size();
  std::vector<Event> downs = key_downs();
  // A key that types a character has Key::None, except Enter, which has both. ch is the CP437 byte
  // or -1 when there is none: é gives 0x82, the euro sign keeps its code point but has -1, and F5
  // has neither.
  struct Want {
    Key key;
    char32_t codepoint;
    int ch;
    uint16_t mods;
  } want[] = {{Key::None, U'a', 'a', 0},    {Key::None, U'A', 'A', ModShift}, {Key::Enter, U'\r', '\r', 0},
              {Key::F5, 0, -1, 0},          {Key::None, U'é', 0x82, 0},       {Key::None, U'€', -1, 0}};
  for (size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(downs[i].surface, id) << i;
    EXPECT_EQ(downs[i].user, 42u) << i;
    EXPECT_EQ(int(downs[i].key), int(want[i].key)) << i;
    EXPECT_EQ(uint32_t(downs[i].codepoint), uint32_t(want[i].codepoint)) << i;
    EXPECT_EQ(downs[i].ch, want[i].ch) << i;
    EXPECT_EQ(downs[i].mods, want[i].mods) << i;
    // The letter a is tapped twice in a row, but a release lies between, so the second press is no
    // repeat.
    EXPECT_FALSE(downs[i].repeat) << i;
  }
  EXPECT_TRUE(downs[5].char_refused()) << "the euro sign has no CP437 byte";
  // Every press has its release, in order.
  ASSERT_TRUE(eventually([&] {
    int ups = 0;
    // Each matching release adds 1 to the count; that of Shift is left out as its press was.
    for (const Event &e : log_.events()) ups += e.type == EventType::KeyUp && e.key != Key::Shift;
    return ups == 6;
  }));
}

// The input method turns sequences into one character: the keys of a
// sequence type nothing themselves, the character comes once, with its
// press and release.
TEST_F(X11, DeadKeysAndComposeSequencesTypeOneCharacter) {
  SurfaceId id = open_shown({50, 50, 200, 100}, 7);
  activate_and_wait(id);
  // The keys must exist before they are tapped. XK_Multi_key is the one that starts a compose
  // sequence.
  map_spare_key(XK_dead_acute);
  map_spare_key(XK_dead_diaeresis);
  map_spare_key(XK_Multi_key);
  // keys are tapped one after the other, with modifier held around each of them if it is not 0.
  // The remaining fields describe the single press expected in the end.
  struct Sequence {
    const char *name;
    std::vector<KeySym> keys;
    KeySym modifier;
    char32_t codepoint;
    int ch;
    uint16_t mods;
  } sequences[] = {
      {"dead acute, e", {XK_dead_acute, XK_e}, 0, U'é', 0x82, 0},
      {"dead diaeresis, u", {XK_dead_diaeresis, XK_u}, 0, U'ü', 0x81, 0},
      {"compose a e", {XK_Multi_key, XK_a, XK_e}, 0, U'æ', 0x91, 0},
      {"dead acute, z: no such letter in the code page", {XK_dead_acute, XK_z}, 0, U'ź', -1, 0},
      {"plain letter", {XK_q}, 0, U'q', 'q', 0},
      {"Ctrl+C is the letter with Ctrl", {XK_c}, XK_Control_L, U'c', 'c', ModCtrl},
  };
  for (const Sequence &sequence : sequences) {
    SCOPED_TRACE(sequence.name);
    // Without this the presses of the sequence before would be counted again.
    log_.clear();
    for (KeySym key : sequence.keys) tap(key, sequence.modifier);
    // Collects the events of one type, without those of the Ctrl key that tap holds down.
    auto typed = [&](EventType type) {
      std::vector<Event> found;
      for (const Event &e : log_.events())
        if (e.type == type && e.key != Key::Ctrl) found.push_back(e);
      return found;
    };
    // The release follows the press, so once it is logged the character's press is there as well.
    ASSERT_TRUE(eventually([&] { return !typed(EventType::KeyUp).empty(); }));
    // A little longer, so that a stray press of the sequence would be seen.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::vector<Event> downs = typed(EventType::KeyDown);
    // A dead key or a compose key that let its own press through would make this two or more.
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].surface, id);
    EXPECT_EQ(downs[0].user, 7u);
    EXPECT_EQ(int(downs[0].key), int(Key::None));
    EXPECT_EQ(uint32_t(downs[0].codepoint), uint32_t(sequence.codepoint));
    EXPECT_EQ(downs[0].ch, sequence.ch);
    EXPECT_EQ(downs[0].mods, sequence.mods);
    // A character without a CP437 byte counts as refused: ź has its code point U+017A but ch -1.
    EXPECT_EQ(downs[0].char_refused(), sequence.ch < 0);
    EXPECT_EQ(typed(EventType::KeyUp).size(), 1u);
  }
}

// The input method opens at the first key press: windows made before it
// and after it compose alike.
TEST_F(X11, AWindowMadeAfterTheFirstKeyComposesToo) {
  SurfaceId first = open_shown({50, 50, 200, 100}, 1);
  activate_and_wait(first);
  map_spare_key(XK_dead_acute);
  tap(XK_q);
  // Waiting for the release makes sure that q has been dealt with before the second window is
  // made, and that its events do not turn up after the clear below.
  ASSERT_TRUE(log_.wait_for_type(EventType::KeyUp));
  SurfaceId later = open_shown({300, 50, 200, 100}, 2);
  activate_and_wait(later);
  log_.clear();
  tap(XK_dead_acute);
  tap(XK_e);
  auto downs = [&] {
    std::vector<Event> found;
    for (const Event &e : log_.events())
      if (e.type == EventType::KeyDown) found.push_back(e);
    return found;
  };
  ASSERT_TRUE(eventually([&] { return !downs().empty(); }));
  // The first press has been seen; the pause gives a second one, such as the bare letter e, time
  // to show up.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_EQ(downs().size(), 1u);
  EXPECT_EQ(downs()[0].surface, later);
  EXPECT_EQ(uint32_t(downs()[0].codepoint), uint32_t(U'\u00e9'));
}

// X usually reports autorepeat as pairs of release and press. The display has to leave out those
// releases and mark the further presses as repeats.
TEST_F(X11, AHeldKeyRepeatsAsPressesOnly) {
  SurfaceId id = open_shown({50, 50, 200, 100});
  activate_and_wait(id);
  log_.clear();
  // Held down, the key repeats by the server's own autorepeat.
  KeyCode code = XKeysymToKeycode(probe_, XK_b);
  XTestFakeKeyEvent(probe_, code, True, CurrentTime);
  XSync(probe_, False);
  // The result is kept and asserted later, so that the key is released even when no repeat came.
  bool repeated = log_.wait_for([](const Event &e) { return e.type == EventType::KeyDown && e.repeat; });
  XTestFakeKeyEvent(probe_, code, False, CurrentTime);
  XSync(probe_, False);
  ASSERT_TRUE(repeated);
  ASSERT_TRUE(log_.wait_for_type(EventType::KeyUp));
  std::vector<Event> events = log_.events();
  // The least that can be there is the first press, one repeat and the release.
  ASSERT_GE(events.size(), 3u);
  EXPECT_FALSE(events.front().repeat) << "the first press is no repeat";
  // The last event is left out here and checked on its own after the loop.
  for (size_t i = 0; i + 1 < events.size(); ++i) {
    EXPECT_EQ(events[i].type, EventType::KeyDown) << "no release until the key is let go: " << i;
    EXPECT_EQ(events[i].ch, 'b');
  }
  EXPECT_EQ(events.back().type, EventType::KeyUp);
}

TEST_F(X11, KeysGoToTheActivatedSurface) {
  SurfaceId a = open_shown({0, 0, 100, 100});
  SurfaceId b = open_shown({300, 300, 100, 100});
  activate_and_wait(b);
  // Clearing before the tap matters: wait_for_type takes a key press from the log, and an old one
  // would hide where the new key went.
  log_.clear();
  tap(XK_Tab);
  Event key;
  ASSERT_TRUE(log_.wait_for_type(EventType::KeyDown, &key));
  EXPECT_EQ(key.surface, b);
  EXPECT_EQ(int(key.key), int(Key::Tab));
  activate_and_wait(a);
  // Giving a the focus must also tell b that it has lost it.
  EXPECT_TRUE(log_.wait_for([b](const Event &e) { return e.type == EventType::FocusOut && e.surface == b; }));
  // Drops the Tab press, which would otherwise satisfy the wait for Escape below.
  log_.clear();
  tap(XK_Escape);
  ASSERT_TRUE(log_.wait_for_type(EventType::KeyDown, &key));
  EXPECT_EQ(key.surface, a);
  EXPECT_EQ(int(key.key), int(Key::Escape));
}

TEST_F(X11, MouseButtonsArriveInSurfaceCoordinatesYUp) {
  // The surface's lower left corner is at (100, 100), so the screen point (110, 120) should be
  // reported as (10, 20) inside it.
  SurfaceId id = open_shown({100, 100, 200, 100});
  // Screen point (110, 120), y up, is X's (110, 768 - 1 - 120).
  XTestFakeMotionEvent(probe_, 0, 110, kScreenHeight - 1 - 120, CurrentTime);
  XTestFakeButtonEvent(probe_, 1, True, CurrentTime);
  XTestFakeButtonEvent(probe_, 1, False, CurrentTime);
  XTestFakeButtonEvent(probe_, 1, True, CurrentTime);
  XTestFakeButtonEvent(probe_, 1, False, CurrentTime);
  XTestFakeButtonEvent(probe_, 3, True, CurrentTime);
  XTestFakeButtonEvent(probe_, 3, False, CurrentTime);
  XSync(probe_, False);
  // Copies the presses logged so far; the releases stay out, so six fake events per pair of
  // buttons do not matter and three presses are the full count.
  auto downs = [&] {
    std::vector<Event> d;
    for (const Event &e : log_.events())
      if (e.type == EventType::MouseDown) d.push_back(e);
    return d;
  };
  ASSERT_TRUE(eventually([&] { return downs().size() == 3; }));
  std::vector<Event> d = downs();
  for (const Event &e : d) {
    EXPECT_EQ(e.surface, id);
    EXPECT_EQ(e.x, 10);
    EXPECT_EQ(e.y, 20);
    EXPECT_EQ(e.screen_x, 110);
    EXPECT_EQ(e.screen_y, 120);
  }
  EXPECT_EQ(int(d[0].button), int(MouseButton::Left));
  EXPECT_EQ(d[0].clicks, 1);
  // The second press is a double click unless the machine stalled past the
  // double-click time between two fake events.
  EXPECT_GE(d[1].clicks, 1);
  // X numbers the buttons: 1 is the left and 3 the right.
  EXPECT_EQ(int(d[2].button), int(MouseButton::Right));
  // The count starts again at 1 when another button is pressed, however soon.
  EXPECT_EQ(d[2].clicks, 1);
  int x = 0, y = 0;
  // The pointer has not moved since, so asking for it gives the same place as the events, with y
  // up as well.
  ASSERT_TRUE(display_->pointer_position(x, y));
  EXPECT_EQ(x, 110);
  EXPECT_EQ(y, 120);
}

TEST_F(X11, DeleteWindowMessageIsACloseRequest) {
  SurfaceId id = open_shown({0, 0, 50, 50}, 7);
  XEvent message = {};
  message.xclient.type = ClientMessage;
  message.xclient.window = display_->window_of(id);
  message.xclient.message_type = XInternAtom(probe_, "WM_PROTOCOLS", False);
  message.xclient.format = 32;
  // The first value says which protocol is meant, the second carries the time stamp.
  message.xclient.data.l[0] = static_cast<long>(XInternAtom(probe_, "WM_DELETE_WINDOW", False));
  message.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server sends the message to the client that created the window,
  // whatever events that client selected.
  XSendEvent(probe_, message.xclient.window, False, NoEventMask, &message);
  XSync(probe_, False);
  Event close;
  ASSERT_TRUE(log_.wait_for_type(EventType::Close, &close));
  EXPECT_EQ(close.surface, id);
  EXPECT_EQ(close.user, 7u);
}

// ----- Living with a window manager: the probe plays one ------------------

// A message of the WM_PROTOCOLS kind, as a window manager sends it.
void send_protocol(::Display *dpy, Window w, const char *protocol, long stamp = CurrentTime) {
  XEvent message = {};
  message.xclient.type = ClientMessage;
  message.xclient.window = w;
  message.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  message.xclient.format = 32;
  message.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, protocol, False));
  message.xclient.data.l[1] = stamp;
  // A ping carries its window here, so that the answer, which goes to the root, can still be
  // matched to it.
  message.xclient.data.l[2] = static_cast<long>(w);
  XSendEvent(dpy, w, False, NoEventMask, &message);
  XSync(dpy, False);
}

TEST_F(X11, APingIsAnsweredToTheRoot) {
  SurfaceId id = open_shown({0, 0, 50, 50});
  Window w = display_->window_of(id), root = DefaultRootWindow(probe_);
  // Answers to a ping are sent to the root's listeners, so the probe must be one before it asks;
  // an answer sent earlier would be lost.
  XSelectInput(probe_, root, SubstructureNotifyMask);
  XSync(probe_, False);
  // The stamp is an arbitrary number that can be recognised when it comes back unchanged.
  send_protocol(probe_, w, "_NET_WM_PING", 4242);
  XEvent answer;
  ASSERT_TRUE(eventually([&] {
    // Takes client messages off the queue until one is addressed to the root; others are dropped.
    while (XCheckTypedEvent(probe_, ClientMessage, &answer))
      if (answer.xclient.window == root) return true;
    return false;
  }));
  EXPECT_EQ(answer.xclient.data.l[0], long(XInternAtom(probe_, "_NET_WM_PING", False)));
  EXPECT_EQ(answer.xclient.data.l[1], 4242);
  EXPECT_EQ(answer.xclient.data.l[2], long(w)) << "names the window that was asked";
}

TEST_F(X11, TakeFocusGivesTheWindowTheKeyboard) {
  SurfaceId id = open_shown({0, 0, 50, 50});
  // The test does not call activate: the message alone has to make the display set the focus.
  send_protocol(probe_, display_->window_of(id), "WM_TAKE_FOCUS");
  EXPECT_TRUE(log_.wait_for([id](const Event &e) { return e.type == EventType::FocusIn && e.surface == id; }));
  Window focus = 0;
  int revert = 0;
  // Asks the server itself, so the check does not rest on the display's event alone.
  XGetInputFocus(probe_, &focus, &revert);
  EXPECT_EQ(focus, display_->window_of(id));
}

TEST_F(X11, UrgencyIsAHintAndAStateUntilTakenBack) {
  SurfaceId id = open_shown({0, 0, 50, 50});
  SurfaceId other = open_shown({100, 0, 50, 50});
  // The focus goes to the other surface first, so id is a window in the background when it asks
  // for attention.
  activate_and_wait(other);
  Window w = display_->window_of(id);
  Atom demands = XInternAtom(probe_, "_NET_WM_STATE_DEMANDS_ATTENTION", False);
  // The older form of the request, a flag in WM_HINTS. The property may be missing, in which case
  // Xlib returns null and the answer is no.
  auto urgent = [&] {
    XWMHints *hints = XGetWMHints(probe_, w);
    bool on = hints && (hints->flags & XUrgencyHint);
    if (hints) XFree(hints);
    return on;
  };
  // The newer form, an atom in the list _NET_WM_STATE. A missing property reads as an empty list
  // and so as no.
  auto demanding = [&] {
    std::vector<long> states = property32(w, "_NET_WM_STATE");
    return std::find(states.begin(), states.end(), long(demands)) != states.end();
  };
  ASSERT_TRUE(display_->set_urgent(id, true));
  EXPECT_TRUE(eventually([&] { return urgent() && demanding(); }));
  ASSERT_TRUE(display_->set_urgent(id, false));
  EXPECT_TRUE(eventually([&] { return !urgent() && !demanding(); }));

  // The focus alone clears nothing: a window manager may pass it by.
  ASSERT_TRUE(display_->set_urgent(id, true));
  ASSERT_TRUE(eventually([&] { return urgent(); }));
  activate_and_wait(id);
  XSync(probe_, False);
  EXPECT_TRUE(urgent());
}

TEST_F(X11, TheSmallestSizeIsInTheNormalHints) {
  SurfaceId id = open_shown({0, 0, 200, 100});
  ASSERT_TRUE(display_->set_min_size(id, 120, 60));
  XSizeHints hints = {};
  long supplied = 0;
  ASSERT_TRUE(eventually([&] {
    // The hints exist before the smallest size is in them, so the wait also asks for the PMinSize
    // flag.
    return XGetWMNormalHints(probe_, display_->window_of(id), &hints, &supplied) && (hints.flags & PMinSize);
  }));
  EXPECT_EQ(hints.min_width, 120);
  EXPECT_EQ(hints.min_height, 60);
  // Setting the smallest size rewrites the whole property, and the flag for the position must
  // survive that.
  EXPECT_TRUE(hints.flags & USPosition) << "the place is still the program's";
}

// A window manager announces itself on the root; the display notices when
// it comes and goes, and only then hands drags and minimising to it.
TEST_F(X11, AWindowManagerIsSeenWhenItAnnouncesItself) {
  EXPECT_FALSE(display_->window_manager()) << "a bare server";
  SurfaceId id = open_shown({0, 0, 50, 50});
  // Without a window manager nobody would carry out the request, so the display says no and the
  // caller can move the window by itself.
  EXPECT_FALSE(display_->begin_drag(id, Drag::Move, 10, 10));
  EXPECT_FALSE(display_->set_minimized(id, true));

  Window root = DefaultRootWindow(probe_);
  Window check = XCreateSimpleWindow(probe_, root, 0, 0, 1, 1, 0, 0, 0);
  Atom check_atom = XInternAtom(probe_, "_NET_SUPPORTING_WM_CHECK", False);
  Atom supported = XInternAtom(probe_, "_NET_SUPPORTED", False);
  long moveresize = long(XInternAtom(probe_, "_NET_WM_MOVERESIZE", False));
  // The announcement is a window that names itself in this property, while the root names the same
  // window. The pair lets a client tell a living window manager from a leftover.
  XChangeProperty(probe_, check, check_atom, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char *>(&check), 1);
  XChangeProperty(probe_, root, supported, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char *>(&moveresize), 1);
  // The root's property is written last, so whoever reacts to it finds the check window and the
  // supported list in place.
  XChangeProperty(probe_, root, check_atom, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char *>(&check), 1);
  XSync(probe_, False);
  ASSERT_TRUE(eventually([&] { return display_->window_manager(); }));

  // The drag goes to the root as _NET_WM_MOVERESIZE, at X's coordinates.
  XSelectInput(probe_, root, SubstructureRedirectMask);
  // The selection has to be in force before the drag starts, or the message to the root would miss
  // the probe.
  XSync(probe_, False);
  EXPECT_TRUE(display_->begin_drag(id, Drag::BottomRight, 30, 700));
  XEvent asked;
  ASSERT_TRUE(eventually([&] { return XCheckTypedEvent(probe_, ClientMessage, &asked); }));
  EXPECT_EQ(asked.xclient.message_type, XInternAtom(probe_, "_NET_WM_MOVERESIZE", False));
  EXPECT_EQ(asked.xclient.window, display_->window_of(id));
  EXPECT_EQ(asked.xclient.data.l[0], 30);
  // The point is turned to X's count from the top: 768 - 1 - 700 = 67.
  EXPECT_EQ(asked.xclient.data.l[1], kScreenHeight - 1 - 700);
  EXPECT_EQ(asked.xclient.data.l[2], 4) << "bottom right";
  EXPECT_EQ(asked.xclient.data.l[3], 1) << "button 1";

  // A window manager that goes leaves a stale property behind.
  XDestroyWindow(probe_, check);
  // The value is the same as before, but writing it notifies those who watch the root. The display
  // then has to find that the window named there no longer exists.
  XChangeProperty(probe_, root, check_atom, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char *>(&check), 1);
  XSync(probe_, False);
  EXPECT_TRUE(eventually([&] { return !display_->window_manager(); }));
}

// A window manager still starting up may lose a new window's map request:
// the window is asked for again, with its place, and comes on the screen.
TEST_F(X11, AMapTheWindowManagerLostIsAskedForAgain) {
  Window root = DefaultRootWindow(probe_);
  Window check = XCreateSimpleWindow(probe_, root, 0, 0, 1, 1, 0, 0, 0);
  Atom check_atom = XInternAtom(probe_, "_NET_SUPPORTING_WM_CHECK", False);
  XChangeProperty(probe_, check, check_atom, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char *>(&check), 1);
  XChangeProperty(probe_, root, check_atom, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char *>(&check), 1);
  // From here on the server passes other clients' requests to map or configure top-level windows
  // to the probe instead of carrying them out. The probe's own calls still take effect.
  XSelectInput(probe_, root, SubstructureRedirectMask);
  XSync(probe_, False);
  // The surface is made after the display has seen the window manager, so its first map request
  // already falls under one.
  ASSERT_TRUE(eventually([&] { return display_->window_manager(); }));

  SurfaceId id = display_->create_surface({{40, 300, 120, 80}, 0, 0});
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(display_->set_visible(id, true));
  Window w = display_->window_of(id);
  // The first map request is lost; whatever comes after it is done as a
  // window manager does.
  int maps = 0;
  // Plays the window manager for one round: works off the queue, then tells whether the window is
  // on the screen. eventually calls it again and again, so requests that come late are served too.
  auto serve = [&] {
    while (XPending(probe_) > 0) {
      XEvent e;
      XNextEvent(probe_, &e);
      // The count rises just for requests of this window. The first makes it 1 and is ignored, the
      // second makes it 2 and is granted.
      if (e.type == MapRequest && e.xmaprequest.window == w && ++maps > 1) XMapWindow(probe_, w);
      // A request for a place that comes before the first map is lost as well, so the window gets
      // its place from a later one.
      if (e.type == ConfigureRequest && e.xconfigurerequest.window == w && maps > 0) {
        const XConfigureRequestEvent &c = e.xconfigurerequest;
        // The server fills in fields the client left out from the window's present geometry, so
        // all four can be used as they are.
        XMoveResizeWindow(probe_, w, c.x, c.y, static_cast<unsigned>(c.width), static_cast<unsigned>(c.height));
      }
    }
    XSync(probe_, False);
    XWindowAttributes attributes;
    return XGetWindowAttributes(probe_, w, &attributes) && attributes.map_state == IsViewable;
  };
  ASSERT_TRUE(eventually(serve, std::chrono::seconds(10))) << "asked " << maps << " times";
  // The display asks once more and then stops, as the window has come up.
  EXPECT_EQ(maps, 2);
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(probe_, w, &attributes));
  EXPECT_EQ(attributes.width, 120);
  EXPECT_EQ(attributes.height, 80);
  int x = 0, y = 0;
  root_position(w, x, y);
  EXPECT_EQ(x, 40);
  // The upper edge lies 300 + 80 above the bottom, which is row 388 in X.
  EXPECT_EQ(y, kScreenHeight - 300 - 80);
  XDestroyWindow(probe_, check);
  XSync(probe_, False);
}

// Asks the owner of CLIPBOARD for target as another program would.
std::string convert_clipboard(::Display *dpy, const char *target_name, Atom *type_out = nullptr,
                              std::vector<long> *atoms_out = nullptr) {
  // The window belongs to this one question: the owner leaves its answer in a property there, and
  // it is destroyed at the end.
  Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
  Atom clipboard = XInternAtom(dpy, "CLIPBOARD", False), target = XInternAtom(dpy, target_name, False);
  Atom property = XInternAtom(dpy, "PROBE_PROPERTY", False);
  XConvertSelection(dpy, clipboard, target, property, w, CurrentTime);
  XFlush(dpy);
  XEvent event;
  // The answer is an event of its own, sent when the owner gets to it. If it does not come in
  // time, the result stays "<no answer>".
  bool answered = eventually([&] { return XCheckTypedWindowEvent(dpy, w, SelectionNotify, &event); });
  std::string result = "<no answer>";
  // An owner that cannot deliver the target answers with no property, which is reported as
  // "<refused>" below.
  if (answered && event.xselection.property != xlib::kNone) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    // True deletes the property once it is read, which is how a requestor tells the owner that it
    // has the data.
    XGetWindowProperty(dpy, w, property, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count, &after, &data);
    if (type_out) *type_out = type;
    if (format == 8) result.assign(reinterpret_cast<char *>(data), count);
    // Atoms come as longs like other 32-bit items; the string returned for them is just a marker.
    if (format == 32 && atoms_out) atoms_out->assign(reinterpret_cast<long *>(data), reinterpret_cast<long *>(data) + count);
    if (format == 32) result = "<atoms>";
    if (data) XFree(data);
  } else if (answered) {
    result = "<refused>";
  }
  XDestroyWindow(dpy, w);
  return result;
}

TEST_F(X11, ClipboardTextIsReadByAnotherClient) {
  open_shown({0, 0, 10, 10});
  // In CP437 the bytes are ü, a horizontal line and ½. As UTF-8 the three survive; as Latin-1 ü
  // and ½ become 0xFC and 0xBD, and the line becomes a question mark.
  ASSERT_TRUE(display_->set_clipboard_text("Z\x81rich \xC4 1\xAB"));
  Atom type = 0;
  EXPECT_EQ(convert_clipboard(probe_, "UTF8_STRING", &type), "Zürich ─ 1½");
  EXPECT_EQ(type, XInternAtom(probe_, "UTF8_STRING", False));
  EXPECT_EQ(convert_clipboard(probe_, "STRING", &type), "Z\xFCrich ? 1\xBD");
  EXPECT_EQ(type, XA_STRING);
  std::vector<long> targets;
  EXPECT_EQ(convert_clipboard(probe_, "TARGETS", nullptr, &targets), "<atoms>");
  EXPECT_NE(std::find(targets.begin(), targets.end(), long(XInternAtom(probe_, "UTF8_STRING", False))), targets.end());
  // A target the display does not offer must be answered with a refusal, not left to time out.
  EXPECT_EQ(convert_clipboard(probe_, "image/png"), "<refused>");

  // Our own reads need no round trip, and a second connection of ours reads
  // through the server.
  EXPECT_EQ(display_->get_clipboard_text().text, "Z\x81rich \xC4 1\xAB");
  auto other = X11Display::open(server_->name());
  ASSERT_NE(other, nullptr);
  ClipboardText got = other->get_clipboard_text(20000);
  EXPECT_EQ(got.status, ClipStatus::Ok);
  EXPECT_EQ(got.text, "Z\x81rich \xC4 1\xAB");

  // Taking the clipboard elsewhere ends our ownership.
  ASSERT_TRUE(other->set_clipboard_text("mine"));
  // The display learns of the new owner by an event. Until it has read that, it may still return
  // its own text, hence the polling.
  EXPECT_TRUE(eventually([&] { return display_->get_clipboard_text(20000).text == "mine"; }));
  other->clear_clipboard();
  EXPECT_TRUE(eventually([&] { return display_->get_clipboard_text().status == ClipStatus::Empty; }));
}

TEST_F(X11, ClipboardOfAnotherProgramKeepsWhatCp437Holds) {
  // A foreign owner on its own connection, answering on its own thread.
  ::Display *owner = XOpenDisplay(server_->name().c_str());
  ASSERT_NE(owner, nullptr);
  Window w = XCreateSimpleWindow(owner, DefaultRootWindow(owner), 0, 0, 1, 1, 0, 0, 0);
  Atom clipboard = XInternAtom(owner, "CLIPBOARD", False), utf8 = XInternAtom(owner, "UTF8_STRING", False);
  XSetSelectionOwner(owner, clipboard, w, CurrentTime);
  XSync(owner, False);
  // Shared by the two threads: the test sets it and the owner's loop ends at its next turn.
  std::atomic<bool> stop{false};
  std::thread server([&] {
    while (!stop.load()) {
      XEvent event;
      // The check does not block, so the loop comes back to the stop flag even when no request
      // arrives.
      if (!XCheckTypedWindowEvent(owner, w, SelectionRequest, &event)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      const XSelectionRequestEvent &r = event.xselectionrequest;
      XSelectionEvent reply = {};
      reply.type = SelectionNotify;
      reply.requestor = r.requestor;
      reply.selection = r.selection;
      reply.target = r.target;
      reply.time = r.time;
      // The reply starts out as a refusal and becomes an answer for UTF8_STRING alone, so a
      // question for another target, TARGETS included, is turned down.
      reply.property = xlib::kNone;
      if (r.target == utf8) {
        const char text[] = "5 \xE2\x82\xAC or caf\xC3\xA9";  // 5 € or café
        // The data is stored before the notice goes out, because the requestor reads the property
        // as soon as it is told. The size leaves out the closing zero.
        XChangeProperty(owner, r.requestor, r.property, utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(text), sizeof text - 1);
        reply.property = r.property;
      }
      XSendEvent(owner, r.requestor, False, NoEventMask, reinterpret_cast<XEvent *>(&reply));
      XFlush(owner);
    }
  });
  ClipboardText got = display_->get_clipboard_text(20000);
  stop.store(true);
  // Joined before the connection is closed, since the thread uses it until its loop ends.
  server.join();
  XCloseDisplay(owner);
  EXPECT_EQ(got.status, ClipStatus::Ok);
  // The euro sign is left out while the spaces on both sides stay, hence two in a row, and é
  // becomes 0x82. dropped counts characters: the sign's three UTF-8 bytes make 1.
  EXPECT_EQ(got.text, "5  or caf\x82");
  EXPECT_EQ(got.dropped, 1u);
}

TEST_F(X11, ClipboardOwnerThatNeverAnswersTimesOut) {
  ::Display *owner = XOpenDisplay(server_->name().c_str());
  ASSERT_NE(owner, nullptr);
  Window w = XCreateSimpleWindow(owner, DefaultRootWindow(owner), 0, 0, 1, 1, 0, 0, 0);
  // The window owns the clipboard, but nothing reads this connection's events, so the request
  // stays unanswered.
  XSetSelectionOwner(owner, XInternAtom(owner, "CLIPBOARD", False), w, CurrentTime);
  XSync(owner, False);
  EXPECT_EQ(display_->get_clipboard_text(300).status, ClipStatus::Timeout);
  // Closing the connection destroys the owner's window and with it the ownership, so the result
  // turns from Timeout into Empty.
  XCloseDisplay(owner);  // the owner goes: nobody offers text now
  EXPECT_TRUE(eventually([&] { return display_->get_clipboard_text(300).status == ClipStatus::Empty; }));
}

TEST_F(X11, WakeFromAnotherThread) {
  // The thread has ended before the wait begins, so the event may already be in the log by then.
  std::thread([this] { display_->wake(); }).join();
  EXPECT_TRUE(log_.wait_for_type(EventType::Wake));
}

// The bell reaches the X server: another client that listens for bells
// (the keyboard extension's bell notices) hears one for each beep.
TEST_F(X11, BeepRingsTheServersBell) {
  // The version numbers go in as those of the library and come back as those of the server.
  int opcode = 0, event_base = 0, error_base = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  if (!XkbQueryExtension(probe_, &opcode, &event_base, &error_base, &major, &minor))
    GTEST_SKIP() << "the X server has no keyboard extension";
  ASSERT_TRUE(XkbSelectEvents(probe_, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask));
  // Makes sure the probe is listening before the first beep.
  XSync(probe_, False);
  auto bells = [&] {
    int count = 0;
    while (XPending(probe_)) {
      XEvent event;
      XNextEvent(probe_, &event);
      // Keyboard extension events share one event number, so the kind has to be read from
      // xkb_type.
      if (event.type == event_base && reinterpret_cast<XkbAnyEvent *>(&event)->xkb_type == XkbBellNotify) ++count;
    }
    return count;
  };
  EXPECT_EQ(bells(), 0);
  display_->beep();
  int heard = 0;
  // bells empties the queue as it counts, so the calls are added up in heard; a fresh count each
  // time would forget bells found earlier.
  EXPECT_TRUE(eventually([&] { return (heard += bells()) >= 1; }));
  // The second beep waits until the first was heard, so the two cannot be taken for one.
  display_->beep();
  EXPECT_TRUE(eventually([&] { return (heard += bells()) >= 2; }));
  EXPECT_EQ(heard, 2);
}

TEST_F(X11, EndOfTheServerIsTheEndOfTheSession) {
  SurfaceId id = open_shown({0, 0, 20, 20});
  // The probe leaves first: Xlib by default ends the whole process when a connection it uses
  // breaks.
  XCloseDisplay(probe_);
  probe_ = nullptr;
  server_->stop();
  EXPECT_TRUE(log_.wait_for_type(EventType::SessionEnd));
  EXPECT_FALSE(display_->connected());
  // Every later call is harmless.
  EXPECT_FALSE(display_->present(id, {0, 0, 20, 20}));
  EXPECT_FALSE(display_->set_title(id, "gone"));
  // 0 is the id that stands for no surface.
  EXPECT_EQ(display_->create_surface({{0, 0, 5, 5}, 0, 0}), 0u);
  EXPECT_EQ(display_->get_clipboard_text().status, ClipStatus::Failed);
  // There is no result to look at; the call has to return without ending the process.
  display_->beep();
}

}  // namespace
