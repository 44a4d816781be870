// Scroll bars (WC_SCROLLBAR): two arrows, the page areas between them and
// a slider.  The bar tells its owner what the user asks for (WM_HSCROLL or
// WM_VSCROLL, sent) and moves the slider only when the owner sets the
// position, except while the user drags it.
//
// Mouse: an arrow gives SB_LINELEFT / SB_LINERIGHT, a page area
// SB_PAGELEFT / SB_PAGERIGHT, at once and then repeated while the button
// is held there (first after SV_FIRSTSCROLLRATE, then every SV_SCROLLRATE;
// a page area stops once the slider has reached the pointer); releasing
// gives SB_ENDSCROLL.  Dragging the slider gives SB_SLIDERTRACK at every
// new position, SB_SLIDERPOSITION where it is let go, then SB_ENDSCROLL.
// Keys (with the focus): the arrows along the bar, Page Up and Page Down;
// their release gives SB_ENDSCROLL.  (Names for a vertical bar: LINEUP =
// LINELEFT and so on.)
#include <algorithm>

#include "ctl_common.h"
#include "platform/win/look.h"

namespace plat::win::ctl {
namespace {

// Paints the bar and turns mouse, timer and key input into scroll messages for its owner.
// HandleBar routes the messages over a BarState; LayoutOf works out the geometry from that state
// each time, and painting, hit testing and dragging share it, so they agree on where the parts
// are. A press runs from MouseDown through MouseMove and Repeat to EndPress. Tell waits for the
// owner, who may move, disable or destroy the bar meanwhile, so code that goes on after it has to
// check the state again.
constexpr ULONG kRepeatTimer = 0x7F02;
constexpr LONG kMinSlider = 8;

// None means that no press is going on. Slider is dragged; the other parts repeat their command
// while held.
enum class Part { None, LineBack, LineForward, PageBack, PageForward, Slider };

struct BarState : StateBase {
  SHORT pos = 0, first = 0, last = 0;
  // Used as a pair: when either is 0, or visible is not below total, the slider gets the length of
  // an arrow.
  USHORT visible = 0, total = 0;  // SBM_SETTHUMBSIZE: the slider shows visible of total
  Part pressed = Part::None;      // held by the mouse
  bool over = false;              // the pointer is on the pressed part
  POINTL pointer = {0, 0};
  bool tracking = false;          // dragging the slider
  LONG grab = 0;                  // where on the slider it was taken
  // Kept apart from pos, so that an owner who sets the position during a drag does not pull the
  // slider away from the pointer.
  SHORT track_pos = 0;
  USHORT key_down = 0;            // the key whose release ends the scroll
};

bool Horizontal(HWND hwnd) { return !(StyleOf(hwnd) & SBS_VERT); }

// The bar measured along its length (t, from the left or from the top) and
// across it.
struct Layout {
  bool horz = true;
  LONG length = 0, thickness = 0;
  LONG arrow = 0;                  // length of each arrow
  LONG track_from = 0, track_to = 0;
  LONG slider_from = 0, slider_to = 0;  // slider_to == slider_from: no slider
  RECTL Span(LONG t0, LONG t1) const {
    // Window y grows upwards while t runs down from the top, so the ends change places: in a
    // vertical bar 100 long, t 0 to 16 is y 84 to 100.
    return horz ? RECTL{t0, 0, t1, thickness} : RECTL{0, length - t1, thickness, length - t0};
  }
  // The 1 is there because p names a pel, not an edge: in a bar 100 long the top row, y 99, is t
  // 0.
  LONG Along(POINTL p) const { return horz ? p.x : length - 1 - p.y; }
};

LONG SliderLength(const BarState &s, LONG track) {
  LONG length = WinQuerySysValue(HWND_DESKTOP, SV_CXHSCROLLARROW);
  // The slider takes the visible share of the track: 10 of 40 on a track of 200 gives 50. The
  // product is made in 64 bits so that it cannot overflow a LONG.
  if (s.total > 0 && s.visible > 0 && s.visible < s.total) length = LONG(int64_t(track) * s.visible / s.total);
  // The minimum gives way to a shorter track, as clamp needs a low bound that is not above the
  // high one.
  return std::clamp<LONG>(length, std::min<LONG>(look::Px(kMinSlider), track), track);
}

Layout LayoutOf(HWND hwnd, const BarState &s) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  Layout l;
  l.horz = Horizontal(hwnd);
  l.length = l.horz ? r.xRight : r.yTop;
  l.thickness = l.horz ? r.yTop : r.xRight;
  const LONG arrow = WinQuerySysValue(HWND_DESKTOP, l.horz ? SV_CXHSCROLLARROW : SV_CYVSCROLLARROW);
  // In a short bar the arrows share the length between them and leave a track of at most one pel.
  l.arrow = std::clamp<LONG>(arrow, 0, l.length / 2);
  l.track_from = l.arrow;
  l.track_to = l.length - l.arrow;
  const LONG track = l.track_to - l.track_from;
  const LONG range = LONG(s.last) - s.first;
  // With no range or no room the slider is an empty span, which PartAt and PaintBar take as no
  // slider. The return also keeps a zero range out of the division below.
  if (range <= 0 || track < look::Px(kMinSlider)) {
    l.slider_from = l.slider_to = l.track_from;
    return l;
  }
  const LONG slider = SliderLength(s, track);
  const LONG shown = s.tracking ? s.track_pos : s.pos;
  // The slider can travel the track less its own length. For range 0 to 100, position 25, track
  // 200 and slider 50 it starts 25 * 150 / 100 = 37 pels after the arrow.
  l.slider_from = l.track_from + LONG(int64_t(shown - s.first) * (track - slider) / range);
  l.slider_to = l.slider_from + slider;
  return l;
}

// Only the place along the bar counts, not the one across it. During a capture the pointer may be
// beyond an end, which gives that end's arrow.
Part PartAt(const Layout &l, POINTL p) {
  const LONG t = l.Along(p);
  if (t < l.track_from) return Part::LineBack;
  if (t >= l.track_to) return Part::LineForward;
  if (l.slider_to > l.slider_from) {
    if (t < l.slider_from) return Part::PageBack;
    if (t >= l.slider_to) return Part::PageForward;
    return Part::Slider;
  }
  // Without a slider the whole track is the forward page area.
  return Part::PageForward;
}

USHORT CommandOf(Part part) {
  switch (part) {
    case Part::LineBack: return SB_LINELEFT;
    case Part::LineForward: return SB_LINERIGHT;
    case Part::PageBack: return SB_PAGELEFT;
    case Part::PageForward: return SB_PAGERIGHT;
    default: return 0;
  }
}

// Sends rather than posts, so the owner has acted by the time this returns. A caller that goes on
// using the window must look at s.destroyed first. Without an owner nothing is sent.
void Tell(HWND hwnd, SHORT pos, USHORT command) {
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (!owner) return;
  WinSendMsg(owner, Horizontal(hwnd) ? WM_HSCROLL : WM_VSCROLL, MPFROMSHORT(WinQueryWindowUShort(hwnd, QWS_ID)),
             MPFROM2SHORT(pos, command));
}

// Takes a LONG so that a sum is limited before it is cut down to a SHORT. Needs first <= last,
// which SetRange sees to.
SHORT Clamp(const BarState &s, LONG pos) { return SHORT(std::clamp<LONG>(pos, s.first, s.last)); }

// ---- Painting --------------------------------------------------------------

void Dither(HPS hps, const RECTL &r, LONG a, LONG b) { Halftone(hps, r, b, a); }

// A solid triangle pointing back (left or up) or forward (right or down),
// centred in box.
void Arrow(HPS hps, const RECTL &box, bool horz, bool back, LONG rgb) {
  const LONG w = box.xRight - box.xLeft, h = box.yTop - box.yBottom;
  const LONG across = horz ? h : w;
  LONG base = std::max<LONG>((across / 2) | 1, 3);  // odd, so the tip is one pel
  if (base > across - 4) base = std::max<LONG>((across - 4) | 1, 1);
  // Each line is one pel shorter at both ends than the one before: a base of 9 takes 5 lines, with
  // half going from 4 down to 0.
  const LONG depth = (base + 1) / 2;
  const LONG cx = box.xLeft + w / 2, cy = box.yBottom + h / 2;
  for (LONG i = 0; i < depth; ++i) {
    const LONG half = depth - 1 - i;  // the base first, then narrower
    if (horz) {
      const LONG x = back ? cx - depth / 2 + (depth - 1 - i) : cx - depth / 2 + i;
      VLine(hps, x, cy - half, cy + half, rgb);
    } else {
      // y grows upwards, so the tip of an up arrow has the highest y.
      const LONG y = back ? cy + depth / 2 - (depth - 1 - i) : cy + depth / 2 - i;
      HLine(hps, cx - half, cx + half, y, rgb);
    }
  }
}

void Button(const Paint &p, RECTL box, bool pressed) {
  const Colours &c = p.colours;
  Fill(p.hps, box, c.face);
  const LONG one = look::Px(1);
  if (pressed) {
    for (LONG k = 0; k < one; ++k) Edge(p.hps, look::Inset(box, k, k), c.dark, c.face);
  } else {
    Raised(p.hps, &box, c, 1);
    for (LONG k = 0; k < one; ++k) Edge(p.hps, look::Inset(box, k, k), c.face, c.dark);
  }
}

void PaintBar(HWND hwnd, const BarState &s) {
  Paint p(hwnd, SYSCLR_WINDOWTEXT);
  if (!p.hps) return;
  const Colours &c = p.colours;
  const Layout l = LayoutOf(hwnd, s);
  const bool enabled = !(StyleOf(hwnd) & WS_DISABLED);
  // A disabled bar, or one with nothing to scroll, shows no slider and has its arrows in the
  // disabled colour.
  const bool scrolls = enabled && s.last > s.first;
  const bool focus = HasFocus(hwnd);

  // The page areas, a light halftone; the one held down dark.
  RECTL back = l.Span(l.track_from, l.slider_from), forward = l.Span(l.slider_to, l.track_to);
  const bool slider = l.slider_to > l.slider_from && scrolls;
  // One fill then covers the whole track, and the second is left out.
  if (!slider) back = forward = l.Span(l.track_from, l.track_to);
  const bool back_down = s.pressed == Part::PageBack && s.over;
  const bool forward_down = s.pressed == Part::PageForward && s.over;
  Dither(p.hps, back, back_down ? c.dark : c.face, back_down ? c.frame : c.light);
  if (slider)
    Dither(p.hps, forward, forward_down ? c.dark : c.face, forward_down ? c.frame : c.light);

  // Arrows, each a small button with an outline.
  const bool horz = l.horz;
  for (int i = 0; i < 2; ++i) {
    const bool is_back = i == 0;
    RECTL box = is_back ? l.Span(0, l.arrow) : l.Span(l.length - l.arrow, l.length);
    if (box.xRight <= box.xLeft || box.yTop <= box.yBottom) continue;
    const LONG one = look::Px(1);
    for (LONG k = 0; k < one; ++k) Edge(p.hps, look::Inset(box, k, k), c.frame, c.frame);
    RECTL inner = {box.xLeft + one, box.yBottom + one, box.xRight - one, box.yTop - one};
    const bool down = s.pressed == (is_back ? Part::LineBack : Part::LineForward) && s.over;
    Button(p, inner, down);
    RECTL glyph = inner;
    // The arrow moves right and down with the pressed button; down is a smaller y.
    if (down) glyph = {inner.xLeft + one, inner.yBottom - one, inner.xRight + one, inner.yTop - one};
    Arrow(p.hps, glyph, horz, is_back, scrolls ? c.text : c.disabled);
  }
  // The outline along the track.
  const RECTL track = l.Span(l.track_from, l.track_to);
  const LONG line = look::Px(1);
  if (horz) {
    Fill(p.hps, RECTL{track.xLeft, track.yTop - line, track.xRight, track.yTop}, c.frame);
    Fill(p.hps, RECTL{track.xLeft, track.yBottom, track.xRight, track.yBottom + line}, c.frame);
  } else {
    Fill(p.hps, RECTL{track.xLeft, track.yBottom, track.xLeft + line, track.yTop}, c.frame);
    Fill(p.hps, RECTL{track.xRight - line, track.yBottom, track.xRight, track.yTop}, c.frame);
  }
  if (slider) {
    RECTL box = l.Span(l.slider_from, l.slider_to);
    const LONG one = look::Px(1);
    for (LONG k = 0; k < one; ++k) Edge(p.hps, look::Inset(box, k, k), c.frame, c.frame);
    RECTL inner = {box.xLeft + one, box.yBottom + one, box.xRight - one, box.yTop - one};
    Button(p, inner, false);
    if (focus) FocusRect(p.hps, look::Inset(inner, look::Px(2), look::Px(2)), c.text);
  }
}

// ---- The mouse ----------------------------------------------------------------

void StartRepeat(HWND hwnd, LONG sysvalue) {
  // At least 10 ms, so that a tiny system value does not flood the owner with commands.
  const LONG ms = std::max<LONG>(WinQuerySysValue(HWND_DESKTOP, sysvalue), 10);
  WinStartTimer(WinQueryAnchorBlock(hwnd), hwnd, kRepeatTimer, ULONG(ms));
}

void StopRepeat(HWND hwnd) { WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, kRepeatTimer); }

