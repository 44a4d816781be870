// The screen's scale: the same windows made at 96 dpi and at a higher
// resolution have the same layout in pels times the scale (frames and their
// controls, menu bars and submenus, dialogs from templates and their
// controls, message boxes, fonts); text is drawn at the scaled size, not
// magnified, and icons are drawn from their image pel for pel in blocks.
#include <cairo.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "frames_canvas.h"
#include "frames_fixture.h"
#include "platform/gpi/window_ps.h"
#include "plat/dos.h"
#include "plat/windlg.h"
#include "plat/winctl.h"
#include "plat/winlist.h"
#include "platform/win/dlg/dlg_format.h"
#include "platform/win/look.h"
#include "platform/win/sysvalues.h"
#include "tests/support/dialog_items.h"

namespace {

using plat::display::Key;
using plat::display::ModAlt;

// WinCreateStdWindow builds the frame controls named here, and the frame parts in Parts() look
// several of them up by their FID_ ids. Taking a flag out leaves its control missing, and the
// measure of that part has nothing to read.
constexpr ULONG kFrameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINMAX;
// The frame's place and size at 96 dpi.
constexpr RECTL kFrameAt96 = {10, 20, 410, 320};

// The dialog template of these tests and its controls.
constexpr ULONG kDialog = 900;
// Parts() finds the dialog's controls by these ids, so each must be unique within the template.
enum : USHORT { kEntry = 901, kCheck = 902, kRadio = 903, kPush = 904, kList = 905, kCombo = 906, kText = 907 };

// Builds the dialog template, registers it as a resource of a module and hands back the module's
// handle for WinLoadDlg. The work is done at the first call only. Both scales load the same bytes,
// so a difference in the dialog's size comes from loading it and not from the template.
HMODULE DialogModule() {
  static HMODULE hmod = [] {
    using plat::dlgfile::ControlClass;
    // A short name for the helper, which takes class, id, x, y, width, height, style and text in
    // that order.
    const auto control = testsupport::Control;
    plat::dlgfile::Template t;
    t.frame_flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
    t.dialog = control(ControlClass::frame, 0, 6, 10, 160, 100, FS_DLGBORDER, "Scaled");
    t.controls = {
        control(ControlClass::entryfield, kEntry, 8, 84, 80, 8, WS_TABSTOP | ES_MARGIN, "text"),
        control(ControlClass::button, kCheck, 8, 70, 70, 10, WS_TABSTOP | BS_AUTOCHECKBOX, "~Check"),
        control(ControlClass::button, kRadio, 80, 70, 70, 10, WS_TABSTOP | BS_AUTORADIOBUTTON, "~Radio"),
        control(ControlClass::static_text, kText, 96, 84, 60, 8, SS_TEXT | DT_LEFT, "Label"),
        control(ControlClass::listbox, kList, 8, 24, 60, 40, WS_TABSTOP, ""),
        control(ControlClass::combobox, kCombo, 80, 20, 70, 44, WS_TABSTOP | CBS_DROPDOWN, ""),
        control(ControlClass::button, kPush, 8, 4, 40, 14, WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, "OK"),
    };
    // Static because the resource entry below points into this buffer. The string must not be
    // changed once the module is registered.
    static std::string bytes;
    std::string error;
    EXPECT_TRUE(plat::dlgfile::build(t, &bytes, &error)) << error;
    static PLATRESOURCE resource = {RT_DIALOG, kDialog, ULONG(bytes.size()),
                                    reinterpret_cast<const BYTE *>(bytes.data())};
    static PLATRESOURCETABLE module{"SCALETEST", 1, &resource};
    EXPECT_EQ(PlatRegisterResources(&module), NO_ERROR);
    // EXPECT and not ASSERT is used in this lambda, since a fatal assertion returns without a
    // value and would not compile here.
    HMODULE h = 0;
    EXPECT_EQ(DosQueryModuleHandle("SCALETEST", &h), NO_ERROR);
    return h;
  }();
  return hmod;
}

// Windows made at one scale, for the parts to be measured.
struct Scene {
  // In hundredths: 100 is 96 dpi, 200 is twice the pels each way.
  LONG scale = 100;
  HWND frame = NULLHANDLE, client = NULLHANDLE, menu = NULLHANDLE, event_menu = NULLHANDLE;
  // Still NULLHANDLE while the parts whose names begin with "Submenu" are measured, because the
  // dialog is loaded after them.
  HWND dialog = NULLHANDLE;
};

using Measure = std::function<RECTL(FramesTest &, Scene &)>;

// Turns a place and a size into edges, the right and top ones exclusive: x 10 with cx 400 gives
// xLeft 10 and xRight 410.
RECTL Box(const SWP &swp) { return RECTL{swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy}; }
RECTL PosOf(HWND hwnd) {
  // Zeroed first, so a query that writes nothing yields the all-zero rectangle, which the layout
  // test refuses at 96 dpi.
  SWP swp = {};
  WinQueryWindowPos(hwnd, &swp);
  return Box(swp);
}
// The place is relative to the parent, so moving the frame or the dialog does not change what is
// measured for its controls.
RECTL Child(HWND parent, ULONG id) { return PosOf(WinWindowFromID(parent, id)); }
RECTL Item(HWND menu, USHORT id) {
  RECTL r = {};
  // FALSE keeps the search to this menu's own items. An item of the Event submenu must therefore
  // be asked of the submenu's window, not of the menu bar.
  WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(id, FALSE), &r);
  return r;
}
// Packs two sizes as the upper corner of a rectangle, so sizes go through the same four
// comparisons as places. The lower corner is 0 at every scale and matches by itself.
RECTL Metric(LONG x, LONG y) { return RECTL{0, 0, x, y}; }
RECTL Sys(LONG cx, LONG cy) { return Metric(WinQuerySysValue(HWND_DESKTOP, cx), WinQuerySysValue(HWND_DESKTOP, cy)); }

