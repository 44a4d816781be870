/*
 * Exercises the display that draws into memory and takes its input from the test. Painting goes
 * into a surface's own image, present copies a rectangle of it to a second image, and the snapshot
 * stacks the visible surfaces. Injected keys, clicks and signals come out as events at the sink,
 * which the tests set before injecting and read back through the log. Coordinates count y upwards
 * while cairo counts rows downwards, so the two helpers below convert between them. The last tests
 * choose a screen size and a backend from environment variables.
 */
#include "platform/display/headless/headless_display.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "event_log.h"
#include "tests/support/test_env.h"

namespace {

using namespace plat::display;
using testdisplay::EventLog;

// The pixel at surface point (x, y) (y up) of an ARGB32 image.
uint32_t pixel(cairo_surface_t *image, int x, int y) {
  // Cairo asks for a flush before the pixels are read directly, as drawing may still be pending.
  cairo_surface_flush(image);
  int height = cairo_image_surface_get_height(image);
  // Row 0 in memory is the top one, so y = 0 is the last: in an image 30 high, y = 4 is row 25.
  // The point must lie inside the image, as nothing here checks it.
  const unsigned char *row =
      cairo_image_surface_get_data(image) + static_cast<size_t>(height - 1 - y) * cairo_image_surface_get_stride(image);
  // ARGB32 stores each pixel as one 32-bit number in the machine's byte order, with alpha on top,
  // so it compares directly with the constants below.
  return reinterpret_cast<const uint32_t *>(row)[x];
}

// Fills a y-up rect of a surface's image with an opaque colour.
void fill(cairo_surface_t *image, const Rect &r, double red, double green, double blue) {
  int height = cairo_image_surface_get_height(image);
  cairo_t *cr = cairo_create(image);
  cairo_set_source_rgb(cr, red, green, blue);
  // Cairo wants the upper edge measured from the top: a rectangle 5 high at y = 0 in an image 30
  // high starts at 25.
  cairo_rectangle(cr, r.x, height - (r.y + r.height), r.width, r.height);
  cairo_fill(cr);
  cairo_destroy(cr);
}

// Opaque colours, so premultiplied alpha leaves them unchanged. A pixel never painted reads as 0,
// fully transparent.
constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00;

class Headless : public ::testing::Test {
 protected:
  HeadlessDisplay display{1024, 768};
  EventLog log;

  // A new surface is hidden until set_visible; tests about focus or stacking pass false to keep it
  // so. `user` is a number of the caller's that comes back in the surface's events.
  SurfaceId open(Rect geometry, uint64_t user = 0, bool visible = true) {
    SurfaceId id = display.create_surface({geometry, user, 0});
    EXPECT_NE(id, 0u);
    if (visible) display.set_visible(id, true);
    return id;
  }
};

TEST_F(Headless, PaintedPixelsShowOnlyOncePresentedAndSaveAsPng) {
  SurfaceId id = open({10, 20, 40, 30});
  cairo_surface_t *image = display.image(id);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(cairo_image_surface_get_format(image), CAIRO_FORMAT_ARGB32);
  fill(image, {0, 0, 40, 30}, 0, 0, 1);
  // Painted over the blue, so the red ends at x = 9 and y = 4, and the pixels next to that edge
  // show whether x and y are handled the right way round.
  fill(image, {0, 0, 10, 5}, 1, 0, 0);  // lower left corner, y up

  EXPECT_EQ(pixel(display.presented(id), 0, 0), 0u) << "nothing presented yet";
  // Only the left half is presented: the right half stays as it was.
  ASSERT_TRUE(display.present(id, {0, 0, 20, 30}));
  EXPECT_EQ(pixel(display.presented(id), 0, 0), kRed);
  EXPECT_EQ(pixel(display.presented(id), 9, 4), kRed);
  EXPECT_EQ(pixel(display.presented(id), 10, 4), kBlue);
  EXPECT_EQ(pixel(display.presented(id), 0, 29), kBlue);
  // Column 30 is painted blue but lies outside the 20 columns presented, so it still reads as
  // untouched.
  EXPECT_EQ(pixel(display.presented(id), 30, 0), 0u);
  HeadlessDisplay::SurfaceState state;
  ASSERT_TRUE(display.surface_state(id, state));
  EXPECT_EQ(state.presents, 1);
  EXPECT_EQ(state.last_present, (Rect{0, 0, 20, 30}));

  // A rectangle reaching outside is clipped to the surface.
  ASSERT_TRUE(display.present(id, {-100, -100, 1000, 1000}));
  ASSERT_TRUE(display.surface_state(id, state));
  EXPECT_EQ(state.last_present, (Rect{0, 0, 40, 30}));

  std::string path = testenv::root() + "/surface.png";
  ASSERT_TRUE(display.save_png(id, path));
  cairo_surface_t *read = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(read), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(read), 40);
  EXPECT_EQ(cairo_image_surface_get_height(read), 30);
  EXPECT_EQ(pixel(read, 0, 0), kRed);
  // Blue here comes from the second, clipped present, which brought the right half across; the
  // file holds presented pixels.
  EXPECT_EQ(pixel(read, 39, 29), kBlue);
  // A surface read from a file belongs to the test, which must destroy it. Those from
  // display.image and display.presented stay with the display.
  cairo_surface_destroy(read);
}

