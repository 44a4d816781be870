// The pieces the list box, the combination box and the multi-line editor
// share: registration, notifications, fonts and measuring, colours, the
// field and button drawing, the inner scroll bar, keys and the clipboard.
#include <algorithm>
#include <cstring>

#include "platform/display/display.h"
#include "platform/gpi/window_ps.h"
#include "ctl_common.h"
#include "ctl_lists.h"
#include "platform/win/look.h"

namespace plat::win::controls {

namespace {
// Among the standard classes that WinInitialize registers.
static_assert(kWindowBytes == ctl::kWindowData && kStateWord == ctl::kStateWord, "the standard controls' window data");
// Each paints around its parts (scroll bars, the entry field, the list),
// which repaint on their own.
[[maybe_unused]] const bool kRegistered = ctl::AddStandardClass(WC_LISTBOX, ListBoxProc, CS_CLIPCHILDREN) &&
                                          ctl::AddStandardClass(WC_COMBOBOX, ComboBoxProc, CS_CLIPCHILDREN) &&
                                          ctl::AddStandardClass(WC_MLE, MleProc, CS_CLIPCHILDREN);
}  // namespace

// Detaches the state from its window without freeing it: clearing the window word keeps later
// messages from finding it, and destroyed marks it for whoever still holds a reference. Capture is
// let go only if this window has it, so another window's capture is left alone.
void EndState(HWND hwnd, StateBase &state) {
  state.destroyed = true;
  WinSetWindowPtr(hwnd, kStateWord, nullptr);
  if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
}

// WinSendMsg runs the owner's handler before it returns, so a caller should have its state
// consistent before it notifies. With no owner the result is null, the same as an owner that
// answers zero.
MRESULT NotifyOwner(HWND hwnd, USHORT code) {
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (!owner) return nullptr;
  USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
  return WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(id, code), MPFROMHWND(hwnd));
}

// The rectangle is in the window's own coordinates, with y growing upwards and the right and top
// edges exclusive. It stays all zero if the query fails.
RECTL WindowRect(HWND hwnd) {
  RECTL r{0, 0, 0, 0};
  WinQueryWindowRect(hwnd, &r);
  return r;
}

bool IsEnabled(HWND hwnd) { return WinIsWindowEnabled(hwnd) != FALSE; }

// ----- Fonts and text ------------------------------------------------------

ControlFont QueryControlFont(HWND hwnd) {
  ControlFont font;
  char buffer[FACESIZE + 16] = {};
  ULONG found = 0;
  // One byte less than the buffer is offered, so the last byte stays zero whatever comes back.
  ULONG n = WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, &found, sizeof buffer - 1, buffer, 0);
  if (n == 0) return font;
  // The returned length may count the terminating zero; strnlen stops at that zero or at n,
  // whichever comes first.
  std::string name(buffer, strnlen(buffer, n));
  FATTRS attrs{};
  // A name that does not parse gives the default font, just as a missing parameter does; custom is
  // set only once attrs is usable.
  if (name.empty() || !plat::gpi::font_attrs_from_name_size(name.c_str(), &attrs)) return font;
  font.name = name;
  font.attrs = attrs;
  font.custom = true;
  return font;
}

void SelectControlFont(HPS hps, const ControlFont &font) {
  // The font takes local id 1 in this presentation space. If it cannot be created, the space falls
  // back to its default font, so text still draws.
  if (font.custom && GpiCreateLogFont(hps, nullptr, 1, &font.attrs) != GPI_ERROR) {
    GpiSetCharSet(hps, 1);
  } else {
    GpiSetCharSet(hps, LCID_DEFAULT);
  }
}

// The measurer keeps a presentation space of its own, so widths can be had outside WM_PAINT.
// Setting the default font here makes the metrics available before the first SetFont from outside.
TextMeasure::TextMeasure() {
  hps_ = GpiCreatePS(NULLHANDLE, NULLHANDLE, nullptr, PU_PELS);
  SetFont(ControlFont{});
}