// The font a window's space draws with: its line and average character,
// and the advance of a text.
RECTL FontOf(HWND hwnd) {
  // The space is taken from the window itself, so the metrics are those of the font that window
  // draws with. It is given back before the result is returned.
  HPS hps = WinGetPS(hwnd);
  FONTMETRICS fm = {};
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  POINTL box[TXTBOX_COUNT] = {};
  // 27 is the length of the text without its terminating zero. The TXTBOX_CONCAT point is where a
  // following character would start, so its x is the advance of the whole string.
  GpiQueryTextBox(hps, 27, "Change the event's message.", TXTBOX_COUNT, box);
  WinReleasePS(hps);
  // The four members carry measurements, not edges: average width, line height, advance and
  // ascender. Each is compared exactly, so one pel of difference in the advance fails the test.
  return RECTL{fm.lAveCharWidth, fm.lMaxBaselineExt, box[TXTBOX_CONCAT].x, fm.lMaxAscender};
}

// A message box's frame, measured while it is up.
RECTL MessageBoxFrame(FramesTest &, Scene &scene) {
  // Static so that the callback can write to it without a capture, which its plain function form
  // does not allow. It is cleared on each call, or a box that never ran would report the size of
  // the one before.
  static RECTL seen;
  seen = RECTL{};
  // Queued before the box is made, because WinMessageBox does not return until the box is
  // dismissed. The callback measures the box and then ends it.
  PlatTestQueueMsgBoxRun(
      [](HWND box, PVOID) {
        SWP swp = {};
        WinQueryWindowPos(box, &swp);
        // Only the size is kept. Where the box was put on the screen is not compared.
        seen = RECTL{0, 0, swp.cx, swp.cy};
        // Posted, not sent, so the callback finishes before the box handles its OK and goes away.
        WinPostMsg(box, WM_COMMAND, MPFROMSHORT(MBID_OK), MPVOID);
      },
      nullptr);
  WinMessageBox(HWND_DESKTOP, scene.client, "The event could not be saved.", "Events", 0,
                MB_OK | MB_ICONEXCLAMATION | MB_MOVEABLE);
  PlatTestResetMsgBoxes();
  return seen;
}

