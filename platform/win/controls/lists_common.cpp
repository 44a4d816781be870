// The pieces the list box, the combination box and the multi-line editor
// share: registration, notifications, fonts and measuring, colours, the
// field and button drawing, the inner scroll bar, keys and the clipboard.
#include <algorithm>
#include <cstring>

#include "display/display.h"
#include "gpi/window_ps.h"
#include "win/controls/ctl_common.h"
#include "win/controls/ctl_lists.h"

namespace plat::win::controls {

namespace {
// Among the standard classes that WinInitialize registers.
static_assert(kWindowBytes == ctl::kWindowData && kStateWord == ctl::kStateWord, "the standard controls' window data");
[[maybe_unused]] const bool kRegistered = ctl::AddStandardClass(WC_LISTBOX, ListBoxProc) &&
                                          ctl::AddStandardClass(WC_COMBOBOX, ComboBoxProc) &&
                                          ctl::AddStandardClass(WC_MLE, MleProc);
}  // namespace

void EndState(HWND hwnd, StateBase &state) {
  state.destroyed = true;
  WinSetWindowPtr(hwnd, kStateWord, nullptr);
  if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
}

MRESULT NotifyOwner(HWND hwnd, USHORT code) {
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (!owner) return nullptr;
  USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
  return WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(id, code), MPFROMHWND(hwnd));
}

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
  ULONG n = WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, &found, sizeof buffer - 1, buffer, 0);
  if (n == 0) return font;
  std::string name(buffer, strnlen(buffer, n));
  FATTRS attrs{};
  if (name.empty() || !plat::gpi::font_attrs_from_name_size(name.c_str(), &attrs)) return font;
  font.name = name;
  font.attrs = attrs;
  font.custom = true;
  return font;
}

void SelectControlFont(HPS hps, const ControlFont &font) {
  if (font.custom && GpiCreateLogFont(hps, nullptr, 1, &font.attrs) != GPI_ERROR) {
    GpiSetCharSet(hps, 1);
  } else {
    GpiSetCharSet(hps, LCID_DEFAULT);
  }
}

TextMeasure::TextMeasure() {
  hps_ = GpiCreatePS(NULLHANDLE, NULLHANDLE, nullptr, PU_PELS);
  SetFont(ControlFont{});
}

TextMeasure::~TextMeasure() {
  if (hps_) GpiDestroyPS(hps_);
}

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
  return box[TXTBOX_CONCAT].x;
}

void TextMeasure::Positions(const char *text, size_t length, std::vector<LONG> *xs) const {
  xs->assign(length + 1, 0);
  if (length == 0) return;
  // The drawing layer's positions cost more than linear time in the
  // length, so long texts go in pieces (a piece boundary only loses the
  // kerning of one pair).
  constexpr size_t kPiece = 128;
  std::vector<POINTL> points(std::min(length, kPiece) + 1);
  LONG offset = 0;
  for (size_t start = 0; start < length; start += kPiece) {
    size_t n = std::min(kPiece, length - start);
    POINTL origin{0, 0};
    GpiSetCurrentPosition(hps_, &origin);
    if (!GpiQueryCharStringPos(hps_, 0, static_cast<LONG>(n), text + start, nullptr, points.data())) return;
    for (size_t i = 1; i <= n; ++i) (*xs)[start + i] = offset + points[i].x;
    offset += points[n].x;
  }
}

LONG TextMeasure::QuickWidth(std::string_view text) const {
  if (!advance_known_) {
    std::fill(std::begin(advance_), std::end(advance_), -1);
    advance_known_ = true;
  }
  LONG width = 0;
  for (char c : text) {
    LONG &advance = advance_[static_cast<unsigned char>(c)];
    if (advance < 0) advance = Width(&c, 1);
    width += advance;
  }
  return width;
}

// ----- Colours and drawing --------------------------------------------------

namespace {

LONG Sys(LONG index) { return WinQuerySysColor(HWND_DESKTOP, index, 0); }

// In RGB mode the space reads 0 as its background colour, so black goes
// by its own name.
void SetRgb(HPS hps, LONG rgb) { GpiSetColor(hps, rgb == 0 ? CLR_BLACK : rgb); }

bool OwnColour(HWND hwnd, ULONG id, LONG *rgb) {
  ULONG found = 0;
  LONG value = 0;
  if (WinQueryPresParam(hwnd, id, 0, &found, sizeof value, &value, QPF_NOINHERIT) != sizeof value) return false;
  *rgb = value & 0xFFFFFF;
  return true;
}

}  // namespace

Colors QueryColors(HWND hwnd) {
  Colors c;
  c.field = Sys(SYSCLR_ENTRYFIELD);
  c.text = Sys(SYSCLR_WINDOWTEXT);
  c.disabled_text = Sys(SYSCLR_DISABLEDTEXT);
  c.hilite_back = Sys(SYSCLR_HILITEBACKGROUND);
  c.hilite_text = Sys(SYSCLR_HILITEFOREGROUND);
  c.light = Sys(SYSCLR_BUTTONLIGHT);
  c.middle = Sys(SYSCLR_BUTTONMIDDLE);
  c.dark = Sys(SYSCLR_BUTTONDARK);
  c.frame = Sys(SYSCLR_WINDOWFRAME);
  c.scroll_trough = Sys(SYSCLR_SCROLLBAR);
  OwnColour(hwnd, PP_BACKGROUNDCOLOR, &c.field);
  OwnColour(hwnd, PP_FOREGROUNDCOLOR, &c.text);
  return c;
}