MRESULT MouseDown(HWND hwnd, BarState &s, MPARAM mp1) {
  // The focus goes first because changing it sends messages, and the window may be gone
  // afterwards. The layout is taken only after that.
  if ((StyleOf(hwnd) & WS_TABSTOP) && !HasFocus(hwnd)) {
    WinSetFocus(HWND_DESKTOP, hwnd);
    if (s.destroyed) return MRFROMLONG(TRUE);
  }
  const Layout l = LayoutOf(hwnd, s);
  s.pointer = PointOf(mp1);
  const Part part = PartAt(l, s.pointer);
  // With the capture the moves and the release come here even when the pointer has left the bar.
  WinSetCapture(HWND_DESKTOP, hwnd);
  s.pressed = part;
  s.over = true;
  if (part == Part::Slider) {
    s.tracking = true;
    // Drag subtracts this, so the slider stays under the pointer where it was taken and does not
    // jump at the first move.
    s.grab = l.Along(s.pointer) - l.slider_from;
    s.track_pos = s.pos;
    return MRFROMLONG(TRUE);
  }
  Redraw(hwnd);
  Tell(hwnd, s.pos, CommandOf(part));
  // While being told, the owner may have destroyed the bar or disabled it, which ends the press.
  // No timer may be started then.
  if (!s.destroyed && s.pressed == part) StartRepeat(hwnd, SV_FIRSTSCROLLRATE);
  return MRFROMLONG(TRUE);
}