// One thing to measure. The name becomes part of the test's name, so it must be unique and made of
// letters, digits or underscores. It also picks the moment of measuring: a name that begins with
// "Submenu" is measured while the Event submenu is open, the others once the dialog is up.
struct Part {
  const char *name;
  Measure measure;
};

// The list is built at the first call and does not change afterwards, so a ScaleCase can refer to
// a part by its index.
const std::vector<Part> &Parts() {
  static const std::vector<Part> parts = {
      {"FramePlace", [](FramesTest &, Scene &s) { return PosOf(s.frame); }},
      {"FrameClient", [](FramesTest &, Scene &s) { return Child(s.frame, FID_CLIENT); }},
      {"TitleBar", [](FramesTest &, Scene &s) { return Child(s.frame, FID_TITLEBAR); }},
      {"SystemMenuButton", [](FramesTest &, Scene &s) { return Child(s.frame, FID_SYSMENU); }},
      {"MinMaxButtons", [](FramesTest &, Scene &s) { return Child(s.frame, FID_MINMAX); }},
      {"MenuBar", [](FramesTest &, Scene &s) { return Child(s.frame, FID_MENU); }},
      {"FrameForClientRect",
       [](FramesTest &, Scene &s) {
         // The client area asked for grows with the scale: 200 x 300 pels at 100, 400 x 600 at
         // 200. FALSE says the rectangle is the client's and the frame's is wanted, so the result
         // also takes in the borders, title bar and menu bar.
         RECTL r = {0, 0, 2 * s.scale, 3 * s.scale};
         WinCalcFrameRect(s.frame, &r, FALSE);
         return r;
       }},
      {"MenuBarFirstItem", [](FramesTest &, Scene &s) { return Item(s.menu, IDM_EVENT); }},
      {"MenuBarSecondItem", [](FramesTest &, Scene &s) { return Item(s.menu, IDM_OPTIONS); }},
      {"MenuBarItemSetApart", [](FramesTest &, Scene &s) { return Item(s.menu, IDM_HELP); }},
      {"Submenu", [](FramesTest &, Scene &s) { return PosOf(s.event_menu); }},
      {"SubmenuFirstItem", [](FramesTest &, Scene &s) { return Item(s.event_menu, IDM_NEW); }},
      {"SubmenuItemAfterSeparator", [](FramesTest &, Scene &s) { return Item(s.event_menu, IDM_EXIT); }},
      {"DialogFrame", [](FramesTest &, Scene &s) { return PosOf(s.dialog); }},
      {"DialogTitleBar", [](FramesTest &, Scene &s) { return Child(s.dialog, FID_TITLEBAR); }},
      {"DialogEntryFieldWithMargin", [](FramesTest &, Scene &s) { return Child(s.dialog, kEntry); }},
      {"DialogCheckBox", [](FramesTest &, Scene &s) { return Child(s.dialog, kCheck); }},
      {"DialogRadioButton", [](FramesTest &, Scene &s) { return Child(s.dialog, kRadio); }},
      {"DialogStaticText", [](FramesTest &, Scene &s) { return Child(s.dialog, kText); }},
      {"DialogPushButton", [](FramesTest &, Scene &s) { return Child(s.dialog, kPush); }},
      {"DialogListBox", [](FramesTest &, Scene &s) { return Child(s.dialog, kList); }},
      {"DialogComboBox", [](FramesTest &, Scene &s) { return Child(s.dialog, kCombo); }},
      {"ComboBoxListShown",
       [](FramesTest &, Scene &s) {
         // The list shown stretches the combination box down.
         HWND combo = WinWindowFromID(s.dialog, kCombo);
         // The place is read between showing and hiding the list. DialogComboBox measures the same
         // control with its list closed.
         WinSendMsg(combo, CBM_SHOWLIST, MPFROMLONG(TRUE), MPVOID);
         const RECTL shown = PosOf(combo);
         WinSendMsg(combo, CBM_SHOWLIST, MPFROMLONG(FALSE), MPVOID);
         return shown;
       }},
      {"ListBoxFont", [](FramesTest &, Scene &s) { return FontOf(WinWindowFromID(s.dialog, kList)); }},
      {"DialogFont", [](FramesTest &, Scene &s) { return FontOf(s.dialog); }},
      {"ClientFont", [](FramesTest &, Scene &s) { return FontOf(s.client); }},
      {"MessageBox", MessageBoxFrame},
      {"SizeBorders", [](FramesTest &, Scene &) { return Sys(SV_CXSIZEBORDER, SV_CYSIZEBORDER); }},
      {"ScrollBars", [](FramesTest &, Scene &) { return Sys(SV_CXVSCROLL, SV_CYHSCROLL); }},
      {"Icons", [](FramesTest &, Scene &) { return Sys(SV_CXICON, SV_CYICON); }},
      {"MinimumTrackingSize", [](FramesTest &, Scene &) { return Sys(SV_CXMINTRACK, SV_CYMINTRACK); }},
  };
  return parts;
}