// Tests read the painted images, so the headless display never lets go of
// one, however long nothing has drawn into it.
TEST_F(Headless, KeepsItsImagesWhenAskedToReleaseUnusedOnes) {
  SurfaceId id = open({0, 0, 40, 30});
  cairo_surface_t *image = display.image(id);
  ASSERT_NE(image, nullptr);
  fill(image, {0, 0, 10, 5}, 1, 0, 0);
  ASSERT_TRUE(display.present(id, {0, 0, 40, 30}));
  // Zero images let go. The pointer taken earlier must also still be the current image, not a
  // repainted copy of it.
  EXPECT_EQ(display.release_images(ImageKeeping{0}), 0u);
  EXPECT_EQ(display.image(id), image);
  EXPECT_EQ(pixel(display.image(id), 0, 0), kRed);
}

TEST_F(Headless, ScreenSnapshotStacksVisibleSurfacesYUp) {
  SurfaceId below = open({0, 0, 100, 100});
  SurfaceId above = open({50, 50, 100, 100});
  SurfaceId hidden = open({0, 0, 300, 300}, 0, false);
  for (auto [id, colour] : {std::pair{below, 0}, std::pair{above, 1}, std::pair{hidden, 2}}) {
    // The comparisons turn into 0 or 1 per channel: the lower surface is red, the upper one blue,
    // the hidden one green. The rectangle is larger than the first two, and cairo clips it.
    fill(display.image(id), {0, 0, 300, 300}, colour == 0, colour == 2, colour == 1);
    display.present(id, {0, 0, 300, 300});
  }
  // Listed from the bottom up, with the hidden surface in its place although it is not drawn.
  EXPECT_EQ(display.stacking(), (std::vector<SurfaceId>{below, above, hidden}));
  std::string path = testenv::root() + "/screen.png";
  auto screen_pixel = [&](int x, int y) {
    // Saved afresh on each call, so a change made by raise shows in the next pixel read.
    EXPECT_TRUE(display.save_screen_png(path));
    cairo_surface_t *read = cairo_image_surface_create_from_png(path.c_str());
    // The alpha byte is forced to FF, so that only the colour is compared.
    uint32_t p = pixel(read, x, y) | 0xFF000000;
    cairo_surface_destroy(read);
    return p;
  };
  EXPECT_EQ(screen_pixel(10, 10), kRed);     // the lower left corner of the screen
  // Both surfaces cover this point: the lower reaches from 0 to 99, the upper from 50 to 149.
  EXPECT_EQ(screen_pixel(75, 75), kBlue);    // the overlap: the upper one
  EXPECT_EQ(screen_pixel(200, 200), 0xFF000000u);  // the hidden one is not drawn
  ASSERT_TRUE(display.raise(below));
  EXPECT_EQ(screen_pixel(75, 75), kRed);
  ASSERT_TRUE(display.lower(below));
  EXPECT_EQ(display.stacking().front(), below);
}