TextMeasure::~TextMeasure() {
  if (hps_) GpiDestroyPS(hps_);
}

// The metrics are zeroed first, so a failed query does not leave the previous font's values
// behind. The per-character widths that QuickWidth keeps belong to the old font and are dropped
// too.
void TextMeasure::SetFont(const ControlFont &font) {
  SelectControlFont(hps_, font);
  metrics_ = FONTMETRICS{};
  GpiQueryFontMetrics(hps_, sizeof metrics_, &metrics_);
  advance_known_ = false;
}

LONG TextMeasure::Width(const char *text, size_t length) const {
  if (length == 0) return 0;
  POINTL box[TXTBOX_COUNT];
  if (!GpiQueryTextBox(hps_, static_cast<LONG>(length), text, TXTBOX_COUNT, box)) return 0;
  // The concatenation point is where a following string would start, so trailing blanks count
  // towards the width, which the outline of the glyphs alone would not give.
  return box[TXTBOX_CONCAT].x;
}

// Fills length + 1 entries: entry i is the left edge of character i, and the last is the width of
// the whole text. If a query fails, the entries not yet reached stay zero.
void TextMeasure::Positions(const char *text, size_t length, std::vector<LONG> *xs) const {
  xs->assign(length + 1, 0);
  if (length == 0) return;
  // The drawing layer's positions cost more than linear time in the
  // length, so long texts go in pieces (a piece boundary only loses the
  // kerning of one pair).
  constexpr size_t kPiece = 128;
  std::vector<POINTL> points(std::min(length, kPiece) + 1);
  LONG offset = 0;
  // A text of 300 goes in pieces of 128, 128 and 44. Entry 128 is written as the end of the first
  // piece and the second goes on at 129, with offset carrying the width so far.
  for (size_t start = 0; start < length; start += kPiece) {
    size_t n = std::min(kPiece, length - start);
    POINTL origin{0, 0};
    // Positions are reported from the current position, so each piece starts again at zero and
    // offset is added afterwards.
    GpiSetCurrentPosition(hps_, &origin);
    if (!GpiQueryCharStringPos(hps_, 0, static_cast<LONG>(n), text + start, nullptr, points.data())) return;
    for (size_t i = 1; i <= n; ++i) (*xs)[start + i] = offset + points[i].x;
    offset += points[n].x;
  }
}

// Adds up single-character widths, each measured once per font and then kept. Kerning between
// pairs is ignored, so the sum can differ from Width for the same text.
LONG TextMeasure::QuickWidth(std::string_view text) const {
  if (!advance_known_) {
    // -1 marks a character not measured yet; 0 could not, as it is a possible width.
    std::fill(std::begin(advance_), std::end(advance_), -1);
    advance_known_ = true;
  }
  LONG width = 0;
  for (char c : text) {
    // The cast keeps characters from 0x80 up from becoming negative indexes where char is signed.
    LONG &advance = advance_[static_cast<unsigned char>(c)];
    if (advance < 0) advance = Width(&c, 1);
    width += advance;
  }
  return width;
}

// ----- Colours and drawing --------------------------------------------------

Colors QueryColors(HWND hwnd, HPS hps) {
  // The colours every standard control uses, presentation parameters and
  // all, so the list controls match the entry fields and buttons.
  ctl::Colours shared = ctl::ColoursOf(hwnd, hps, SYSCLR_WINDOWTEXT);
  Colors c;
  c.field = shared.field;
  c.text = shared.text;
  c.disabled_text = shared.disabled;
  c.hilite_back = shared.hilite_back;
  c.hilite_text = shared.hilite_text;
  c.light = shared.light;
  c.middle = shared.face;
  c.dark = shared.dark;
  c.frame = shared.frame;
  return c;
}

Colors PreparePaint(HWND hwnd, HPS hps, const ControlFont &font) {
  Colors c = QueryColors(hwnd, hps);
  // From here on the space takes RGB values instead of colour indexes, which is what the drawing
  // helpers below pass to GpiSetColor. A painter calls PreparePaint before any of them.
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  SelectControlFont(hps, font);
  return c;
}