struct ScaleCase {
  // Index into Parts().
  size_t part;
  ULONG scale;  // hundredths
};

std::vector<ScaleCase> Cases() {
  std::vector<ScaleCase> cases;
  // Whole multiples keep the expected values exact. At 150 an odd size such as 5 would come to
  // 7.5, and the test would have to settle how it is rounded.
  for (ULONG scale : {200u, 300u})
    for (size_t i = 0; i < Parts().size(); ++i) cases.push_back({i, scale});
  return cases;
}

// Gives names such as "TitleBarAt200", for the test's name as well as for the printed parameter.
std::string NameOf(const ScaleCase &c) { return std::string(Parts()[c.part].name) + "At" + std::to_string(c.scale); }
std::string CaseName(const ::testing::TestParamInfo<ScaleCase> &info) { return NameOf(info.param); }
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ScaleCase. Without it a failure would show the parameter as raw bytes.
void PrintTo(const ScaleCase &c, std::ostream *out) { *out << NameOf(c); }

class ScaledLayoutTest : public FramesTest, public ::testing::WithParamInterface<ScaleCase> {
 protected:
  void TearDown() override {
    // The scale outlasts the windows of a test. It is put back here so that the next test starts
    // at 96 dpi even when this one failed half way.
    PlatTestSetScreenScale(100);
    FramesTest::TearDown();
  }

  // The part measured on windows made at a scale.
  // The same screen at a higher resolution has more pels.
  RECTL MeasureAt(ULONG scale, const Part &part) {
    // Set before a window is created, because the scene is to be made at this scale and not
    // rescaled afterwards.
    PlatTestSetScreenScale(scale);
    // Kept to be put back at the end, as the system values are shared by whatever runs next.
    const LONG screen_cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    const LONG screen_cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    // At 200 the screen becomes 2048 x 1536.
    plat::win::SetSystemValue(SV_CXSCREEN, 1024 * LONG(scale) / 100);
    plat::win::SetSystemValue(SV_CYSCREEN, 768 * LONG(scale) / 100);
    Scene scene;
    scene.scale = LONG(scale);
    // Takes a length at 96 dpi to this scale. At 300 the frame goes to (30, 60) with a size of
    // 1200 x 900.
    const auto s = [&](LONG v) { return v * LONG(scale) / 100; };
    // A copy, since the call takes a pointer to flags it may write to and kFrameFlags is constant.
    ULONG flags = kFrameFlags;
    scene.frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, msgtest::kRecordingClass, "Scaled Frame", 0, hmod,
                                     IDR_MAIN, &scene.client);
    EXPECT_NE(scene.frame, NULLHANDLE);
    WinSetWindowPos(scene.frame, HWND_TOP, s(kFrameAt96.xLeft), s(kFrameAt96.yBottom),
                    s(kFrameAt96.xRight - kFrameAt96.xLeft), s(kFrameAt96.yTop - kFrameAt96.yBottom),
                    SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
    Pump();
    scene.menu = WinWindowFromID(scene.frame, FID_MENU);
    scene.event_menu = Submenu(scene.menu, IDM_EVENT);
    // Alt+E opens the Event submenu from the keyboard, so its window and items are measured as
    // they are shown.
    EXPECT_TRUE(Key(Key::None, ModAlt, U'e'));
    EXPECT_TRUE(WinIsWindowVisible(scene.event_menu)) << "the Event submenu opens";
    RECTL result = {};
    // rfind with position 0 tests for a prefix: it can match only at the start of the name.
    if (std::string(part.name).rfind("Submenu", 0) == 0) result = part.measure(*this, scene);
    // The first Escape closes the submenu, the second leaves the menu bar, so menu mode is over
    // before the dialog is loaded.
    EXPECT_TRUE(Key(Key::Escape));
    EXPECT_TRUE(Key(Key::Escape));
    scene.dialog = WinLoadDlg(HWND_DESKTOP, scene.client, WinDefDlgProc, DialogModule(), kDialog, nullptr);
    EXPECT_NE(scene.dialog, NULLHANDLE);
    WinShowWindow(scene.dialog, TRUE);
    Pump();
    if (std::string(part.name).rfind("Submenu", 0) != 0) result = part.measure(*this, scene);
    // The dialog goes first, as its owner is the frame's client window.
    WinDestroyWindow(scene.dialog);
    WinDestroyWindow(scene.frame);
    Pump();
    plat::win::SetSystemValue(SV_CXSCREEN, screen_cx);
    plat::win::SetSystemValue(SV_CYSCREEN, screen_cy);
    return result;
  }
};