void PreparePaint(HPS hps, const ControlFont &font) {
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  SelectControlFont(hps, font);
}

RECTL Inset(const RECTL &r, LONG by) {
  RECTL out{r.xLeft + by, r.yBottom + by, r.xRight - by, r.yTop - by};
  if (out.xRight < out.xLeft) out.xRight = out.xLeft;
  if (out.yTop < out.yBottom) out.yTop = out.yBottom;
  return out;
}

void FillBox(HPS hps, const RECTL &r, LONG rgb) {
  if (RectEmpty(r)) return;
  SetRgb(hps, rgb);
  POINTL corner{r.xLeft, r.yBottom};
  GpiMove(hps, &corner);
  corner = {r.xRight - 1, r.yTop - 1};
  GpiBox(hps, DRO_FILL, &corner, 0, 0);
}

void DrawLine(HPS hps, LONG x0, LONG y0, LONG x1, LONG y1, LONG rgb) {
  SetRgb(hps, rgb);
  POINTL from{x0, y0}, to{x1, y1};
  GpiMove(hps, &from);
  GpiLine(hps, &to);
}

void DrawSunkenEdge(HPS hps, const RECTL &r, const Colors &c) {
  if (r.xRight - r.xLeft < 4 || r.yTop - r.yBottom < 4) return;
  const LONG l = r.xLeft, b = r.yBottom, rt = r.xRight - 1, t = r.yTop - 1;
  DrawLine(hps, l, b, l, t, c.dark);
  DrawLine(hps, l, t, rt, t, c.dark);
  DrawLine(hps, l + 1, b, rt, b, c.light);
  DrawLine(hps, rt, b, rt, t - 1, c.light);
  DrawLine(hps, l + 1, b + 1, l + 1, t - 1, c.frame);
  DrawLine(hps, l + 1, t - 1, rt - 1, t - 1, c.frame);
  DrawLine(hps, l + 2, b + 1, rt - 1, b + 1, c.middle);
  DrawLine(hps, rt - 1, b + 1, rt - 1, t - 2, c.middle);
}

void DrawButtonFace(HPS hps, const RECTL &r, const Colors &c, bool pressed) {
  if (RectEmpty(r)) return;
  FillBox(hps, r, c.middle);
  if (r.xRight - r.xLeft < 3 || r.yTop - r.yBottom < 3) return;
  const LONG l = r.xLeft, b = r.yBottom, rt = r.xRight - 1, t = r.yTop - 1;
  if (pressed) {
    DrawLine(hps, l, b, l, t, c.dark);
    DrawLine(hps, l, t, rt, t, c.dark);
    return;
  }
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
  SetRgb(hps, rgb);
  // Every other pel along the frame, walked round clockwise from the top
  // left corner so the dots run on across the corners.
  const LONG l = r.xLeft, b = r.yBottom, rt = r.xRight - 1, t = r.yTop - 1;
  LONG step = 0;
  auto dot = [&](LONG x, LONG y) {
    if (step++ % 2 == 0) {
      POINTL p{x, y};
      GpiSetPel(hps, &p);
    }
  };
  for (LONG x = l; x <= rt; ++x) dot(x, t);
  for (LONG y = t - 1; y >= b; --y) dot(rt, y);
  if (t > b)
    for (LONG x = rt - 1; x >= l; --x) dot(x, b);
  if (rt > l)
    for (LONG y = b + 1; y < t; ++y) dot(l, y);
}

void DrawArrow(HPS hps, const RECTL &r, Arrow dir, LONG rgb) {
  const LONG w = r.xRight - r.xLeft, h = r.yTop - r.yBottom;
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
  SetRgb(hps, rgb);
  POINTL at{x, baseline};
  GpiCharStringAt(hps, &at, static_cast<LONG>(length), text);
}

// ----- The inner scroll bar --------------------------------------------------

void InnerScrollBar::Place(const RECTL &rect, bool vertical) {
  rect_ = rect;
  vertical_ = vertical;
}

void InnerScrollBar::SetRange(LONG total, LONG visible, LONG pos) {
  total_ = std::max<LONG>(total, 0);
  visible_ = std::max<LONG>(visible, 1);
  pos_ = std::clamp<LONG>(pos, 0, MaxPos());
}

RECTL InnerScrollBar::BackArrow() const {
  if (vertical_) {
    LONG a = std::min(rect_.xRight - rect_.xLeft, (rect_.yTop - rect_.yBottom) / 2);
    return {rect_.xLeft, rect_.yTop - a, rect_.xRight, rect_.yTop};
  }
  LONG a = std::min(rect_.yTop - rect_.yBottom, (rect_.xRight - rect_.xLeft) / 2);
  return {rect_.xLeft, rect_.yBottom, rect_.xLeft + a, rect_.yTop};
}