// Growing to 40 wide and shrinking to 10 high cuts away the green corner at y = 15 but keeps the
// red one at the origin. As rows are stored from the top, the kept pixels have to move to other
// rows, which a plain copy from row 0 would get wrong.
TEST_F(Headless, NewSizeKeepsThePixelsAtTheLowerLeft) {
  SurfaceId id = open({0, 0, 20, 20});
  fill(display.image(id), {0, 0, 5, 5}, 1, 0, 0);
  fill(display.image(id), {15, 15, 5, 5}, 0, 1, 0);
  ASSERT_TRUE(display.set_geometry(id, {30, 40, 40, 10}));
  // Fetched again because a cairo image cannot change its size, so the resized surface needs
  // another one.
  cairo_surface_t *image = display.image(id);
  EXPECT_EQ(cairo_image_surface_get_width(image), 40);
  EXPECT_EQ(cairo_image_surface_get_height(image), 10);
  EXPECT_EQ(pixel(image, 0, 0), kRed);
  EXPECT_EQ(pixel(image, 4, 4), kRed);
  EXPECT_EQ(pixel(image, 30, 0), 0u);
  HeadlessDisplay::SurfaceState state;
  ASSERT_TRUE(display.surface_state(id, state));
  EXPECT_EQ(state.geometry, (Rect{30, 40, 40, 10}));
  // Sizes are clamped, never zero.
  ASSERT_TRUE(display.set_geometry(id, {0, 0, 0, -5}));
  EXPECT_EQ(cairo_image_surface_get_width(display.image(id)), 1);
  ASSERT_TRUE(display.set_geometry(id, {0, 0, 40, 10}));
  // The surface was down to its smallest size in between, and the one pixel left there, the lower
  // left, is still red after growing again.
  EXPECT_EQ(pixel(display.image(id), 0, 0), kRed) << "the corner pixel survives";
}

// The sequence of events a test expects, compared field by field; the first
// difference is reported with its index.
struct Expected {
  EventType type;
  SurfaceId surface;
  // The defaults describe an event without key, character or position, so a row in a test names
  // only what matters, in this order. A `ch` of -1 means that there is no code page character.
  Key key = Key::None;
  char32_t codepoint = 0;
  int ch = -1;
  int x = 0, y = 0;
  int clicks = 0;
};

void expect_sequence(const std::vector<Event> &got, const std::vector<Expected> &want) {
  for (size_t i = 0; i < want.size(); ++i) {
    ASSERT_LT(i, got.size()) << "event " << i << " missing";
    const Event &g = got[i];
    const Expected &w = want[i];
    // A missing event or a wrong type ends the comparison, since everything after it would be out
    // of step. Other fields are only reported, and the size check at the end finds surplus events.
    ASSERT_EQ(int(g.type), int(w.type)) << "event " << i;
    EXPECT_EQ(g.surface, w.surface) << "event " << i;
    EXPECT_EQ(int(g.key), int(w.key)) << "event " << i;
    EXPECT_EQ(g.codepoint, w.codepoint) << "event " << i;
    EXPECT_EQ(g.ch, w.ch) << "event " << i;
    EXPECT_EQ(g.x, w.x) << "event " << i;
    EXPECT_EQ(g.y, w.y) << "event " << i;
    EXPECT_EQ(g.clicks, w.clicks) << "event " << i;
  }
  EXPECT_EQ(got.size(), want.size());
}

TEST_F(Headless, InjectedInputArrivesInOrder) {
  display.set_sink(log.sink());
  SurfaceId a = open({100, 100, 200, 100}, 0xA);
  SurfaceId b = open({150, 150, 200, 100}, 0xB);
  ASSERT_TRUE(display.activate(a));
  ASSERT_TRUE(display.inject_text("a\xC3\xA9\xE2\x82\xAC"));  // a, é, €
  ASSERT_TRUE(display.inject_key(Key::Enter));
  ASSERT_TRUE(display.activate(b));
  ASSERT_TRUE(display.inject_key(Key::Left, ModShift));
  // Sent to `a` while `b` has the focus. No focus event appears in the list below, so a click
  // alone does not move the focus.
  ASSERT_TRUE(display.inject_click(a, 5, 6, MouseButton::Right, 1000));
  ASSERT_TRUE(display.inject_close(b));

  using T = EventType;
  // Each typed character makes a key down and a key up. The é arrives as byte 0x82; the euro sign
  // keeps its code point but has -1 for the byte, which is what char_refused reports.
  expect_sequence(log.events(), {
                                    {T::FocusIn, a},
                                    {T::KeyDown, a, Key::None, U'a', 'a'},
                                    {T::KeyUp, a, Key::None, U'a', 'a'},
                                    {T::KeyDown, a, Key::None, U'é', 0x82},
                                    {T::KeyUp, a, Key::None, U'é', 0x82},
                                    {T::KeyDown, a, Key::None, U'€', -1},
                                    {T::KeyUp, a, Key::None, U'€', -1},
                                    {T::KeyDown, a, Key::Enter, U'\r', '\r'},
                                    {T::KeyUp, a, Key::Enter, U'\r', '\r'},
                                    {T::FocusOut, a},
                                    {T::FocusIn, b},
                                    {T::KeyDown, b, Key::Left},
                                    {T::KeyUp, b, Key::Left},
                                    {T::MouseDown, a, Key::None, 0, -1, 5, 6, 1},
                                    {T::MouseUp, a, Key::None, 0, -1, 5, 6, 0},
                                    {T::Close, b},
                                });
  std::vector<Event> events = log.events();
  EXPECT_TRUE(events[5].char_refused());
  EXPECT_FALSE(events[1].char_refused());
  EXPECT_EQ(events[1].user, 0xAu);
  EXPECT_EQ(events[11].mods, ModShift);
  EXPECT_EQ(int(events[13].button), int(MouseButton::Right));
  // The surface stands at (100, 100), so the point (5, 6) in it is (105, 106) on the screen.
  EXPECT_EQ(events[13].screen_x, 105);
  EXPECT_EQ(events[13].screen_y, 106);
  // The button set in a release still includes the button being let go.
  EXPECT_EQ(events[14].buttons, 2) << "the right button was held";
}