TEST_P(ScaledLayoutTest, IsTheLayoutAt96DpiTimesTheScale) {
  const Part &part = Parts()[GetParam().part];
  const ULONG scale = GetParam().scale;
  const RECTL at96 = MeasureAt(100, part);
  const RECTL scaled = MeasureAt(scale, part);
  // An all-zero rectangle would equal itself at every scale, so a part that could not be measured
  // would pass without this check.
  ASSERT_FALSE(at96.xLeft == 0 && at96.yBottom == 0 && at96.xRight == 0 && at96.yTop == 0)
      << part.name << " was measured at 96 dpi";
  // Widened to 64 bits before the product, so a large coordinate does not overflow ahead of the
  // division.
  const auto times = [&](LONG v) { return LONG(int64_t(v) * scale / 100); };
  EXPECT_EQ(scaled.xLeft, times(at96.xLeft)) << part.name;
  EXPECT_EQ(scaled.yBottom, times(at96.yBottom)) << part.name;
  EXPECT_EQ(scaled.xRight, times(at96.xRight)) << part.name;
  EXPECT_EQ(scaled.yTop, times(at96.yTop)) << part.name;
}

INSTANTIATE_TEST_SUITE_P(Parts, ScaledLayoutTest, ::testing::ValuesIn(Cases()), CaseName);

// ---- Pels ------------------------------------------------------------------

class ScaledPelsTest : public FramesTest {
 protected:
  void TearDown() override {
    PlatTestSetScreenScale(100);
    FramesTest::TearDown();
  }
};