void Drag(HWND hwnd, BarState &s) {
  const Layout l = LayoutOf(hwnd, s);
  const LONG track = l.track_to - l.track_from, slider = l.slider_to - l.slider_from;
  const LONG range = LONG(s.last) - s.first;
  // The division below needs a slider shorter than its track.
  if (track <= slider || range <= 0) return;
  const LONG from = std::clamp<LONG>(l.Along(s.pointer) - s.grab, l.track_from, l.track_to - slider);
  const int64_t scaled = int64_t(from - l.track_from) * range;
  // The reverse of the sum in LayoutOf, rounded to the nearest: 37 pels of 150 with a range of 100
  // give (3700 + 75) / 150 = 25, the position that is drawn at 37. Without the rounding it would
  // be 24.
  const SHORT pos = Clamp(s, s.first + LONG((scaled + (track - slider) / 2) / (track - slider)));
  if (pos == s.track_pos) return;
  // Stored before the redraw, as LayoutOf places the slider by it while tracking.
  s.track_pos = pos;
  Redraw(hwnd);
  Tell(hwnd, pos, SB_SLIDERTRACK);
}

MRESULT MouseMove(HWND hwnd, BarState &s, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (s.pressed == Part::None) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  s.pointer = PointOf(mp1);
  if (s.tracking) {
    Drag(hwnd, s);
  } else {
    // Leaving the part does not end the press; it goes on when the pointer comes back.
    const bool over = PartAt(LayoutOf(hwnd, s), s.pointer) == s.pressed;
    if (over != s.over) {
      s.over = over;
      Redraw(hwnd);
    }
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void EndPress(HWND hwnd, BarState &s, bool tell) {
  if (s.pressed == Part::None) return;
  // Both are copied for the messages below. The state is cleared before those are sent, so an
  // owner who calls back finds no press, and the slider is drawn at pos again.
  const bool tracked = s.tracking;
  const SHORT at = s.track_pos;
  s.pressed = Part::None;
  s.tracking = false;
  s.over = false;
  StopRepeat(hwnd);
  if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  WinInvalidateRect(hwnd, nullptr, FALSE);
  if (!tell) return;
  if (tracked) {
    Tell(hwnd, at, SB_SLIDERPOSITION);
    if (s.destroyed) return;
  }
  // After a drag this carries the position let go at, even if the owner has set another one
  // meanwhile.
  Tell(hwnd, tracked ? at : s.pos, SB_ENDSCROLL);
}

void Repeat(HWND hwnd, BarState &s) {
  // A tick already on its way can arrive after the press has ended.
  if (s.pressed == Part::None || s.tracking) {
    StopRepeat(hwnd);
    return;
  }
  // Starting the timer again under the same id changes it from the first delay to the repeat rate.
  // This comes before telling the owner, who may end the press or destroy the window.
  StartRepeat(hwnd, SV_SCROLLRATE);
  // A page area repeats until the slider reaches the pointer.
  s.over = PartAt(LayoutOf(hwnd, s), s.pointer) == s.pressed;
  if (s.over) Tell(hwnd, s.pos, CommandOf(s.pressed));
}

// ---- Keys --------------------------------------------------------------------------

USHORT KeyCommand(bool horz, USHORT vk) {
  switch (vk) {
    case VK_LEFT: return horz ? SB_LINELEFT : 0;
    case VK_RIGHT: return horz ? SB_LINERIGHT : 0;
    case VK_UP: return horz ? 0 : SB_LINEUP;
    case VK_DOWN: return horz ? 0 : SB_LINEDOWN;
    case VK_PAGEUP: return SB_PAGELEFT;
    case VK_PAGEDOWN: return SB_PAGERIGHT;
    default: return 0;
  }
}

MRESULT KeyPressed(HWND hwnd, BarState &s, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const Key key = KeyOf(mp1, mp2);
  const USHORT command = key.virt() && !key.alt() && !key.ctrl() ? KeyCommand(Horizontal(hwnd), key.vk) : 0;
  if (!command) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  if (key.up()) {
    // Just the key pressed last ends the scroll: with Up held and then Down pressed, letting go of
    // Up is taken without a message.
    if (s.key_down == key.vk) {
      s.key_down = 0;
      Tell(hwnd, s.pos, SB_ENDSCROLL);
    }
  } else {
    s.key_down = key.vk;
    Tell(hwnd, s.pos, command);
  }
  return MRFROMLONG(TRUE);
}

// ---- Messages ------------------------------------------------------------------------

void SetRange(HWND hwnd, BarState &s, LONG pos, LONG first, LONG last) {
  if (first > last) std::swap(first, last);
  s.first = SHORT(first);
  s.last = SHORT(last);
  s.pos = Clamp(s, pos);
  WinInvalidateRect(hwnd, nullptr, FALSE);
}

MRESULT HandleBar(BarState &s, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: {
      const auto *data = static_cast<const SBCDATA *>(mp1);
      // Without usable data the range stays 0 to 0, and the bar shows no slider.
      if (data && data->cb >= sizeof(SBCDATA)) {
        SetRange(hwnd, s, data->posThumb, data->posFirst, data->posLast);
        // A negative count becomes 0, which gives a slider of arrow length.
        s.visible = USHORT(std::max<SHORT>(data->cVisible, 0));
        s.total = USHORT(std::max<SHORT>(data->cTotal, 0));
      }
      return nullptr;
    }
    case WM_PAINT:
      PaintBar(hwnd, s);
      return nullptr;
    case WM_BUTTON1DOWN:
    // The second press of a double click is a press like any other, so fast clicking loses no
    // step.
    case WM_BUTTON1DBLCLK:
      return MouseDown(hwnd, s, mp1);
    case WM_MOUSEMOVE:
      return MouseMove(hwnd, s, msg, mp1, mp2);
    case WM_BUTTON1UP:
      EndPress(hwnd, s, true);
      return MRFROMLONG(TRUE);
    case WM_TIMER:
      if (SHORT1FROMMP(mp1) != kRepeatTimer) return WinDefWindowProc(hwnd, msg, mp1, mp2);
      Repeat(hwnd, s);
      return nullptr;
    case WM_CHAR:
      return KeyPressed(hwnd, s, msg, mp1, mp2);
    case WM_SETFOCUS:
      // When the focus goes, the key's release goes to another window, so the key is forgotten
      // here.
      if (!SHORT1FROMMP(mp2)) s.key_down = 0;
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return nullptr;
    case WM_ENABLE:
      // Disabling the bar during a press drops the press, and the owner gets no closing message.
      if (!SHORT1FROMMP(mp1)) EndPress(hwnd, s, false);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return nullptr;
    case WM_SIZE:
    case WM_PRESPARAMCHANGED:
    case WM_SYSCOLORCHANGE:
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return nullptr;
    case SBM_SETSCROLLBAR:
      // The macros give unsigned halves; the casts bring back the sign, so -1 does not arrive as
      // 65535.
      SetRange(hwnd, s, SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT1FROMMP(mp2)), SHORT(SHORT2FROMMP(mp2)));
      return MRFROMLONG(TRUE);
    case SBM_SETPOS: {
      const SHORT pos = Clamp(s, SHORT(SHORT1FROMMP(mp1)));
      if (pos != s.pos) {
        s.pos = pos;
        // During a drag the new position is only stored; it shows when EndPress ends the tracking.
        if (!s.tracking) WinInvalidateRect(hwnd, nullptr, FALSE);
      }
      return MRFROMLONG(TRUE);
    }
    case SBM_QUERYPOS:
      return MRFROMSHORT(s.pos);
    case SBM_QUERYRANGE:
      return MRFROM2SHORT(s.first, s.last);
    case SBM_SETTHUMBSIZE:
      s.visible = SHORT1FROMMP(mp1);
      s.total = SHORT2FROMMP(mp1);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DLGC_SCROLLBAR);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

MRESULT EXPENTRY ScrollBarWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return Dispatch<BarState>(hwnd, msg, mp1, mp2, HandleBar);
}

// The call registers the class during static initialisation; its result is not read, hence the
// attribute.
[[maybe_unused]] const bool kRegistered = AddStandardClass(WC_SCROLLBAR, ScrollBarWndProc);

}  // namespace
}  // namespace plat::win::ctl