TEST_F(Headless, KeysNeedAnActiveShownSurface) {
  display.set_sink(log.sink());
  SurfaceId id = open({0, 0, 50, 50}, 0, false);
  EXPECT_FALSE(display.inject_key(Key::Tab)) << "no surface has the focus";
  // Activating a hidden surface succeeds but only notes the wish: no event is sent and active()
  // stays 0 until the surface is shown.
  ASSERT_TRUE(display.activate(id));
  EXPECT_EQ(display.active(), 0u) << "a hidden surface gets the focus once shown";
  EXPECT_TRUE(log.events().empty());
  ASSERT_TRUE(display.set_visible(id, true));
  EXPECT_EQ(display.active(), id);
  EXPECT_TRUE(display.inject_key(Key::Tab));
  ASSERT_TRUE(display.set_visible(id, false));
  EXPECT_EQ(display.active(), 0u);
  EXPECT_FALSE(display.inject_key(Key::Tab));
  std::vector<Event> events = log.events();
  // Focus in, Tab down, Tab up and focus out. The two refused keys left nothing in the log.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].type, EventType::FocusIn);
  EXPECT_EQ(events[1].ch, '\t');
  EXPECT_EQ(events[3].type, EventType::FocusOut);
  display.destroy_surface(id);
  EXPECT_FALSE(display.inject_close(id));
}

// Each press is judged against the one before it. The one at 1500 comes 100 ms after a double
// click yet counts as 1, because a completed pair is not carried on. A gap of exactly
// kDoubleClickMs still counts. In the last pair the 32-bit time wraps: 0x10 minus 0xFFFFFF00 is
// 0x110, or 272 ms, so the difference must be taken unsigned.
TEST_F(Headless, DoubleClicksByTimeDistanceAndButton) {
  display.set_sink(log.sink());
  SurfaceId a = open({0, 0, 100, 100});
  SurfaceId b = open({200, 0, 100, 100});
  struct Press {
    SurfaceId surface;
    int x, y;
    MouseButton button;
    uint32_t time;
    int clicks;
  } presses[] = {
      {a, 10, 10, MouseButton::Left, 1000, 1},
      {a, 12, 13, MouseButton::Left, 1400, 2},  // near and soon: the second click
      {a, 12, 13, MouseButton::Left, 1500, 1},  // a third click starts again
      {a, 12, 13, MouseButton::Left, 2001, 1},  // too late
      {a, 30, 13, MouseButton::Left, 2100, 1},  // too far
      {a, 30, 13, MouseButton::Right, 2200, 1}, // another button
      {b, 30, 13, MouseButton::Right, 2300, 1}, // another surface
      {b, 30, 13, MouseButton::Right, 2300 + kDoubleClickMs, 2},
      {b, 5, 5, MouseButton::Left, 0xFFFFFF00u, 1},
      {b, 5, 5, MouseButton::Left, 0x00000010u, 2},  // the time stamp wrapped
  };
  for (const auto &p : presses) ASSERT_TRUE(display.inject_click(p.surface, p.x, p.y, p.button, p.time));
  std::vector<Event> events = log.events();
  ASSERT_EQ(events.size(), 2 * std::size(presses));
  // Every click puts a press and a release in the log, so press i is at index 2 * i.
  for (size_t i = 0; i < std::size(presses); ++i) EXPECT_EQ(events[2 * i].clicks, presses[i].clicks) << "press " << i;
}