RECTL InnerScrollBar::ForwardArrow() const {
  if (vertical_) {
    LONG a = std::min(rect_.xRight - rect_.xLeft, (rect_.yTop - rect_.yBottom) / 2);
    return {rect_.xLeft, rect_.yBottom, rect_.xRight, rect_.yBottom + a};
  }
  LONG a = std::min(rect_.yTop - rect_.yBottom, (rect_.xRight - rect_.xLeft) / 2);
  return {rect_.xRight - a, rect_.yBottom, rect_.xRight, rect_.yTop};
}

namespace {
constexpr LONG kMinThumb = 8;
}

RECTL InnerScrollBar::Thumb() const {
  if (!Active()) return {0, 0, 0, 0};
  RECTL back = BackArrow(), fwd = ForwardArrow();
  LONG track = vertical_ ? back.yBottom - fwd.yTop : fwd.xLeft - back.xRight;
  if (track < kMinThumb) return {0, 0, 0, 0};
  LONG length = std::max<LONG>(kMinThumb, static_cast<LONG>(int64_t(track) * visible_ / total_));
  length = std::min(length, track);
  LONG offset = static_cast<LONG>(int64_t(track - length) * pos_ / MaxPos());
  if (vertical_) return {rect_.xLeft, back.yBottom - offset - length, rect_.xRight, back.yBottom - offset};
  return {back.xRight + offset, rect_.yBottom, back.xRight + offset + length, rect_.yTop};
}

LONG InnerScrollBar::Along(LONG x, LONG y) const {
  return vertical_ ? BackArrow().yBottom - 1 - y : x - BackArrow().xRight;
}

InnerScrollBar::Part InnerScrollBar::HitTest(LONG x, LONG y) const {
  if (!InRect(rect_, x, y)) return kNone;
  if (InRect(BackArrow(), x, y)) return kLineBack;
  if (InRect(ForwardArrow(), x, y)) return kLineForward;
  RECTL thumb = Thumb();
  if (RectEmpty(thumb)) return kNone;
  if (InRect(thumb, x, y)) return kThumb;
  bool before = vertical_ ? y >= thumb.yTop : x < thumb.xLeft;
  return before ? kPageBack : kPageForward;
}

void InnerScrollBar::Paint(HPS hps, const Colors &c, bool enabled) const {
  if (!Shown()) return;
  FillBox(hps, rect_, c.scroll_trough);
  bool live = enabled && Active();
  LONG arrow = live ? c.frame : c.dark;
  RECTL back = BackArrow(), fwd = ForwardArrow();
  DrawButtonFace(hps, back, c, false);
  DrawButtonFace(hps, fwd, c, false);
  DrawArrow(hps, back, vertical_ ? Arrow::Up : Arrow::Left, arrow);
  DrawArrow(hps, fwd, vertical_ ? Arrow::Down : Arrow::Right, arrow);
  if (live) DrawButtonFace(hps, Thumb(), c, false);
}

void InnerScrollBar::BeginDrag(LONG x, LONG y) {
  drag_along_ = Along(x, y);
  drag_pos_ = pos_;
}

LONG InnerScrollBar::DragPos(LONG x, LONG y) const {
  RECTL thumb = Thumb();
  RECTL back = BackArrow(), fwd = ForwardArrow();
  LONG track = vertical_ ? back.yBottom - fwd.yTop : fwd.xLeft - back.xRight;
  LONG length = vertical_ ? thumb.yTop - thumb.yBottom : thumb.xRight - thumb.xLeft;
  LONG room = track - length;
  if (room <= 0) return pos_;
  LONG delta = Along(x, y) - drag_along_;
  LONG pos = drag_pos_ + static_cast<LONG>(int64_t(delta) * MaxPos() / room);
  return std::clamp<LONG>(pos, 0, MaxPos());
}

// ----- Keys and the clipboard ------------------------------------------------

bool Key::typed() const {
  if (!(fs & KC_CHAR) || (fs & (KC_CTRL | KC_ALT | KC_INVALIDCHAR | KC_KEYUP))) return false;
  return chr >= 0x20;
}

Key DecodeKey(MPARAM mp1, MPARAM mp2) {
  Key key;
  key.fs = SHORT1FROMMP(mp1);
  key.chr = static_cast<UCHAR>(SHORT1FROMMP(mp2) & 0xFF);
  key.vk = SHORT2FROMMP(mp2);
  if (!(key.fs & KC_VIRTUALKEY)) key.vk = 0;
  return key;
}

bool ClipboardPut(std::string_view text) { return plat::display::the().set_clipboard_text(text); }

bool ClipboardGet(std::string *text) {
  plat::display::ClipboardText got = plat::display::the().get_clipboard_text();
  if (got.status != plat::display::ClipStatus::Ok) return false;
  *text = std::move(got.text);
  return true;
}

}  // namespace plat::win::controls