// An inset larger than the rectangle gives an empty one, not an inverted one: 3 pels wide from 0,
// inset by 2, has left 2 and right 1, and right is then raised to 2.
RECTL Inset(const RECTL &r, LONG by) {
  RECTL out{r.xLeft + by, r.yBottom + by, r.xRight - by, r.yTop - by};
  if (out.xRight < out.xLeft) out.xRight = out.xLeft;
  if (out.yTop < out.yBottom) out.yTop = out.yBottom;
  return out;
}

void FillBox(HPS hps, const RECTL &r, LONG rgb) {
  if (RectEmpty(r)) return;
  GpiSetColor(hps, rgb);
  POINTL corner{r.xLeft, r.yBottom};
  GpiMove(hps, &corner);
  // Rectangles exclude their right and top edges but GpiBox includes its corner, hence the - 1: a
  // box from 0,0 to 10,5 ends on pel 9,4.
  corner = {r.xRight - 1, r.yTop - 1};
  GpiBox(hps, DRO_FILL, &corner, 0, 0);
}

// Both end points are drawn, so callers pass the last pel to be coloured, not the one after it.
void DrawLine(HPS hps, LONG x0, LONG y0, LONG x1, LONG y1, LONG rgb) {
  GpiSetColor(hps, rgb);
  POINTL from{x0, y0}, to{x1, y1};
  GpiMove(hps, &from);
  GpiLine(hps, &to);
}

void DrawSunkenEdge(HPS hps, const RECTL &r, const Colors &c) {
  // Two rings, each a 96-dpi pel deep: shade and light, then outline and face.
  const LONG one = look::Px(1);
  // The two rings take 2 * one pels on each side; a smaller rectangle has no room for both and
  // gets no edge at all.
  if (r.xRight - r.xLeft < 4 * one || r.yTop - r.yBottom < 4 * one) return;
  auto ring = [&](LONG k, LONG upper_left, LONG lower_right) {
    // Ring k lies k pels inside the rectangle. Its lower right lines leave out the bottom left and
    // top right corners, which keep the upper left colour.
    const LONG l = r.xLeft + k, b = r.yBottom + k, rt = r.xRight - 1 - k, t = r.yTop - 1 - k;
    DrawLine(hps, l, b, l, t, upper_left);
    DrawLine(hps, l, t, rt, t, upper_left);
    DrawLine(hps, l + 1, b, rt, b, lower_right);
    DrawLine(hps, rt, b, rt, t - 1, lower_right);
  };
  for (LONG k = 0; k < one; ++k) ring(k, c.dark, c.light);
  for (LONG k = one; k < 2 * one; ++k) ring(k, c.frame, c.middle);
}

void DrawButtonFace(HPS hps, const RECTL &r, const Colors &c, bool pressed) {
  if (RectEmpty(r)) return;
  FillBox(hps, r, c.middle);
  // Under three pels there is no room for the outline and the shade inside it, so the plain face
  // has to do.
  if (r.xRight - r.xLeft < 3 || r.yTop - r.yBottom < 3) return;
  const LONG l = r.xLeft, b = r.yBottom, rt = r.xRight - 1, t = r.yTop - 1;
  if (pressed) {
    DrawLine(hps, l, b, l, t, c.dark);
    DrawLine(hps, l, t, rt, t, c.dark);
    return;
  }
  // The light lines stop a pel short of the bottom row and the right column, which the outline
  // takes; the dark lines lie just inside that outline.
  DrawLine(hps, l, b + 1, l, t, c.light);
  DrawLine(hps, l, t, rt - 1, t, c.light);
  DrawLine(hps, l, b, rt, b, c.frame);
  DrawLine(hps, rt, b, rt, t, c.frame);
  DrawLine(hps, l + 1, b + 1, rt - 1, b + 1, c.dark);
  DrawLine(hps, rt - 1, b + 1, rt - 1, t - 1, c.dark);
}