TEST_F(Headless, MouseAtAScreenPointGoesToTheTopSurfaceThere) {
  display.set_sink(log.sink());
  SurfaceId below = open({0, 0, 100, 100});
  SurfaceId above = open({50, 50, 100, 100});
  // No surface is named, so the display has to find one from the screen point. (60, 70) lies in
  // both and goes to the upper as (10, 20); (10, 70) lies only in the lower.
  Event move;
  move.type = EventType::MouseMove;
  move.screen_x = 60, move.screen_y = 70;
  ASSERT_TRUE(display.inject(move));
  move.screen_x = 10;
  ASSERT_TRUE(display.inject(move));
  move.screen_x = 500;
  EXPECT_FALSE(display.inject(move)) << "no surface there";
  std::vector<Event> events = log.events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].surface, above);
  EXPECT_EQ(events[0].x, 10);
  EXPECT_EQ(events[0].y, 20);
  EXPECT_EQ(events[1].surface, below);
  int x = 0, y = 0;
  ASSERT_TRUE(display.pointer_position(x, y));
  // The refused move to x = 500 did not shift the pointer.
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 70);
}

TEST_F(Headless, ClipboardRoundTripAndForeignText) {
  EXPECT_EQ(display.get_clipboard_text().status, ClipStatus::Empty);
  ASSERT_TRUE(display.set_clipboard_text("Z\x81rich \xC4 1\xAB\r\n"));
  // The program hands over code page 437 and others see UTF-8, so ü, the line and ½ are converted
  // each way, while the line end passes unchanged.
  EXPECT_EQ(display.clipboard_utf8(), "Zürich ─ 1½\r\n");
  ClipboardText got = display.get_clipboard_text();
  EXPECT_EQ(got.status, ClipStatus::Ok);
  EXPECT_EQ(got.text, "Z\x81rich \xC4 1\xAB\r\n");
  EXPECT_EQ(got.dropped, 0u);

  display.set_foreign_clipboard("5 \xE2\x82\xAC or \xC3\xA9");  // 5 € or é
  got = display.get_clipboard_text();
  EXPECT_EQ(got.status, ClipStatus::Ok);
  // Only the euro sign is left out; the spaces on either side of it remain, hence two in a row.
  EXPECT_EQ(got.text, "5  or \x82");
  EXPECT_EQ(got.dropped, 1u);

  // One byte over the limit. The text is refused as a whole, not cut, and the earlier contents
  // stay.
  EXPECT_FALSE(display.set_clipboard_text(std::string(kMaxClipboardBytes + 1, 'x')));
  EXPECT_EQ(display.get_clipboard_text().text, "5  or \x82") << "a refused text leaves the clipboard alone";
  display.clear_clipboard();
  EXPECT_EQ(display.get_clipboard_text().status, ClipStatus::Empty);
}

TEST_F(Headless, PropertiesAreKept) {
  SurfaceId owner = open({0, 0, 10, 10}, 7);
  SurfaceId dialog = display.create_surface({{5, 5, 10, 10}, 8, owner});
  ASSERT_TRUE(display.set_title(owner, "Tarvo - Event Dispatcher"));
  const uint32_t icon[4] = {0xFF000000, 0xFFFFFFFF, 0x80FF0000, 0};
  ASSERT_TRUE(display.set_icon(owner, 2, 2, icon));
  // A width of 0 or 300 is refused. The icon is checked after these calls, so a refusal must leave
  // the earlier one in place.
  EXPECT_FALSE(display.set_icon(owner, 0, 2, icon));
  EXPECT_FALSE(display.set_icon(owner, 300, 2, icon));
  ASSERT_TRUE(display.set_cursor(owner, Cursor::SizeNS));
  HeadlessDisplay::SurfaceState state;
  ASSERT_TRUE(display.surface_state(owner, state));
  EXPECT_EQ(state.title, "Tarvo - Event Dispatcher");
  // Compares the pixels themselves with a copy of the array, in the same order and with alpha
  // kept.
  EXPECT_EQ(state.icon, (std::vector<uint32_t>{icon, icon + 4}));
  EXPECT_EQ(state.user, 7u);
  EXPECT_EQ(state.cursor, Cursor::SizeNS);
  ASSERT_TRUE(display.surface_state(dialog, state));
  EXPECT_EQ(state.transient_for, owner);
  // A surface cannot belong to itself.
  EXPECT_FALSE(display.set_transient_for(dialog, dialog));
  // The dialog outlives its owner, and its link is reset to 0 rather than left naming a surface
  // that is gone. The owner's id is dead from here on: present fails and image gives null.
  display.destroy_surface(owner);
  ASSERT_TRUE(display.surface_state(dialog, state));
  EXPECT_EQ(state.transient_for, 0u) << "the owner is gone";
  EXPECT_FALSE(display.present(owner, {0, 0, 1, 1}));
  EXPECT_EQ(display.image(owner), nullptr);
  display.beep();
  display.beep();
  EXPECT_EQ(display.beeps(), 2);
}