TEST_F(ScaledPelsTest, TextIsDrawnAtTheScaledSizeNotMagnified) {
  const char kText[] = "Meeting 10:30";
  POINTL at = {4, 8};
  // Drawn while the scale is still 100. The second canvas is made after the scale is set, with
  // twice the size and twice the starting point.
  Canvas small(120, 30);
  GpiSetColor(small.hps(), CLR_BLACK);
  GpiCharStringAt(small.hps(), &at, LONG(sizeof kText - 1), kText);
  PlatTestSetScreenScale(200);
  Canvas large(240, 60);
  GpiSetColor(large.hps(), CLR_BLACK);
  POINTL at2 = {8, 16};
  GpiCharStringAt(large.hps(), &at2, LONG(sizeof kText - 1), kText);

  const RECTL ink1 = small.Ink(), ink2 = large.Ink();
  // With no ink at all the comparisons below would say nothing about size.
  ASSERT_LT(ink1.xLeft, ink1.xRight) << "the text was drawn at 96 dpi";
  // The ink covers twice the box, give or take the edge a glyph's outline
  // reaches at its own size.
  EXPECT_NEAR(ink2.xLeft, 2 * ink1.xLeft, 2);
  EXPECT_NEAR(ink2.xRight, 2 * ink1.xRight, 2);
  EXPECT_NEAR(ink2.yBottom, 2 * ink1.yBottom, 2);
  EXPECT_NEAR(ink2.yTop, 2 * ink1.yTop, 2);
  // A magnified picture would be made of 2 x 2 blocks of one colour; text
  // rendered at its size has edges inside the blocks.
  int split_blocks = 0;
  // The blocks start at even pels, as the text's origin (8, 16) does, so a picture doubled from 96
  // dpi would line up with them and give a count of 0.
  for (int y = 0; y + 1 < large.height(); y += 2)
    for (int x = 0; x + 1 < large.width(); x += 2) {
      const uint32_t a = large.Rgb(x, y);
      if (large.Rgb(x + 1, y) != a || large.Rgb(x, y + 1) != a || large.Rgb(x + 1, y + 1) != a) ++split_blocks;
    }
  EXPECT_GT(split_blocks, 20);
}

TEST_F(ScaledPelsTest, IconsAreDrawnFromTheirImageInBlocksOfTheScale) {
  HPOINTER icon = WinLoadPointer(HWND_DESKTOP, hmod, IDR_MAIN);
  ASSERT_NE(icon, NULLHANDLE);
  // The icon was loaded at 100 and is drawn at 200, so the enlargement has to happen in drawing.
  PlatTestSetScreenScale(200);
  Canvas canvas(40, 40);
  // A known ground colour makes the icon's transparent pels visible as green.
  plat::win::look::Fill(canvas.hps(), RECTL{0, 0, 40, 40}, CLR_DARKGREEN);
  ASSERT_TRUE(WinDrawPointer(canvas.hps(), 5, 7, icon, DP_NORMAL));
  // Rows of the source from the top: "oooo" "oKKo" "o..o" "WWWW"; each pel
  // two by two, transparent ones leaving the green.
  const uint32_t o = 0xFF8000, K = 0x000000, W = 0xFFFFFF, g = 0x008000;
  const uint32_t expected[4][4] = {{o, o, o, o}, {o, K, K, o}, {o, g, g, o}, {W, W, W, W}};
  for (int row = 0; row < 8; ++row)
    for (int col = 0; col < 8; ++col)
      EXPECT_EQ(canvas.Rgb(5 + col, 7 + 7 - row), expected[row / 2][col / 2]) << row << "," << col;
  // The 4 x 4 image covers 8 x 8 pels from (5, 7). This pel is just right of it and the next just
  // above it, so both must still be ground.
  EXPECT_EQ(canvas.Rgb(13, 7), g);
  EXPECT_EQ(canvas.Rgb(5, 15), g);
  WinDestroyPointer(icon);
}

TEST_F(ScaledPelsTest, EdgesAreAsDeepAsTheScale) {
  // A frame's size border at 200: the black outline and the lit ring two
  // pels each, then the grey face.
  PlatTestSetScreenScale(200);
  ULONG flags = FCF_SIZEBORDER;
  HWND client = NULLHANDLE;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, msgtest::kRecordingClass, "", 0, 0, 0, &client);
  ASSERT_NE(frame, NULLHANDLE);
  WinSetWindowPos(frame, HWND_TOP, 0, 0, 200, 100, SWP_MOVE | SWP_SIZE | SWP_SHOW);
  Pump();
  // Half of the frame's height, so the row read crosses the left border well away from the
  // corners.
  const LONG mid = 50;
  const std::vector<LONG> expected = {0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF, 0xC0C0C0, 0xC0C0C0};
  for (LONG x = 0; x < LONG(expected.size()); ++x)
    EXPECT_EQ(PlatTestQueryWindowPelRGB(frame, x, mid), expected[size_t(x)]) << "pel " << x << " from the left";
  // The border is 8 pels wide at this scale, so the six pels read above all lie within it.
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER), 8);
  WinDestroyWindow(frame);
}

}  // namespace