void DrawFrame(HPS hps, const RECTL &r, LONG rgb) {
  if (RectEmpty(r)) return;
  const LONG l = r.xLeft, b = r.yBottom, rt = r.xRight - 1, t = r.yTop - 1;
  DrawLine(hps, l, b, rt, b, rgb);
  DrawLine(hps, rt, b, rt, t, rgb);
  DrawLine(hps, rt, t, l, t, rgb);
  DrawLine(hps, l, t, l, b, rgb);
}

void DrawFocusFrame(HPS hps, const RECTL &r, LONG rgb) {
  if (RectEmpty(r)) return;
  GpiSetColor(hps, rgb);
  // Every other pel along the frame, walked round clockwise from the top
  // left corner so the dots run on across the corners.
  const LONG l = r.xLeft, b = r.yBottom, rt = r.xRight - 1, t = r.yTop - 1;
  // One count runs through all four sides, which is what carries the dot pattern round the
  // corners.
  LONG step = 0;
  auto dot = [&](LONG x, LONG y) {
    if (step++ % 2 == 0) {
      POINTL p{x, y};
      GpiSetPel(hps, &p);
    }
  };
  for (LONG x = l; x <= rt; ++x) dot(x, t);
  for (LONG y = t - 1; y >= b; --y) dot(rt, y);
  // A rectangle one pel high has no bottom row of its own, so the walk does not go back over the
  // top one; the next test does the same for a width of one.
  if (t > b)
    for (LONG x = rt - 1; x >= l; --x) dot(x, b);
  if (rt > l)
    for (LONG y = b + 1; y < t; ++y) dot(l, y);
}

void DrawArrow(HPS hps, const RECTL &r, Arrow dir, LONG rgb) {
  const LONG w = r.xRight - r.xLeft, h = r.yTop - r.yBottom;
  // A 16 by 16 box gives four rows, 1, 3, 5 and 7 pels long. For Down they lie from cy - 2 to cy +
  // 1 with the tip lowest, as y grows upwards.
  LONG half = std::min(w, h) / 4;  // rows of the triangle
  if (half < 1) half = 1;
  const LONG cx = r.xLeft + (w - 1) / 2, cy = r.yBottom + (h - 1) / 2;
  for (LONG row = 0; row < half; ++row) {
    // Row 0 is the tip; each row further out is two pels longer.
    LONG along = row - half / 2;
    switch (dir) {
      case Arrow::Down: DrawLine(hps, cx - row, cy + along, cx + row, cy + along, rgb); break;
      case Arrow::Up: DrawLine(hps, cx - row, cy - along, cx + row, cy - along, rgb); break;
      case Arrow::Left: DrawLine(hps, cx + along, cy - row, cx + along, cy + row, rgb); break;
      case Arrow::Right: DrawLine(hps, cx - along, cy - row, cx - along, cy + row, rgb); break;
    }
  }
}

void DrawText(HPS hps, LONG x, LONG baseline, const char *text, size_t length, LONG rgb) {
  if (length == 0) return;
  GpiSetColor(hps, rgb);
  POINTL at{x, baseline};
  GpiCharStringAt(hps, &at, static_cast<LONG>(length), text);
}

// ----- Scroll bars ------------------------------------------------------------

bool ChildScrollBar::Create(HWND control, bool vertical) {
  // The control is both parent and owner, so the bar's scroll messages come to it. The bar starts
  // with no size and hidden until Place shows it.
  hwnd_ = WinCreateWindow(control, WC_SCROLLBAR, "", vertical ? SBS_VERT : SBS_HORZ, 0, 0, 0, 0, control, HWND_TOP,
                          vertical ? kVertId : kHorzId, nullptr, nullptr);
  return hwnd_ != NULLHANDLE;
}