TEST_F(Headless, WakeComesFromTheDisplaysThread) {
  display.set_sink(log.sink());
  std::thread([this] { display.wake(); }).join();
  Event wake;
  // The event is delivered by the display's own thread and may arrive after the join, so the test
  // waits for it instead of looking at once.
  ASSERT_TRUE(log.wait_for_type(EventType::Wake, &wake));
  EXPECT_EQ(wake.surface, 0u);
}

TEST_F(Headless, TermSignalBecomesSessionEnd) {
  display.set_sink(log.sink());
  // Must come before the raise, as an unhandled SIGTERM would end the test process.
  display.watch_session_signals();
  ASSERT_EQ(raise(SIGTERM), 0);  // the process goes on
  EXPECT_TRUE(log.wait_for_type(EventType::SessionEnd));
  // Otherwise the second wait would find the event of the first signal and prove nothing about
  // SIGINT.
  log.clear();
  ASSERT_EQ(raise(SIGINT), 0);
  EXPECT_TRUE(log.wait_for_type(EventType::SessionEnd));
}

TEST_F(Headless, SessionEndBeforeTheSinkIsKept) {
  display.inject_session_end();
  display.set_sink(log.sink());
  // Read without waiting: the kept event is handed over while set_sink runs.
  std::vector<Event> events = log.events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, EventType::SessionEnd);
}

// Only a plain width x height of sensible size is taken. Text that does not parse, a third number,
// a size as small as 10x10 or an empty value gives 1024x768.
TEST(HeadlessScreen, SizeFromTheEnvironment) {
  struct Case {
    const char *value;
    int width, height;
  } cases[] = {{"800x600", 800, 600}, {"junk", 1024, 768}, {"10x10", 1024, 768},
               {"800x600x24", 1024, 768}, {"", 1024, 768}};
  for (const auto &c : cases) {
    setenv("PLAT_SCREEN", c.value, 1);
    auto display = HeadlessDisplay::from_env();
    EXPECT_EQ(display->screen(), (Rect{0, 0, c.width, c.height})) << c.value;
  }
  // The environment is shared by the process, so the variable must not leak into later tests.
  unsetenv("PLAT_SCREEN");
}

TEST(DisplayFactory, BackendFromTheEnvironment) {
  struct Case {
    const char *plat_display;
    const char *display;
    const char *backend;
  } cases[] = {
      {"headless", ":0", "headless"},
      {nullptr, ":0", "headless"},       // under tests (PLAT_TEST) by default
      {"x11", ":9997", "headless"},      // no such server: falls back
      {"x11", nullptr, "headless"},
  };
  // Set here so that the row without PLAT_DISPLAY does not depend on how the tests are started.
  setenv("PLAT_TEST", "1", 1);
  for (const auto &c : cases) {
    // A null in the table means unset, which is not the same as an empty value.
    c.plat_display ? setenv("PLAT_DISPLAY", c.plat_display, 1) : unsetenv("PLAT_DISPLAY");
    c.display ? setenv("DISPLAY", c.display, 1) : unsetenv("DISPLAY");
    auto display = open_display();
    ASSERT_NE(display, nullptr);
    // An X server that cannot be reached, or is not named, still gives a working display instead
    // of null.
    EXPECT_STREQ(display->backend_name(), c.backend) << (c.plat_display ? c.plat_display : "(unset)");
  }
  unsetenv("PLAT_DISPLAY");
}

TEST(DisplayFactory, TheProcessDisplayCanBeReplaced) {
  setenv("PLAT_TEST", "1", 1);
  Display &first = the();
  EXPECT_EQ(&first, &the());
  auto mine = std::make_unique<HeadlessDisplay>(640, 480);
  // Kept because `mine` is empty after the move, and the test still has to recognise its display.
  HeadlessDisplay *raw = mine.get();
  // The previous display is handed back to the caller. Holding it in `old` keeps the reference
  // `first` valid for the comparison below.
  auto old = set_the(std::move(mine));
  EXPECT_EQ(old.get(), &first);
  EXPECT_EQ(as_headless(the()), raw);
  EXPECT_EQ(the().screen().width, 640);
  set_the(nullptr);
}

}  // namespace