void ChildScrollBar::Place(const RECTL &rect) {
  if (!hwnd_) return;
  // Any empty rectangle is stored as zeros and hides the bar, so a layout can pass a bar of no
  // width instead of asking whether it is wanted.
  rect_ = RectEmpty(rect) ? RECTL{0, 0, 0, 0} : rect;
  if (RectEmpty(rect_)) {
    WinShowWindow(hwnd_, FALSE);
    return;
  }
  WinSetWindowPos(hwnd_, NULLHANDLE, rect_.xLeft, rect_.yBottom, rect_.xRight - rect_.xLeft, rect_.yTop - rect_.yBottom,
                  SWP_MOVE | SWP_SIZE | SWP_SHOW);
}

void ChildScrollBar::Set(LONG total, LONG visible, LONG pos) {
  total = std::max<LONG>(total, 0);
  visible = std::max<LONG>(visible, 1);
  pos = std::clamp<LONG>(pos, 0, std::max<LONG>(0, total - visible));
  // Painting sets the bars each time, so unchanged values must cost no messages.
  if (!hwnd_ || (total == total_ && visible == visible_ && pos == pos_)) return;
  total_ = total, visible_ = visible, pos_ = pos;
  // The bar's values are 16-bit, so larger ranges are divided down. A total of 100000 gives scale
  // 4; with 50 visible the last position is 24987, and position 50000 is sent as 12500.
  scale_ = std::max<LONG>(1, (total + 32766) / 32767);
  LONG last = std::max<LONG>(0, total - visible) / scale_;
  WinSendMsg(hwnd_, SBM_SETSCROLLBAR, MPFROMSHORT(pos / scale_), MPFROM2SHORT(0, last));
  WinSendMsg(hwnd_, SBM_SETTHUMBSIZE, MPFROM2SHORT(std::max<LONG>(1, visible / scale_), total / scale_), nullptr);
}

// Turns a scroll message into a new position in the caller's units. -1 means no move is asked for;
// there is no upper bound here, so the caller must clamp. Slider values are scaled back up: 12500
// at scale 4 is 50000.
LONG ChildScrollBar::Target(MPARAM mp2, LONG pos, LONG line, LONG page) const {
  LONG slider = static_cast<SHORT>(SHORT1FROMMP(mp2));
  switch (SHORT2FROMMP(mp2)) {
    case SB_LINEUP: return std::max<LONG>(0, pos - line);
    case SB_LINEDOWN: return pos + line;
    case SB_PAGEUP: return std::max<LONG>(0, pos - page);
    case SB_PAGEDOWN: return pos + page;
    case SB_SLIDERTRACK:
    case SB_SLIDERPOSITION: return std::max<LONG>(0, slider) * scale_;
    default: return -1;
  }
}

// ----- Keys and the clipboard ------------------------------------------------

bool Key::typed() const {
  // Codes below 0x20 are not typed text: Enter, Tab and the like are to be handled through their
  // virtual keys.
  if (!(fs & KC_CHAR) || (fs & (KC_CTRL | KC_ALT | KC_INVALIDCHAR | KC_KEYUP))) return false;
  return chr >= 0x20;
}

Key DecodeKey(MPARAM mp1, MPARAM mp2) {
  Key key;
  key.fs = SHORT1FROMMP(mp1);
  key.chr = static_cast<UCHAR>(SHORT1FROMMP(mp2) & 0xFF);
  key.vk = SHORT2FROMMP(mp2);
  // The field means something only with KC_VIRTUALKEY; zeroing it otherwise keeps a leftover value
  // from matching a case in a key switch.
  if (!(key.fs & KC_VIRTUALKEY)) key.vk = 0;
  return key;
}

bool ClipboardPut(std::string_view text) { return plat::display::the().set_clipboard_text(text); }

// On failure neither output is touched. refused, which may be null, receives the count of what was
// dropped from the text.
bool ClipboardGet(std::string *text, size_t *refused) {
  plat::display::ClipboardText got = plat::display::the().get_clipboard_text();
  if (got.status != plat::display::ClipStatus::Ok) return false;
  *text = std::move(got.text);
  if (refused) *refused = got.dropped;
  return true;
}

}  // namespace plat::win::controls
